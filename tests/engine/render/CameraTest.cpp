// Camera maths and visibility need no window: they run the same in headless games.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class CameraMaths : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    // The pixel and aspect figures in the tests rely on this size, since there is no window to
    // supply one.
    Screen::SetSize(1280, 720);
  }
  // The default tag makes the camera a candidate for Camera::main(); another tag keeps it out.
  Camera* MakeCamera(const Vector3& pos, const Vector3& lookAt, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Camera");
    go->tag = tag;
    go->transform()->SetPosition(pos);
    go->transform()->LookAt(lookAt);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraMaths, ScreenPointsFollowTheViewWithTheOriginBottomLeft) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  // Half the view's height at distance 1, about 0.577; the width follows from the 16:9 screen,
  // about 1.026. At depth 10 the top edge is therefore at y = 5.77 and the right edge at x =
  // 10.26.
  float halfHeight = std::tan(30.0f * Mathf::Deg2Rad);  // 60 degrees of vertical view
  float halfWidth = halfHeight * 1280.0f / 720.0f;
  struct Case {
    const char* what;
    Vector3 world;
    // x and y are pixels, but z is the distance along the view in world units, not a 0 to 1 depth
    // value.
    Vector3 screen;
  } cases[] = {
      {"straight ahead: the centre", {0, 0, 10}, {640, 360, 10}},
      {"on the top edge", {0, 10 * halfHeight, 10}, {640, 720, 10}},
      {"on the right edge (+X is right)", {10 * halfWidth, 0, 10}, {1280, 360, 10}},
      {"bottom left corner", {-5 * halfWidth, -5 * halfHeight, 5}, {0, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f);
    EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    // Viewport points are the same position divided by the screen size: pixel 640 of 1280 is 0.5.
    Vector3 v = cam->WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.screen.x / 1280.0f, 1e-4f);
    EXPECT_NEAR(v.y, c.screen.y / 720.0f, 1e-4f);
  }
  EXPECT_EQ(cam->pixelWidth(), 1280);
  EXPECT_EQ(cam->pixelHeight(), 720);
}

TEST_F(CameraMaths, ScreenPointsAndRaysRoundTrip) {
  struct Pose {
    Vector3 pos, target;
    bool ortho;
  } poses[] = {{{0, 2.6f, -7.5f}, {0, 1.1f, 0.5f}, false},
               {{12, 5, 3}, {-4, 0, 8}, false},
               {{0, 10, 0}, {0.01f, 0, 0}, false},  // looking straight down
               {{3, 4, -20}, {3, 4, 0}, true}};
  const Vector3 points[] = {{0, 1, 0}, {1.5f, 0.2f, 3}, {-2, 3, 4}, {0.3f, -0.5f, 1.8f}};
  for (const Pose& pose : poses) {
    // Empties the world, so the camera of the previous pose is gone.
    Engine::Reset();
    Camera* cam = MakeCamera(pose.pos, pose.target);
    cam->orthographic = pose.ortho;
    cam->orthographicSize = 8;
    for (const Vector3& p : points) {
      SCOPED_TRACE(testing::Message() << "camera at " << pose.pos.x << "," << pose.pos.y << "," << pose.pos.z
                                      << (pose.ortho ? " ortho" : "") << ", point " << p.x << "," << p.y << ","
                                      << p.z);
      // s.z carries the depth that ScreenToWorldPoint needs to undo the projection.
      Vector3 s = cam->WorldToScreenPoint(p);
      ASSERT_GT(s.z, 0) << "the point is in front";
      // Back to the world at the same depth.
      Vector3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
      // The ray through the screen point passes through the world point.
      Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      Vector3 toP = p - ray.origin;
      // As the direction has length 1, this is the distance along the ray to the spot nearest the
      // point. If the ray really passes through the point, GetPoint at that distance lands on it.
      float along = glm::dot(toP, ray.direction);
      EXPECT_GT(along, 0);
      EXPECT_NEAR(glm::distance(ray.GetPoint(along), p), 0.0f, 2e-3f);
      // The ray starts on the near plane.
      EXPECT_NEAR(glm::dot(ray.origin - pose.pos, cam->transform()->forward()), cam->nearClipPlane, 1e-3f);
    }
  }
}

