// Target indicators on a real registry, lock-on and widget template: the trailing health bar,
// healing, the off-screen arrow (also for a target behind the camera), the distance scale, the
// camera going and coming back, touches passing through, and widgets reused from the pool.
#include <gtest/gtest.h>

#include <cmath>

#include "character/tDamage.h"
#include "character/tHealthController.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchButton.h"
#include "opponents/skIndicator.h"
#include "opponents/skLockOn.h"
#include "opponents/skTargetManager.h"

namespace {

using namespace engine;
using com::skelmor::games::skIndicator;
using com::skelmor::games::skLockOn;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;
using Kind = skIndicator::IndicatorType;
using Tarnell::tHealthController;

class Indicators : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    VirtualInput::Reset();
    EventSystem::current().Reset();
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Screen::SetSize(1280, 720);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 1.6f, -3});
    camera = cam->AddComponent<Camera>();
    canvas = GameObject::Create("UI");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    container = GameObject::Create("Indicators");
    container->transform()->SetParent(canvas->transform());
    RectTransform* rect = RectTransform::Of(container);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
    manager->indicatorContainer = container;
    manager->defaultIndicatorTemplate = "prefabs/opponents/TargetIndicator.json";
    GameObject* player = GameObject::Create("Player");
    lockOn = player->AddComponent<skLockOn>();
    lockOn->isTarnellPlayerCharacter = false;
    lockOn->findTargetRate = 2;  // as in the game: the search every other frame
  }
  void TearDown() override { EXPECT_EQ(log.Count(LogLevel::Error), 0); }

  // An enemy `degrees` right of the view (seen from the player at the origin looking along +z),
  // `distance` m away, with 100 health and its target point at 1.2 m.
  skTarget* Enemy(const char* name, float degrees, float distance) {
    const float r = degrees * Mathf::Deg2Rad;
    GameObject* body = GameObject::Create(name);
    body->transform()->SetPosition({std::sin(r) * distance, 0, std::cos(r) * distance});
    auto* health = body->AddComponent<tHealthController>();
    health->SetCurrentHealth(100);
    GameObject* point = GameObject::Create("Target");
    point->transform()->SetParent(body->transform());
    point->transform()->SetLocalPosition({0, 1.2f, 0});
    auto* t = point->AddComponent<skTarget>();
    t->debugMode = false;
    return t;
  }
  static void Frame() { Engine::Frame(1.0f / 60.0f); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static tHealthController* Health(skTarget* t) { return t->healthController.get(); }
  static void Hit(skTarget* t, float amount) {
    Tarnell::tDamage d;
    d.damageValue = amount;
    Health(t)->TakeDamage(d);
  }
  static float Bar(skTarget* t) { return t->indicator->healthSlider->value(); }
  static float Trail(skTarget* t) { return t->indicator->subHealthSlider->value(); }
  // The group the widget shows: 0 selected, 1 on screen, 2 off screen; -1 none; -2 more than one.
  static int Shown(skTarget* t) {
    skIndicator* w = t->indicator.get();
    if (!w || !w->gameObject()->activeInHierarchy()) return -1;
    GameObject* groups[3] = {w->onSelectedRect->gameObject(), w->onScreenRect->gameObject(),
                             w->offScreenRect->gameObject()};
    int shown = -1;
    for (int g = 0; g < 3; ++g)
      if (groups[g]->activeSelf()) shown = shown == -1 ? g : -2;
    return shown;
  }

  LogCapture log;
  Camera* camera = nullptr;
  GameObject* canvas = nullptr;
  GameObject* container = nullptr;
  skTargetManager* manager = nullptr;
  skLockOn* lockOn = nullptr;
};

