// The third-person camera on a small yard built in code: orbit limits, zoom, walls and ceilings
// pulling the lens in, preset blends and cuts, lock framing, and no NaN however a preset is set.
#include <gtest/gtest.h>

#include <cmath>

#include "character/skThirdPersonCamera.h"
#include "character/tInput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

using namespace engine;
using Tarnell::tCamera::tThirdPersonCameraListData;
using Tarnell::tCamera::tThirdPersonCameraState;
using com::skelmor::games::skThirdPersonCamera;

namespace {

tThirdPersonCameraState Preset(const char* name, float distance, float height) {
  tThirdPersonCameraState s(name);
  s.forward = -1;  // behind the pivot
  s.defaultDistance = distance;
  s.height = height;
  s.cullingHeight = height + 1.0f;
  s.cullingMinDist = 0.5f;
  return s;
}

class ThirdPersonCamera : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Debug::SetEcho(false);
    Screen::SetSize(1280, 720);
    Time::fixedDeltaTime = 0.02f;
    list = std::make_shared<tThirdPersonCameraListData>();
    list->tpCameraStates = {Preset("Default", 3.0f, 1.5f), Preset("Strafing", 1.5f, 1.5f), Preset("Zoomy", 3.0f, 1.5f)};
    list->tpCameraStates[1].fov = 40;
    tThirdPersonCameraState& zoomy = list->tpCameraStates[2];
    zoomy.useZoom = true;
    zoomy.minDistance = 1;
    zoomy.maxDistance = 5;
    // The character stands at the origin facing +Z: the lens sits behind it, towards -Z.
    target = GameObject::Create("Player")->transform();
    GameObject* rig = GameObject::Create("Camera");
    rig->tag = "MainCamera";
    rig->transform()->SetPosition({0, 2, -6});
    lens = rig->AddComponent<Camera>();
    lens->nearClipPlane = 0.1f;
    cam = rig->AddComponent<skThirdPersonCamera>();
    cam->CameraStateList = list;
    cam->mainTarget = target;
  }
  void TearDown() override { Engine::Reset(); }

  /// Physics steps of 0.02 s (one per frame).
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(0.02f);
  }
  static GameObject* Box(const char* name, Vector3 centre, Vector3 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(centre);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  /// How far the lens is from the pivot (the target raised by the pivot height in use).
  float LensDistance() const {
    return Vec3::Distance(cam->transform()->position(), target->position() + Vec3::up * cam->currentHeight);
  }
  static float Pitch(const Transform* t) {
    float x = t->eulerAngles().x;
    return x > 180 ? x - 360 : x;
  }

  std::shared_ptr<tThirdPersonCameraListData> list;
  Transform* target = nullptr;
  Camera* lens = nullptr;
  skThirdPersonCamera* cam = nullptr;
};

TEST_F(ThirdPersonCamera, StartsBehindTheTargetOnAKinematicRig) {
  Steps(30);
  ASSERT_TRUE(cam->isInit);
  Rigidbody* rb = cam->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isKinematic());
  Vector3 p = cam->transform()->position();
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.y, 1.5f, 1e-3f);
  EXPECT_NEAR(p.z, -3.0f, 1e-3f);
  EXPECT_NEAR(cam->transform()->forward().z, 1.0f, 1e-3f) << "looking the way the target faces";
  EXPECT_EQ(skThirdPersonCamera::Instance(), cam);
}

