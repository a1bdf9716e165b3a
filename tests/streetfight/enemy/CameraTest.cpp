// The side camera, its shake and slow motion, and the onward pointer.
#include "StreetFixture.h"
#include "engine/ui/Image.h"
#include "streetfight/CamShake.h"
#include "streetfight/CamSlowMotionDelay.h"
#include "streetfight/CameraFollow.h"
#include "streetfight/HandPointer.h"

using namespace engine;

namespace street_test {
namespace {

// Shared parts for the camera tests. X() reads the rig stored by Rig(), so Rig() has to be called
// first.
class SideCamera : public StreetTest {
protected:
  GameObject* Target(const std::string& name, Vector3 pos) {
    GameObject* go = GameObject::Create(name);
    // No test hands its targets to the camera, so the tag is what marks them as something to
    // follow.
    go->tag = "Player";
    go->transform()->SetPosition(pos);
    return go;
  }
  CameraFollow* Rig() {
    rig = GameObject::Create("CameraRig");
    return rig->AddComponent<CameraFollow>();
  }
  float X() const { return rig->transform()->position().x; }
  GameObject* rig = nullptr;
};

TEST_F(SideCamera, SnapsOnTheFirstFrameThenEasesWithinTheWaveBounds) {
  GameObject* p = Target("P1", {-10, 0, 3});
  CameraFollow* cam = Rig();
  GameObject* box = GameObject::Create("AreaBox");
  // The level runs towards negative X. The box at -20 plus the view offset of 5 gives a far limit
  // of -15, MinLeft gives the other limit of 0, and MaxRight at -100 is out of play.
  box->transform()->SetPosition({-20, 0, 0});
  cam->UseWaveAreaCollider = true;
  cam->CurrentAreaCollider = box->AddComponent<BoxCollider>();
  cam->AreaColliderViewOffset = 5;
  cam->MinLeft = 0;
  cam->MaxRight = -100;

  Engine::Frame(0.02f);
  EXPECT_EQ(rig->transform()->position(), Vector3(-10, 2, 10)) << "snapped, depth fixed at distanceToTarget";
  Vector3 fwd = rig->transform()->forward();
  EXPECT_LT(fwd.z, -0.99f) << "looks along -Z";
  EXPECT_NEAR(fwd.y, -0.0666f, 0.002f) << "tipped down by the view angle";

  p->transform()->SetPosition({-12, 0, 3});
  Engine::Frame(0.02f);
  // The target moved 2 units and the camera covers 0.12 of them in 0.02 s, which is 2 x 3 x 0.02
  // for a damping of 3.
  EXPECT_NEAR(X(), -10.12f, 1e-4f) << "eases at DampX per second";

  struct Case {
    float targetX;
    float expectedX;
  } cases[] = {{-30, -15}, {25, 0}, {-7, -7}};
  for (const Case& c : cases) {
    p->transform()->SetPosition({c.targetX, 0, 0});
    // Tracks the extremes over all 400 frames, so a view that strays outside the limits on its way
    // and then returns still fails.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 400; ++i) {
      Engine::Frame(0.02f);
      lowest = std::min(lowest, X());
      highest = std::max(highest, X());
    }
    EXPECT_NEAR(X(), c.expectedX, 0.01f) << "target X " << c.targetX;
    EXPECT_GE(lowest, -15.0f);
    EXPECT_LE(highest, 0.0f);
  }
}

TEST_F(SideCamera, WithoutAWaveBoxTheViewFallsBackToMaxRightForGood) {
  Target("P1", {-50, 0, 0});
  CameraFollow* cam = Rig();
  // The flag is set but no box is assigned. The camera must then clear the flag itself, which is
  // why the box given later has no effect.
  cam->UseWaveAreaCollider = true;
  cam->MaxRight = -30;
  Engine::Frame(0.02f);
  EXPECT_FLOAT_EQ(X(), -30);
  EXPECT_FALSE(cam->UseWaveAreaCollider);
  GameObject* box = GameObject::Create("AreaBox");
  cam->CurrentAreaCollider = box->AddComponent<BoxCollider>();
  Engine::Frame(0.02f);
  EXPECT_FLOAT_EQ(X(), -30) << "stays on MaxRight";
}

TEST_F(SideCamera, FollowsTheMiddleOfTheTargetsLeft) {
  GameObject* a = Target("P1", {-4, 0, 0});
  GameObject* b = Target("P2", {-8, 2, 0});
  CameraFollow* cam = Rig();
  cam->MaxRight = -100;
  Engine::Frame(0.02f);
  // The middle of the two targets is (-6, 1, 0). The camera sits 2 above it at the fixed depth of
  // 10.
  EXPECT_EQ(rig->transform()->position(), Vector3(-6, 3, 10));

  Destroy(a);
  Destroy(b);
  Engine::Frame(0.02f);
  for (int i = 0; i < 20; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(rig->transform()->position(), Vector3(-6, 3, 10)) << "nobody left: the view stays";
}

TEST_F(SideCamera, ALostSingleTargetLeavesTheOriginToFollow) {
  GameObject* a = Target("P1", {-6, 0, 0});
  Rig()->MaxRight = -100;
  Engine::Frame(0.02f);
  // Unlike the loss of two targets above, losing a lone one makes the view glide to X 0 at height
  // 2. The 400 frames give it 8 s.
  Destroy(a);
  for (int i = 0; i < 400; ++i) Engine::Frame(0.02f);
  EXPECT_NEAR(X(), 0.0f, 0.01f);
  EXPECT_NEAR(rig->transform()->position().y, 2.0f, 0.01f);
}

TEST_F(SideCamera, AShakeLastsTimeSquaredSecondsAtTheGivenScale) {
  GameObject* camObject = GameObject::Create("Main Camera");
  auto* shake = camObject->AddComponent<CamShake>();
  // Flat curves at 1 make the offset equal to the scale for the whole shake, so it can be compared
  // exactly.
  for (AnimationCurve* c : {&shake->camShakeX, &shake->camShakeY, &shake->camShakeZ}) c->keys = {{0, 1}, {1, 1}};
  shake->Shake(0.3f);
  int frames = 0;
  while (camObject->transform()->localPosition() != Vec3::zero && frames < 100) {
    EXPECT_NEAR(camObject->transform()->localPosition().x, 0.3f, 1e-5f);
    Engine::Frame(0.01f);
    ++frames;
  }
  // The expected 0.25 s is 0.5 squared. The tolerance is just over one frame, and the limit of 100
  // frames ends the loop if the shake never stops.
  EXPECT_NEAR(frames * 0.01f, 0.25f, 0.011f);

  shake->randomize = true;
  shake->multiplier = 2;
  shake->Shake(0.1f);
  Vector3 p = camObject->transform()->localPosition();
  // Randomizing may flip the sign of an axis, so only the size is checked: 0.1 x 2 = 0.2.
  for (float v : {p.x, p.y, p.z}) EXPECT_NEAR(std::fabs(v), 0.2f, 1e-5f);
  for (int i = 0; i < 30; ++i) Engine::Frame(0.01f);
  EXPECT_EQ(camObject->transform()->localPosition(), Vec3::zero);
}

TEST_F(SideCamera, ASecondSlowMotionReplacesTheFirst) {
  GameObject* camObject = GameObject::Create("Main Camera");
  auto* slow = camObject->AddComponent<CamSlowMotionDelay>();
  slow->StartSlowMotionDelay(1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  for (int i = 0; i < 25; ++i) Engine::Frame(0.02f);  // 0.5 s real
  // Restarted at 0.5 s, so the slow motion now ends at 1.5 s of real time. The first one would
  // have ended at 1.0 s, before the check at 1.2 s.
  slow->StartSlowMotionDelay(1.0f);
  for (int i = 0; i < 35; ++i) Engine::Frame(0.02f);  // 1.2 s real
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f) << "the first one does not restore the scale";
  for (int i = 0; i < 20; ++i) Engine::Frame(0.02f);  // 1.6 s real
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST_F(SideCamera, ThePointerBlinksAfterItsDelayAndFinishesItsCycleWhenStopped) {
  GameObject* go = GameObject::Create("HandPointer");
  auto* image = go->AddComponent<Image>();
  auto* pointer = go->AddComponent<HandPointer>();
  pointer->alphaCurve.keys = {{0, 0}, {1, 1}};
  EXPECT_FALSE(image->enabled()) << "hidden at creation";
  pointer->ActivateHandPointer();
  // Just short of the delay. The next 0.1 s crosses it and the image appears.
  RunFor(0.98f);
  EXPECT_FALSE(image->enabled());
  RunFor(0.1f);
  EXPECT_TRUE(image->enabled());
  RunFor(0.3f);
  // The curve is a straight line from 0 to 1, so the opacity equals the point at which it is read,
  // 1 - t.
  EXPECT_NEAR(image->color.a, 1.0f - pointer->t, 1e-5f) << "opacity follows the curve over the cycle";
  pointer->DeActivateHandPointer();
  RunFor(0.5f);
  EXPECT_TRUE(image->enabled()) << "the running cycle plays to its end";
  RunFor(0.6f);
  EXPECT_FALSE(image->enabled());
  // Long enough for another cycle to show if stopping had not prevented it.
  RunFor(2.0f);
  EXPECT_FALSE(image->enabled());
}

}  // namespace
}  // namespace street_test
