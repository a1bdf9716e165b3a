// The open mode's map display: where the registry's enemies sit on it as the camera turns, what
// leaves it, what it draws, that touches pass through it and that a frame allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "character/tHealthController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDrawList.h"
#include "opponents/skMiniMap.h"
#include "opponents/skTargetManager.h"

// Heap allocations counted while `g_counting` is on (this binary only).
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;
using com::skelmor::games::skMiniMap;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;
using Tarnell::tHealthController;

namespace {

constexpr float kDt = 1.0f / 60.0f;
const Color kRed(1, 0, 0, 1);

// A player at the origin, the main camera behind it, the registry, and the map as in the game: a
// 280-unit square at the top left of a 1920x1080 canvas drawn at 1920x1080, over a button-sized
// image that takes touches.
class MiniMap : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Debug::SetEcho(false);
    Screen::SetSize(1920, 1080);
    player = GameObject::Create("Player")->transform();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 2, -4});
    camera = cam->AddComponent<Camera>();
    manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
    manager->SetPlayer(player, {0, 1.6f, 0});

    GameObject* canvas = GameObject::Create("UI");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    under = Box("Under", canvas)->AddComponent<Image>();
    GameObject* m = Box("Map", canvas);
    map = m->AddComponent<skMiniMap>();
    map->range = 20;
    map->enemyColor = kRed;
    Frame();
  }
  void TearDown() override {
    g_counting = false;
    Engine::Reset();
    Physics::Reset();
  }
  // A 280-unit square centred 170 units in from the top left corner.
  static GameObject* Box(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({170, -170});
    rt->SetSizeDelta({280, 280});
    return go;
  }
  static void Frame() { Engine::Frame(kDt); }
  static GameObject* Block(const char* name, const Vector3& centre, const Vector3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(centre);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // A new map in place of the first, as a level that stands before the map is switched on sees.
  void FreshMap() {
    GameObject* m = Box("Map2", map->gameObject()->transform()->parent()->gameObject());
    map->gameObject()->SetActive(false);
    map = m->AddComponent<skMiniMap>();
    map->range = 20;
    map->enemyColor = kRed;
  }
  // The picture's colour where a world point lies.
  Color GroundAt(float x, float z) const {
    const Texture2D& t = map->GroundTexture();
    const Vector2 uv = map->GroundUV(x, z);
    const int col = std::clamp(int(uv.x * float(t.width)), 0, t.width - 1);
    const int row = std::clamp(int(uv.y * float(t.height)), 0, t.height - 1);
    const uint8_t* p = &t.pixels[(size_t(row) * size_t(t.width) + size_t(col)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  }
  static void ExpectColour(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 0.01f);
    EXPECT_NEAR(got.g, want.g, 0.01f);
    EXPECT_NEAR(got.b, want.b, 0.01f);
    EXPECT_NEAR(got.a, want.a, 0.01f);
  }

  skTarget* Enemy(const std::string& name, const Vector3& at) {
    GameObject* body = GameObject::Create(name);
    body->transform()->SetPosition(at);
    body->AddComponent<tHealthController>()->SetCurrentHealth(100);
    GameObject* point = GameObject::Create("Target");
    point->transform()->SetParent(body->transform());
    point->transform()->SetLocalPosition({0, 1.2f, 0});
    auto* t = point->AddComponent<skTarget>();
    t->debugMode = false;
    return t;
  }
  // The camera looking along `yaw` degrees (0: world +z) from 4 m behind the player, a little up.
  void CameraYaw(float yaw) {
    const float r = yaw * Mathf::Deg2Rad;
    camera->transform()->SetPosition({-std::sin(r) * 4, 2, -std::cos(r) * 4});
    camera->transform()->SetEulerAngles({15, yaw, 0});
  }
  const skMiniMap::Dot& OnlyDot() {
    EXPECT_EQ(map->DotCount(), 1);
    return map->GetDot(0);
  }
  // The centre, in window pixels, of the vertices drawn in `colour`; false when none are.
  static bool Drawn(const UIDrawList& dl, const Color& colour, Vector2& at) {
    Vector2 sum(0.0f);
    int n = 0;
    for (const UIVertex& v : dl.vertices)
      if (v.color == colour) {
        sum += v.position;
        ++n;
      }
    if (n) at = sum / float(n);
    return n > 0;
  }

  Transform* player = nullptr;
  Camera* camera = nullptr;
  skTargetManager* manager = nullptr;
  Image* under = nullptr;
  skMiniMap* map = nullptr;
};

TEST_F(MiniMap, EnemiesSitWhereTheyAreSeenFromTheCameraAndFarOnesOnTheRim) {
  struct Case {
    const char* what;
    float cameraYaw;  // degrees
    Vector3 enemy;    // world, player at the origin
    Vector2 expected; // on the map's unit disc, 20 m range
    bool atRim;
  };
  const Case cases[] = {
      {"ahead", 0, {0, 0, 10}, {0, 0.5f}, false},
      {"to the camera's right", 0, {10, 0, 0}, {0.5f, 0}, false},
      {"to the camera's left", 0, {-5, 0, 0}, {-0.25f, 0}, false},
      {"behind", 0, {0, 0, -10}, {0, -0.5f}, false},
      {"height does not count", 0, {0, 8, 10}, {0, 0.5f}, false},
      {"camera turned right: what was to the right is ahead", 90, {10, 0, 0}, {0, 0.5f}, false},
      {"camera turned right: what was ahead is to the left", 90, {0, 0, 10}, {-0.5f, 0}, false},
      {"camera turned round: what was ahead is behind", 180, {0, 0, 10}, {0, -0.5f}, false},
      {"beyond range: on the rim in its direction", 0, {60, 0, 80}, {0.6f, 0.8f}, true},
      {"beyond range behind a turned camera", 90, {0, 0, -45}, {1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    SetUp();
    CameraYaw(c.cameraYaw);
    Enemy("E", c.enemy);
    Frame();
    const skMiniMap::Dot& d = OnlyDot();
    EXPECT_NEAR(d.position.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(d.position.y, c.expected.y, 1e-3f);
    EXPECT_EQ(d.atRim, c.atRim);
  }
}

TEST_F(MiniMap, TheMapFollowsThePlayerAndItsArrowThePlayersFacing) {
  Enemy("E", {10, 0, 10});
  player->SetPosition({10, 0, 0});  // the enemy is now straight ahead, 10 m
  player->SetEulerAngles({0, -90, 0});
  Frame();
  EXPECT_NEAR(OnlyDot().position.x, 0, 1e-3f);
  EXPECT_NEAR(OnlyDot().position.y, 0.5f, 1e-3f);
  EXPECT_NEAR(map->PlayerArrowAngle(), -90, 1e-2f) << "the player faces the camera's left";
  CameraYaw(-90);
  Frame();
  EXPECT_NEAR(map->PlayerArrowAngle(), 0, 1e-2f) << "the camera now looks where the player faces";
  EXPECT_NEAR(OnlyDot().position.x, 0.5f, 1e-3f) << "and the enemy is to its right";
}

TEST_F(MiniMap, ADeadEnemyLeavesTheMapAndTheLockedOneIsMarked) {
  skTarget* a = Enemy("A", {0, 0, 5});
  skTarget* b = Enemy("B", {3, 0, 8});
  Frame();
  manager->FindTarget();
  manager->ChangeLockOnTarget();
  ASSERT_TRUE(a->isLocked);
  Frame();
  ASSERT_EQ(map->DotCount(), 2);
  EXPECT_TRUE(map->GetDot(0).locked);
  EXPECT_FALSE(map->GetDot(1).locked);

  // Dead but still listed (a pooled enemy between its death and its removal): no dot.
  b->healthController->_isDead = true;
  Frame();
  ASSERT_EQ(map->DotCount(), 1);
  EXPECT_TRUE(map->GetDot(0).locked);
  b->healthController->_isDead = false;

  a->healthController->SetCurrentHealth(0);  // the locked one dies: out of the registry
  Frame();
  ASSERT_EQ(map->DotCount(), 1);
  EXPECT_NEAR(map->GetDot(0).position.x, 3.0f / 20, 1e-3f) << "the one left is B";
}

TEST_F(MiniMap, MoreEnemiesThanDotsShowTheFirstOnesOnly) {
  for (int i = 0; i < map->maxDots + 5; ++i) Enemy("E" + std::to_string(i), {float(i % 7), 0, float(i)});
  Frame();
  EXPECT_EQ(map->DotCount(), map->maxDots);
}

TEST_F(MiniMap, WithoutAPlayerOrACameraItShowsNoDots) {
  Enemy("E", {0, 0, 5});
  camera->SetEnabled(false);
  Frame();
  EXPECT_FALSE(map->HasView());
  EXPECT_EQ(map->DotCount(), 0);
  camera->SetEnabled(true);
  Frame();
  EXPECT_EQ(map->DotCount(), 1);
}

TEST_F(MiniMap, TheDotsAreDrawnOnTheSideTheyAreOnAndTouchesPassThrough) {
  // Map centre in window pixels (origin top left): 170 in from the left and from the top.
  const Vector2 centre(170, 170);
  struct Case {
    const char* what;
    Vector3 enemy;
    Vector2 direction;  // on screen, y down
  };
  const Case cases[] = {
      {"right", {10, 0, 0}, {1, 0}},
      {"ahead: up", {0, 0, 10}, {0, -1}},
      {"behind: down", {0, 0, -10}, {0, 1}},
      {"beside the player: just clear of the arrow", {0.5f, 0, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    SetUp();
    Enemy("E", c.enemy);
    Frame();
    UIDrawList dl;
    UI::Layout();
    UI::BuildDrawList(dl);
    Vector2 at;
    ASSERT_TRUE(Drawn(dl, kRed, at));
    const Vector2 off = at - centre;
    const float len = std::sqrt(off.x * off.x + off.y * off.y);
    ASSERT_GT(len, map->arrowSize * 0.5f) << "clear of the player's arrow";
    EXPECT_LT(len, 140.0f) << "inside the map";
    EXPECT_NEAR(off.x / len, c.direction.x, 0.02f);
    EXPECT_NEAR(off.y / len, c.direction.y, 0.02f);
  }

  // A touch on the map reaches what is under it.
  const int hit = UI::Raycast(Vector2(170, 1080 - 170));
  ASSERT_GE(hit, 0);
  EXPECT_EQ(UI::elements()[size_t(hit)].graphic, under);
}

TEST_F(MiniMap, TheLevelIsPicturedFromAboveAFewRowsAFrameAndDrawnTurnedWithTheMap) {
  // A fresh map in a level: a 40 x 40 m floor (top at 0), a wall to the east, a pit to the south
  // (its floor 3 m down), a crate with a rigid body (not the level) to the west.
  Engine::Reset();
  SetUp();
  Block("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Block("Wall", {10, 1.5f, 0}, {1, 3, 12});
  Block("Pit", {0, -3.5f, -25}, {10, 1, 10});
  Block("Crate", {-8, 0.5f, 0}, {2, 1, 2})->AddComponent<Rigidbody>();
  FreshMap();
  map->groundResolution = 64;
  map->groundRowsPerFrame = 8;
  Frame();
  EXPECT_FALSE(map->GroundBaked()) << "a few rows a frame";
  for (int i = 0; i < 8 && !map->GroundBaked(); ++i) Frame();
  ASSERT_TRUE(map->GroundBaked()) << "64 rows at 8 a frame";

  ExpectColour(GroundAt(0, 10), map->floorColor);
  ExpectColour(GroundAt(-8, 0), map->floorColor);  // under the crate
  ExpectColour(GroundAt(10, 0), map->higherColor);
  ExpectColour(GroundAt(0, -25), map->lowerColor);
  ExpectColour(GroundAt(15, -25), Color(0, 0, 0, 0));  // beside the pit: nothing
  EXPECT_EQ(GroundAt(-30, 0).a, 0) << "beyond the level";

  // Drawn: the picture's corners on the map carry the level under them, turned with the camera.
  // The corners of the drawn picture, in window pixels, with where they sample it.
  auto PictureCorners = [&](std::vector<UIVertex>& corners) {
    Frame();
    UIDrawList dl;
    UI::Layout();
    UI::BuildDrawList(dl);
    corners.clear();
    for (const UIBatch& b : dl.batches)
      if (b.texture == &map->GroundTexture())
        for (uint32_t i = 0; i < b.indexCount; ++i) corners.push_back(dl.vertices[dl.indices[b.firstIndex + i]]);
  };
  std::vector<UIVertex> corners;
  CameraYaw(90);  // looking east: the wall is ahead, south on the right
  PictureCorners(corners);
  ASSERT_FALSE(corners.empty());
  const UIVertex* top = &corners[0];    // window y runs down
  const UIVertex* right = &corners[0];
  for (const UIVertex& v : corners) {
    if (v.position.y < top->position.y) top = &v;
    if (v.position.x > right->position.x) right = &v;
  }
  const Vector2 east = map->GroundUV(map->range, 0), south = map->GroundUV(0, -map->range);
  EXPECT_NEAR(top->uv.x, east.x, 0.02f);
  EXPECT_NEAR(top->uv.y, east.y, 0.02f);
  EXPECT_NEAR(right->uv.x, south.x, 0.02f);
  EXPECT_NEAR(right->uv.y, south.y, 0.02f);

  // Near the level's edge the picture is cut where it ends: nothing beyond it is sampled.
  player->SetPosition({15, 0, 10});
  PictureCorners(corners);
  ASSERT_FALSE(corners.empty());
  for (const UIVertex& v : corners) {
    EXPECT_GE(v.uv.x, -1e-4f);
    EXPECT_LE(v.uv.x, 1 + 1e-4f);
    EXPECT_GE(v.uv.y, -1e-4f);
    EXPECT_LE(v.uv.y, 1 + 1e-4f);
  }
}

TEST_F(MiniMap, ALevelSwitchedOnAfterTheMapIsPicturedASecondLater) {
  Block("Floor", {0, -0.5f, 0}, {20, 1, 20});  // the map saw no level at its first frame
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(map->GroundTexture().width, 0) << "not looked for every frame";
  for (int i = 0; i < 60 && !map->GroundBaked(); ++i) Frame();
  ASSERT_TRUE(map->GroundBaked());
  ExpectColour(GroundAt(0, 0), map->floorColor);
}

TEST_F(MiniMap, FramesAllocateNothingWhileEnemiesMoveDieAndTheCameraTurns) {
  Block("Floor", {0, -0.5f, 0}, {60, 1, 60});  // the level's picture is made during the counted frames too
  FreshMap();
  skTarget* enemies[6];
  for (int i = 0; i < 6; ++i) enemies[i] = Enemy("E" + std::to_string(i), {float(i) * 4 - 10, 0, float(i) * 7});
  Frame();
  manager->FindTarget();
  manager->ChangeLockOnTarget();
  for (int warm = 0; warm < 3; ++warm) Frame();  // the frame's lists reach their size
  const int before = map->DotCount();
  ASSERT_FALSE(map->GroundBaked());
  g_allocations = 0;
  g_counting = true;
  for (int f = 0; f < 30; ++f) {
    CameraYaw(float(f) * 12);
    for (int i = 0; i < 6; ++i)
      enemies[i]->Character()->transform()->SetPosition({float(i) * 4 - 10 + f, 0, float(i) * 7 - f});
    if (f == 10) enemies[5]->healthController->_isDead = true;
    Frame();  // the map's refresh after the frame, and the drawing of the user interface
  }
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(map->DotCount(), before - 1);
  EXPECT_TRUE(map->GroundBaked());
}

}  // namespace