TEST_F(ThirdPersonCamera, PitchStaysWithinItsLimitsAndYawWraps) {
  Steps(2);
  struct Case {
    float x, y;        // one input
    int times;         // how often
    float yaw, pitch;  // where the orbit ends
  } cases[] = {
      {0, 10, 20, 0, -40},    // looking up stops at the lower limit
      {0, -10, 40, 0, 80},    // and down at the upper one
      {10, 0, 13, 30, 80},    // 13 x 30 = 390 degrees of yaw wraps to 30
      {-10, 0, 26, -30, 80},  // 780 degrees back: -360 wraps, -30
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) cam->RotateCamera(c.x, c.y);
    EXPECT_NEAR(cam->mouseY, c.pitch, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(Mathf::DeltaAngle(cam->mouseX, c.yaw), 0.0f, 1e-3f) << c.x << "," << c.y;
    EXPECT_GE(cam->mouseX, -360.0f);
    EXPECT_LE(cam->mouseX, 360.0f);
  }
  // The rig follows: looking down from above the pivot at the clamped pitch.
  Steps(60);
  EXPECT_NEAR(Pitch(cam->transform()), 80.0f, 0.5f);
  EXPECT_GT(cam->transform()->position().y, 1.5f + 2.5f);
  // A gamepad turns by its own sensitivity.
  cam->ResetAngle();
  Tarnell::tCharacterController::tInput::instance()->SetInputDevice(
      Tarnell::tCharacterController::InputDevice::Joystick);
  cam->SetJoystickSensitivity(2);
  cam->RotateCamera(1, 0);
  EXPECT_NEAR(cam->mouseX, 6.0f, 1e-3f) << "3 degrees per unit, twice";
}

TEST_F(ThirdPersonCamera, ZoomChangesTheDistanceOnlyWhenThePresetAllowsIt) {
  Steps(30);
  cam->Zoom(0.1f);  // 1 m closer, asked for
  Steps(60);
  EXPECT_NEAR(LensDistance(), 3.0f, 1e-3f) << "Default has no zoom";
  cam->ChangeState("Zoomy", false);
  struct Case {
    float scroll, want;
  } cases[] = {{0.1f, 2.0f}, {-1.0f, 5.0f}, {1.0f, 1.0f}};  // in, out past the limit, in past it
  for (const Case& c : cases) {
    cam->Zoom(c.scroll);
    Steps(120);
    EXPECT_NEAR(LensDistance(), c.want, 0.02f) << c.scroll;
  }
}

TEST_F(ThirdPersonCamera, AWallBehindPullsTheLensInFrontOfIt) {
  Steps(30);
  ASSERT_NEAR(LensDistance(), 3.0f, 1e-3f);
  struct Case {
    float wallFace;     // z of the wall's face towards the target
    bool pivotAtCulling;  // close enough that the pivot takes the culling height
  } cases[] = {{-2.0f, false}, {-0.4f, true}};
  for (const Case& c : cases) {
    GameObject* wall = Box("Wall", {0, 2, c.wallFace - 0.5f}, {8, 4, 1});
    Steps(30);
    // The corner rays run a little longer than straight back: the near clip plane (what is
    // drawn) stays in front of the wall, the lens about at its face.
    float z = cam->transform()->position().z;
    EXPECT_GT(z + lens->nearClipPlane, c.wallFace) << "nothing of the wall in view at " << c.wallFace;
    EXPECT_NEAR(z, c.wallFace, 0.01f);
    EXPECT_LT(cam->distance, 3.0f);
    if (c.pivotAtCulling) {
      EXPECT_NEAR(cam->currentHeight, 2.5f, 1e-3f) << "within the closest distance";
    } else {
      EXPECT_LT(cam->currentHeight, 2.5f - 0.05f);
    }
    EXPECT_GT(cam->currentHeight, 1.5f) << "the pivot rises as the wall comes closer";
    Destroy(wall);
    Steps(200);
    EXPECT_NEAR(LensDistance(), 3.0f, 0.02f) << "back out once the wall is gone";
  }
}

TEST_F(ThirdPersonCamera, ALowCeilingCapsThePivotHeight) {
  Box("Roof", {0, 1.8f + 0.1f, 0}, {4, 0.2f, 4});  // its underside 1.8 m above the target
  Steps(30);
  // Between the preset height 1.5 and its culling height 2.5, as far as the ceiling leaves room.
  EXPECT_NEAR(cam->cullingHeight, 1.5f + (1.8f - 0.2f - 1.5f) / 1.0f, 1e-3f);
}