// Follows one choice through a series of changes: the untagged camera is passed over though it was
// made first, disabling first hands over to second, and deactivating second's object leaves no
// candidate.
TEST_F(CameraMaths, MainIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
  Camera* other = MakeCamera({0, 0, 0}, {0, 0, 1}, "Untagged");
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 1});
  Camera* second = MakeCamera({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  // Destroy takes effect by the end of the frame, so the lookups come after it.
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Camera::main(), nullptr);
  // second still exists, but its object is inactive and so it is not counted.
  EXPECT_EQ(Camera::allCamerasCount(), 1);  // the untagged one
  (void)other;
  Engine::Reset();  // deleted without callbacks: handles drop out
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(CameraMaths, RenderersKnowWhetherTheMainCameraSeesThem) {
  ASSERT_FALSE(Renderer::started()) << "no window here: visibility runs without the renderer";
  Camera* cam = MakeCamera({0, 1, 0}, {0, 1, 10});
  // Without a mesh name the thing is a box one unit wide, so it reaches 0.5 from its position each
  // way.
  auto place = [](const Vector3& p, const char* mesh = "box") {
    GameObject* go = GameObject::Create("thing");
    go->transform()->SetPosition(p);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = mesh;
    return mr;
  };
  MeshRenderer* ahead = place({0, 1, 5});
  MeshRenderer* behind = place({0, 1, -5});
  MeshRenderer* farAway = place({0, 1, 2000});
  // At depth 5 the view reaches 2.89 above the camera's height. The centre is 0.4 above that edge,
  // but the box extends 0.5 downwards, so its lower part is still in view; a test of the centre
  // alone would miss it.
  MeshRenderer* edge = place({0, 1 + 5 * std::tan(30.0f * Mathf::Deg2Rad) + 0.4f, 5});  // pokes into the top
  // Far outside: at depth 5 the view reaches only about 5.13 to each side.
  MeshRenderer* aside = place({-40, 1, 5});
  // Placed well inside the view, so only being disabled can hide it.
  MeshRenderer* off = place({0, 1, 6});
  off->SetEnabled(false);
  // Visibility is worked out during a frame, so each change below needs another frame before
  // isVisible shows it.
  Engine::Frame(1.0f / 60.0f);
  EXPECT_TRUE(ahead->isVisible());
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(farAway->isVisible()) << "past the far plane";
  EXPECT_TRUE(edge->isVisible());
  EXPECT_FALSE(aside->isVisible());
  EXPECT_FALSE(off->isVisible());
  // Turn around: what was behind is in front.
  cam->transform()->LookAt(Vector3(0, 1, -10));
  Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(ahead->isVisible());
  EXPECT_TRUE(behind->isVisible());
  // Off the camera's layers.
  behind->gameObject()->layer = 5;
  // Every layer bit but number 5, the layer the object was just moved to.
  cam->cullingMask = ~(1 << 5);
  Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(behind->isVisible());
  // No main camera: nothing is visible.
  cam->gameObject()->tag = "Untagged";
  // All layers are seen again, so the missing tag alone must account for the result.
  cam->cullingMask = -1;
  Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(behind->isVisible());
}

TEST_F(CameraMaths, BoundsFollowTheObjectsPoseAndScale) {
  GameObject* go = GameObject::Create("box");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetLocalScale({2, 1, 4});
  // The quarter turn about Y swaps the scaled sides: 4 along Z now lies along X, and 2 along X
  // lies along Z, which gives a size of 4, 1, 2.
  go->transform()->SetEulerAngles({0, 90, 0});
  auto* mr = go->AddComponent<MeshRenderer>();
  Bounds b = mr->bounds();
  EXPECT_NEAR(glm::distance(b.center, Vector3(1, 2, 3)), 0, 1e-5f);
  EXPECT_NEAR(b.size().x, 4, 1e-4f);  // turned a quarter: the long side lies along X
  EXPECT_NEAR(b.size().y, 1, 1e-4f);
  EXPECT_NEAR(b.size().z, 2, 1e-4f);
  // Changing the mesh name must also drop the kept bounds: the height goes from 1 to 2 at the same
  // scale.
  mr->mesh = "capsule";
  EXPECT_NEAR(mr->bounds().size().y, 2, 1e-4f);
  // Kept bounds are dropped by any change they were made from: an ancestor's move, a mesh edit.
  GameObject* holder = GameObject::Create("holder");
  // The holder is still at the origin, so the box stays where it is; the bounds are then read once
  // to have something kept before the holder moves.
  go->transform()->SetParent(holder->transform());
  (void)mr->bounds();
  holder->transform()->SetPosition({0, 10, 0});
  // The box's own height of 2 plus the holder's 10.
  EXPECT_NEAR(mr->bounds().center.y, 12, 1e-4f);
  auto m = std::make_shared<Mesh>();
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 3, 0}};
  m->indices = {0, 1, 2};
  m->MarkChanged();
  // A shared mesh takes precedence over the mesh name, which still says "capsule": the height is
  // now the triangle's 3, not 2.
  mr->sharedMesh = m;
  EXPECT_NEAR(mr->bounds().size().y, 3, 1e-4f);
  m->vertices[2] = {0, 5, 0};
  // Vertices are edited in place, and this call is what marks bounds made from them as out of
  // date; the height then goes from 3 to 5.
  m->MarkChanged();
  EXPECT_NEAR(mr->bounds().size().y, 5, 1e-4f);
}

}  // namespace