TEST_F(Indicators, TheTrailingBarFollowsEveryHitAlsoOneDuringTheHoldWhileTheSearchTogglesTheWidget) {
  skTarget* a = Enemy("A", 0, 6);
  Frames(3);
  ASSERT_TRUE(a->indicator);
  ASSERT_EQ(Shown(a), int(Kind::Selected));
  const float step = a->indicator->smoothDamageDelay;
  ASSERT_GT(step, 0.0f);
  EXPECT_EQ(Bar(a), 100.0f);
  EXPECT_EQ(Trail(a), 100.0f);

  Hit(a, 30);
  EXPECT_EQ(Bar(a), 70.0f) << "the health bar drops at once";
  EXPECT_EQ(Trail(a), 100.0f);
  Frames(5);
  EXPECT_NEAR(Trail(a), 100.0f - 5 * step, 1e-3f) << "the trailing bar slides a step per frame";
  // A second hit while it slides: it slides on to the new value.
  Hit(a, 10);
  EXPECT_EQ(Bar(a), 60.0f);
  int frames = 0;
  while (Trail(a) > Bar(a) && frames < 600) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(Trail(a), 60.0f) << "caught up without falling below the health bar";
  EXPECT_TRUE(a->indicator->IsTrailing()) << "holding";

  // A hit during the hold is followed too.
  Frames(30);
  ASSERT_TRUE(a->indicator->IsTrailing());
  Hit(a, 20);
  Frames(3);
  EXPECT_LT(Trail(a), 60.0f);
  Frames(600);
  EXPECT_EQ(Trail(a), 40.0f);
  EXPECT_EQ(Bar(a), 40.0f);
  EXPECT_FALSE(a->indicator->IsTrailing()) << "idle once the hold is over";
}

TEST_F(Indicators, TheTrailingBarSlidesAtTheSameSpeedAtAnyFrameRate) {
  skTarget* a = Enemy("A", 0, 6);
  Frames(3);
  ASSERT_TRUE(a->indicator);
  const float step = a->indicator->smoothDamageDelay;
  Hit(a, 60);
  for (int i = 0; i < 15; ++i) Engine::Frame(1.0f / 30.0f);  // half a second at 30 frames a second
  EXPECT_NEAR(Trail(a), 100.0f - 30 * step, 1e-2f) << "as far as 30 frames at 60 a second";
}

TEST_F(Indicators, TheHealthBarShowsTheHealthLeftHealingAndHitsTakenWhileHidden) {
  skTarget* a = Enemy("A", 0, 6);
  Frames(3);
  Hit(a, 50);
  Frames(200);
  EXPECT_EQ(Bar(a), 50.0f);
  Health(a)->AddHealth(30);
  Frame();
  EXPECT_EQ(Bar(a), 80.0f) << "healing shows";
  EXPECT_EQ(Trail(a), 80.0f) << "the trailing bar rises with it";

  // Hidden (too far): a hit then still shows when it comes back.
  a->transform()->parent()->SetPosition({0, 0, 80});
  Frames(3);
  EXPECT_EQ(Shown(a), -1);
  Hit(a, 25);
  a->transform()->parent()->SetPosition({0, 0, 6});
  Frames(3);
  EXPECT_EQ(Shown(a), int(Kind::Selected));
  EXPECT_EQ(Bar(a), 55.0f);
}