TEST_F(ThirdPersonCamera, PresetsBlendOverTimeOrCutAtOnce) {
  Steps(30);
  cam->ChangeState("Strafing");  // smoothed: rate 6 per second; the change itself takes a step
  Steps(1);
  float left = (1 - 6 * 0.02f) * (1 - 6 * 0.02f);  // of the way, after two steps
  EXPECT_NEAR(lens->fieldOfView, 40.0f + (60.0f - 40.0f) * left, 1e-3f);
  float partWay = cam->distance;
  EXPECT_LT(partWay, 3.0f);
  EXPECT_GT(partWay, 1.6f);
  Steps(150);
  EXPECT_NEAR(lens->fieldOfView, 40.0f, 0.01f);
  EXPECT_NEAR(LensDistance(), 1.5f, 0.01f);
  // Asked every frame, the same preset changes nothing.
  for (int i = 0; i < 5; ++i) cam->ChangeState("Strafing");
  cam->ChangeState("Default", false);
  Steps(1);
  EXPECT_FLOAT_EQ(lens->fieldOfView, 60.0f);
  EXPECT_NEAR(LensDistance(), 3.0f, 1e-3f);
}

TEST_F(ThirdPersonCamera, TheShoulderSideSwapsSmoothly) {
  list->tpCameraStates[0].right = 1;  // over the right shoulder
  Steps(30);
  float right = cam->transform()->position().x;
  EXPECT_GT(right, 0.5f);
  cam->SwitchRight(true);
  Steps(5);
  float x = cam->transform()->position().x;
  EXPECT_LT(x, right - 0.1f) << "on its way";
  EXPECT_GT(x, -right + 0.1f) << "not jumped";
  Steps(200);
  EXPECT_NEAR(cam->transform()->position().x, -right, 0.01f) << "over the left shoulder";
  EXPECT_NEAR(LensDistance(), 3.0f, 0.01f);
}

TEST_F(ThirdPersonCamera, FixedPresetsHoldTheirAnglesOrPoints) {
  tThirdPersonCameraState fixedAngle = Preset("Gate", 3.0f, 1.5f);
  fixedAngle.cameraMode = Tarnell::tCamera::TPCameraMode::FixedAngle;
  fixedAngle.fixedAngle = {90, 20};  // from the target's left side, looking down a little
  tThirdPersonCameraState fixedPoint = Preset("Corner", 3.0f, 1.5f);
  fixedPoint.cameraMode = Tarnell::tCamera::TPCameraMode::FixedPoint;
  Tarnell::tCamera::tLookPoint p;
  p.pointName = "High";
  p.positionPoint = {4, 5, 4};
  p.freeRotation = true;
  fixedPoint.lookPoints = {p};
  list->tpCameraStates.push_back(fixedAngle);
  list->tpCameraStates.push_back(fixedPoint);
  Steps(30);
  cam->ChangeState("Gate", false);
  for (int i = 0; i < 5; ++i) {
    cam->RotateCamera(10, 10);  // the player's input does not turn it
    Steps(1);
  }
  EXPECT_FLOAT_EQ(cam->mouseX, 90.0f);
  EXPECT_FLOAT_EQ(cam->mouseY, 20.0f);
  EXPECT_LT(cam->transform()->position().x, -2.0f) << "the lens on the -X side, looking +X";
  cam->ChangeState("Corner", "High", false);
  Steps(2);
  Vector3 at = cam->transform()->position();
  EXPECT_NEAR(Vec3::Distance(at, {4, 5, 4}), 0.0f, 1e-3f);
  Vector3 toTarget = Vec3::Normalized(Vector3(0, 1.5f, 0) - at);
  EXPECT_GT(Vec3::Dot(cam->transform()->forward(), toTarget), 0.999f) << "turned to the target";
}

TEST_F(ThirdPersonCamera, AnIdleCameraDriftsBackBehindTheTarget) {
  cam->autoBehindTarget = true;
  Steps(30);
  cam->RotateCamera(30, 0);  // 90 degrees to the side
  auto idle = [&](float seconds) {
    for (int i = 0; i < int(std::lround(seconds / 0.02f)); ++i) {
      cam->RotateCamera(0, 0);  // the input calls it after every step
      Steps(1);
    }
  };
  idle(1.5f);
  EXPECT_NEAR(cam->mouseX, 90.0f, 1e-3f) << "within the delay it stays where the player left it";
  idle(3.0f);
  EXPECT_NEAR(Mathf::DeltaAngle(cam->mouseX, 0.0f), 0.0f, 1.0f) << "then it is back behind";
}

TEST_F(ThirdPersonCamera, AMissingPresetFallsBackAndSaysSo) {
  LogCapture cap;
  Steps(2);
  cam->ChangeState("Swimming", false);
  Steps(2);
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
  EXPECT_EQ(cam->lerpState.Name, "Default");
  EXPECT_FLOAT_EQ(cam->distance, tThirdPersonCameraState().defaultDistance);
  cam->ChangeState("Swimming", false);  // asked again: no new warning
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
}

TEST_F(ThirdPersonCamera, ALockTargetTurnsTheOrbitTowardsIt) {
  Steps(30);
  GameObject* enemy = GameObject::Create("Enemy");
  enemy->transform()->SetPosition({10, 1.5f, 0});  // to the target's right, at pivot height
  enemy->AddComponent<SphereCollider>();
  cam->SetLockTarget(enemy->transform());
  Steps(150);
  EXPECT_NEAR(cam->lockTargetWeight, 1.0f, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(cam->mouseX, 90.0f), 0.0f, 0.5f);
  EXPECT_GT(Vec3::Dot(cam->transform()->forward(), Vec3::right), 0.99f) << "the lens looks at the enemy";
  cam->RemoveLockTarget();
  cam->RotateCamera(5, 0);
  EXPECT_NEAR(Mathf::DeltaAngle(cam->mouseX, 105.0f), 0.0f, 0.5f) << "the player turns it again";
}

TEST_F(ThirdPersonCamera, DegeneratePresetsNeverPutNaNIntoTheRig) {
  // Zoom equal to the closest distance and a culling height equal to the height, with a wall
  // and a ceiling forcing both divisions; then a paused game.
  for (auto& s : list->tpCameraStates) {
    s.defaultDistance = s.cullingMinDist = 0.5f;
    s.cullingHeight = s.height;
    s.smoothDamp = 0;
  }
  Box("Wall", {0, 2, -0.8f}, {8, 4, 0.2f});
  Box("Roof", {0, 1.6f, 0}, {4, 0.2f, 4});
  Steps(30);
  Time::timeScale = 0;
  Steps(10);
  Time::timeScale = 1;
  cam->Zoom(1);
  Steps(10);
  Vector3 p = cam->transform()->position();
  Quaternion q = cam->transform()->rotation();
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, cam->distance, cam->currentHeight, cam->cullingHeight})
    EXPECT_TRUE(std::isfinite(v));
}

}  // namespace

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"

namespace {
// The rig as authored: its presets load and each state the character asks for is there.
TEST(ThirdPersonCameraContent, TheRigPrefabCarriesEveryPresetTheCharacterAsksFor) {
  Engine::Reset();
  Assets::Clear();
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  LogCapture cap;
  std::string error;
  GameObject* t = Assets::LoadPrefab("prefabs/character/ThirdPersonCamera.json", error);
  ASSERT_NE(t, nullptr) << error;
  auto* cam = Instantiate(t)->GetComponent<skThirdPersonCamera>();
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(cam->CameraStateList);
  for (const char* name : {"Default", "Strafing", "Crouch"}) {
    int i = cam->CameraStateList->IndexOf(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_LT(cam->CameraStateList->tpCameraStates[size_t(i)].forward, 0.0f) << name << ": the lens behind the pivot";
  }
  // Level geometry blocks it, characters do not (the game's layers: Default 0, Player 8,
  // Enemy 9, Environment 11).
  int blocks = cam->cullingLayer.value;
  EXPECT_TRUE(blocks & (1 << 0));
  EXPECT_TRUE(blocks & (1 << 11));
  EXPECT_FALSE(blocks & (1 << 8));
  EXPECT_FALSE(blocks & (1 << 9));
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
  Engine::Reset();
}
}  // namespace