TEST_F(Indicators, TargetsOutOfViewGetTheEdgeArrowAlsoWhenStraightBehindTheCamera) {
  struct Case {
    const char* what;
    Vector3 at;       // the enemy's feet (the camera looks along +z, +x is right)
    Vector2 edge;     // which edge the arrow sits on: -1/1 on x or y, 0 not that axis
    float arrowDeg;   // the arrow's direction, degrees from +x
  } cases[] = {
      // Straight behind the camera: its mirrored projection falls inside the picture.
      {"behind the camera", {0.0f, 0.0f, -9.0f}, {0, -1}, -90},
      {"behind, to the right", {6.0f, 0.0f, -9.0f}, {1, 0}, 0},
      {"far to the left", {-20.0f, 0.0f, 2.0f}, {-1, 0}, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    skTarget* t = Enemy("A", 0, 6);
    t->transform()->parent()->SetPosition(c.at);
    Frames(3);
    EXPECT_FALSE(t->isOnScreen);
    ASSERT_EQ(Shown(t), int(Kind::OffScreen));
    const Vector3 p = t->indicator->transform()->position();
    const float w = float(camera->pixelWidth()), h = float(camera->pixelHeight());
    const float inset = 0.075f * std::min(w, h);
    if (c.edge.x != 0) {
      EXPECT_NEAR(p.x, c.edge.x < 0 ? inset : w - inset, 1.0f);
    }
    if (c.edge.y != 0) {
      EXPECT_NEAR(p.y, c.edge.y < 0 ? inset : h - inset, 1.0f);
    }
    EXPECT_TRUE(p.x >= inset - 1 && p.x <= w - inset + 1 && p.y >= inset - 1 && p.y <= h - inset + 1);
    const Vector3 euler = Quat::EulerAngles(t->indicator->offScreenPointerRect->transform()->localRotation());
    const float d = std::fmod(euler.z - c.arrowDeg + 720.0f + 45.0f, 360.0f);
    EXPECT_LT(d, 90.0f) << "arrow at " << euler.z << " degrees";
    Engine::Reset();
  }
}

TEST_F(Indicators, TheSelectedGroupOnlyShrinksWithDistance) {
  // The scale through the placement: 1 at 1 m and nearer, the far scale at the limit and beyond.
  float last = 2.0f;
  for (float d : {0.5f, 1.0f, 5.0f, 12.0f, 25.5f, 40.0f, 50.0f, 70.0f}) {
    const float k = skIndicator::ScaleAt(manager->DistanceFraction(d));
    EXPECT_LE(k, last) << d << " m";
    last = k;
    if (d <= 1.0f) {
      EXPECT_EQ(k, 1.0f);
    }
    if (d >= 50.0f) {
      EXPECT_EQ(k, skIndicator::farScale);
    }
    if (d > 1.0f && d < 50.0f) {
      EXPECT_TRUE(k < 1.0f && k > skIndicator::farScale) << d;
    }
  }
  // Limits that would divide by zero give the near scale.
  for (float limit : {1.0f, 0.0f, -5.0f}) {
    manager->maxDistance = limit;
    EXPECT_EQ(skIndicator::ScaleAt(manager->DistanceFraction(10.0f)), 1.0f) << limit;
  }
  manager->maxDistance = 50;
  // And on a drawn widget.
  skTarget* a = Enemy("A", 0, 25.5f);
  Frames(3);
  ASSERT_EQ(Shown(a), int(Kind::Selected));
  const float k = a->indicator->onSelectedRect->transform()->localScale().x;
  EXPECT_NEAR(k, skIndicator::ScaleAt(manager->DistanceFraction(a->distance)), 1e-4f);
  EXPECT_LT(k, 1.0f);
}

TEST_F(Indicators, APassWithoutACameraHidesThemOnlyUntilACameraComesAndTheLockOnSwitchesThem) {
  skTarget* a = Enemy("A", 0, 6);
  Frames(3);
  ASSERT_EQ(Shown(a), int(Kind::Selected));
  World::Destroy(camera->gameObject());
  Frames(2);
  EXPECT_FALSE(container->activeSelf());
  EXPECT_TRUE(manager->UseIndicator);
  GameObject* cam = GameObject::Create("Camera2");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0, 1.6f, -3});
  cam->AddComponent<Camera>();
  Frames(3);
  EXPECT_TRUE(container->activeSelf());
  EXPECT_EQ(Shown(a), int(Kind::Selected));

  // Indicators switched off on the lock-on: none stays on screen; on again, they come back.
  lockOn->SetUseIndicator(false);
  Frame();
  EXPECT_FALSE(container->activeSelf());
  lockOn->SetUseIndicator(true);
  Frames(2);
  EXPECT_TRUE(container->activeSelf());
  EXPECT_EQ(Shown(a), int(Kind::Selected));
}

TEST_F(Indicators, GroupsFollowTheLockAndTheUseFlags) {
  skTarget* a = Enemy("A", 0, 5);
  skTarget* b = Enemy("B", 20, 7);
  skTarget* c = Enemy("C", -20, 8);
  c->useOnScreenIndicator = false;
  Frames(3);
  EXPECT_EQ(Shown(a), int(Kind::Selected));
  EXPECT_EQ(Shown(b), int(Kind::OnScreen));
  EXPECT_EQ(Shown(c), -1) << "on screen without its marker: the widget is up, no group shown";
  EXPECT_EQ(a->indicator->onSelectedDistanceText->text, "5m");
  EXPECT_EQ(a->indicator->onSelectedIcon->color, Color::White()) << "white while not locked";
  // Locked close up: no distance label there, but the lock shows.
  a->transform()->parent()->SetPosition({0, 0, 2});
  Frames(3);
  manager->ChangeLockOnTarget();
  Frames(2);
  EXPECT_FALSE(a->indicator->onSelectedDistanceText->enabled());
  EXPECT_EQ(a->indicator->onSelectedIcon->color, Color(1, 0.18f, 0.18f, 1)) << "red while locked, also close up";
  a->transform()->parent()->SetPosition({0, 0, 5});
  Frames(3);
  EXPECT_TRUE(a->indicator->onSelectedDistanceText->enabled());
  EXPECT_EQ(a->indicator->onSelectedIcon->color, Color(1, 0.18f, 0.18f, 1)) << "red while locked";
  // Manual mode: the locked target walks off screen; it loses its lock and shows the arrow.
  a->transform()->parent()->SetPosition({-30, 0, 3});
  Frames(3);
  EXPECT_FALSE(a->isLocked);
  EXPECT_EQ(Shown(a), int(Kind::OffScreen));
  // Without the arrow, a target off screen shows nothing at all.
  b->useOffScreenIndicator = false;
  b->transform()->parent()->SetPosition({30, 0, 3});
  Frames(3);
  EXPECT_EQ(Shown(b), -1);
  b->transform()->parent()->SetPosition({1, 0, 7});
  Frames(3);
  EXPECT_NE(Shown(b), -1);
}

TEST_F(Indicators, TouchesPassThroughTheWidgets) {
  // A button under the whole indicator layer.
  GameObject* under = GameObject::Create("Under");
  under->transform()->SetParent(canvas->transform());
  under->transform()->SetSiblingIndex(0);
  RectTransform* r = RectTransform::Of(under);
  r->SetAnchors({0, 0}, {1, 1});
  r->SetSizeDelta({0, 0});
  under->AddComponent<Image>()->raycastTarget = true;
  under->AddComponent<TouchButton>()->buttonName = "Under";
  skTarget* a = Enemy("A", 0, 5);
  Frames(3);
  ASSERT_EQ(Shown(a), int(Kind::Selected));
  const Vector3 at = a->indicator->onSelectedIcon->transform()->position();  // pixels, bottom left
  Input::InjectTouch(3, TouchPhase::Began, {at.x, float(Screen::height) - at.y});
  Frame();
  EXPECT_TRUE(VirtualInput::GetButton("Under"));
  auto* group = a->indicator->GetComponent<CanvasGroup>();
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->blocksRaycasts);
  Input::InjectTouch(3, TouchPhase::Ended, {at.x, float(Screen::height) - at.y});
  Frame();
}

TEST_F(Indicators, ADeadTargetsWidgetIsReusedByTheNextTarget) {
  skTarget* a = Enemy("A", 0, 5);
  Frames(3);
  Ref<skIndicator> widget = a->indicator;
  ASSERT_TRUE(widget);
  const int widgets = container->transform()->childCount();
  Hit(a, 200);
  Frames(2);
  EXPECT_TRUE(widget) << "kept in the pool";
  EXPECT_FALSE(widget->gameObject()->activeSelf());
  EXPECT_EQ(manager->PooledIndicatorCount(), 1);
  skTarget* b = Enemy("B", 0, 6);
  Frames(3);
  EXPECT_EQ(b->indicator.get(), widget.get());
  EXPECT_EQ(container->transform()->childCount(), widgets);
  EXPECT_EQ(Bar(b), 100.0f) << "full for the new target";
  EXPECT_EQ(Shown(b), int(Kind::Selected));
}

}  // namespace
