/*
 * Drives the touch controls from end to end: fake touches are injected in window pixels, an engine
 * frame carries them through the canvas to a stick or button, and the static InputManager events
 * report the result to recorders in the fixture. The order is therefore inject, then Frame, then
 * check. The tests after the fixture's own load the game's real content instead, to see that named
 * resources load and instantiate without logged errors, and that the mannequin falls once physics
 * takes over from its animation.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "streetfight/InputManager.h"
#include "streetfight/UIButton.h"
#include "streetfight/UIInputList.h"
#include "streetfight/UIJoystick.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

namespace {

struct DirEvent {
  Vector2 dir;
  bool doubleTap;
};
struct ActionEvent {
  std::string action;
  BUTTONSTATE state;
};

// A canvas at the reference size (1 canvas unit = 1 pixel), the hub, and recorders of both events.
class StreetInput : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    EventSystem::current().Reset();
    Screen::SetSize(1920, 1080);
    // The events and the defend latch are static and outlive a test. Listeners left by the
    // previous test captured its fixture, so they have to go before this one adds its own.
    InputManager::onDirectionInputEvent.Clear();
    InputManager::onInputEvent.Clear();
    InputManager::defendKeyDown = false;
    canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    hub = GameObject::Create("InputManager")->AddComponent<InputManager>();
    InputManager::onDirectionInputEvent.AddListener([this](Vector2 d, bool t) { dirs.push_back({d, t}); });
    InputManager::onInputEvent.AddListener(
        [this](const std::string& a, BUTTONSTATE s) { actions.push_back({a, s}); });
  }
  // Both anchors sit at the parent's middle, so the anchored position is an offset from that
  // middle and the size delta is the full size. A box on the canvas can thus be touched with the
  // coordinates it was placed with: one at {-300, 0} is hit by At({-300, 0}), window pixel (660,
  // 540).
  GameObject* Box(const char* name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    go->AddComponent<Image>();
    return go;
  }
  // Canvas units from the centre to window pixels from the top left.
  static Vector2 At(Vector2 canvasUnits) { return {960.0f + canvasUnits.x, 540.0f - canvasUnits.y}; }
  // The fixed step lets timings be counted in frames: 6 frames are 0.1 s, 30 are 0.5 s.
  static void Frame() { Engine::Frame(1.0f / 60.0f); }

  GameObject* canvas = nullptr;
  InputManager* hub = nullptr;
  // Grows over a whole test without being cleared, so checks read back() for the latest direction
  // or compare sizes.
  std::vector<DirEvent> dirs;
  std::vector<ActionEvent> actions;
};

TEST_F(StreetInput, TheJoystickSendsUnitDirectionsAndGlidesBackAfterRelease) {
  GameObject* area = Box("Joystick", canvas, Vector2(0.0f), Vector2(300.0f));
  GameObject* knob = Box("Knob", area, Vector2(0.0f), Vector2(80.0f));
  // The knob covers the middle of the pad, but the touch has to reach the pad's image, because the
  // stick sits on that object.
  knob->GetComponent<Image>()->raycastTarget = false;
  auto* stick = area->AddComponent<UIJoystick>();
  stick->handle = Ref<RectTransform>(RectTransform::Find(knob));
  Frame();  // the stick finds its hub

  // Slightly off centre on purpose: normalising (0.3, -0.2) would give a full push, so the
  // expected zero shows that tiny offsets are dropped before a direction is made.
  Input::InjectTouch(0, TouchPhase::Began, At({0.3f, -0.2f}));
  Frame();
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.back().dir, Vector2(0.0f)) << "a finger on the centre is no push, not a random full one";
  // 100 is past the knob's travel of 40: the direction keeps length 1 and the knob is held at 40.
  Input::InjectTouch(0, TouchPhase::Moved, At({100, 0}));
  Frame();
  ASSERT_FALSE(dirs.empty());
  EXPECT_NEAR(dirs.back().dir.x, 1.0f, 1e-5f);
  EXPECT_NEAR(dirs.back().dir.y, 0.0f, 1e-5f);
  EXPECT_FALSE(dirs.back().doubleTap);
  EXPECT_NEAR(RectTransform::Find(knob)->anchoredPosition().x, 40.0f, 1e-3f) << "the knob stops at the radius";

  // 20 of the 40 units of travel: Coordinates keeps the half deflection, 0.5, while the event
  // carries only the direction, 1.0.
  Input::InjectTouch(0, TouchPhase::Moved, At({0, 20}));
  Frame();
  EXPECT_NEAR(dirs.back().dir.y, 1.0f, 1e-5f) << "always a unit vector, never the partial deflection";
  EXPECT_NEAR(stick->Coordinates().y, 0.5f, 1e-3f);

  size_t before = dirs.size();
  Input::InjectTouch(0, TouchPhase::Ended, At({0, 20}));
  Frame();
  // The release frame itself sends nothing; the return sends zeros on the following frames.
  EXPECT_EQ(dirs.size(), before + 1) << "the stick's own update already ran this frame";
  Frame();
  ASSERT_GT(dirs.size(), before + 1);
  // The zero goes out while the knob is still on its way, so listeners stop at once and do not
  // wait for the glide to end.
  EXPECT_EQ(dirs.back().dir, Vector2(0.0f));
  EXPECT_LT(RectTransform::Find(knob)->anchoredPosition().y, 20.0f);
}

// Floating mode: the left part of the screen is where the stick lands; a button pressed by
// another finger meanwhile neither moves nor steers it.
TEST_F(StreetInput, AFloatingStickLandsUnderTheThumbFollowsPastItsRimAndLetsAButtonBePressed) {
  // Stored options decide the stick's mode, so the test starts from the defaults and wipes what it
  // stored again at the end.
  Prefs::DeleteAll();
  // Covers x -960 to 0 at full height, the left half of the screen, which leaves the button at x
  // 600 outside it.
  GameObject* areaGo = Box("StickArea", canvas, Vector2(-480, 0), Vector2(960, 1080));
  // Fully transparent, yet it still has to take the touch that places the stick.
  areaGo->GetComponent<Image>()->color = Color(1, 1, 1, 0);
  GameObject* ring = Box("Joystick", canvas, Vector2(-660, -240), Vector2(300.0f));
  GameObject* knob = Box("Knob", ring, Vector2(0.0f), Vector2(80.0f));
  knob->GetComponent<Image>()->raycastTarget = false;
  auto* stick = ring->AddComponent<UIJoystick>();
  stick->handle = Ref<RectTransform>(RectTransform::Find(knob));
  stick->floatingArea = Ref<GameObject>(areaGo);
  // Wired both ways: the stick holds its landing area, and the area holds the stick that a touch
  // on it is meant for.
  areaGo->AddComponent<UIJoystickArea>()->joystick = Ref<UIJoystick>(stick);
  GameObject* punch = Box("Punch", canvas, Vector2(600, -200), Vector2(150.0f));
  punch->AddComponent<UIButton>()->actionDown = "Punch";
  areaGo->SetActive(false);  // as authored
  Frame();
  EXPECT_FALSE(stick->floating()) << "fixed by default";

  PlayerOptions o = GameOptions::Get();
  o.stickMode = StickMode::Floating;
  GameOptions::Set(o);  // takes effect at once, on a stick already shown
  EXPECT_TRUE(stick->floating());
  EXPECT_TRUE(areaGo->activeSelf());
  // Reads the position afresh on each call, since the ring moves during the test.
  auto ringAt = [&] { return RectTransform::Find(ring)->anchoredPosition(); };

  Input::InjectTouch(0, TouchPhase::Began, At({-300, 100}));
  Frame();
  EXPECT_NEAR(ringAt().x, -300, 1e-3f) << "the centre comes under the thumb";
  EXPECT_NEAR(ringAt().y, 100, 1e-3f);
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.back().dir, Vector2(0.0f)) << "the landing point is no push";

  // Both touches go into the same frame, so the stick must follow finger 0 alone while finger 1
  // presses the button.
  Input::InjectTouch(1, TouchPhase::Began, At({600, -200}));  // a second finger on the button
  Input::InjectTouch(0, TouchPhase::Moved, At({-200, 100}));  // 100 right: 60 past the 40 rim
  Frame();
  // The thumb is 100 from the centre at -300 and the radius is 40, so the ring shifts by 60 to
  // -240, which puts the thumb at 40 again.
  EXPECT_NEAR(ringAt().x, -240, 1e-3f) << "the stick follows, the thumb on its rim";
  EXPECT_NEAR(ringAt().y, 100, 1e-3f);
  EXPECT_NEAR(dirs.back().dir.x, 1.0f, 1e-5f);
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back().action, "Punch");
  EXPECT_TRUE(InputManager::onInputEvent) << "the button works with the stick held";

  Input::InjectTouch(0, TouchPhase::Moved, At({-260, 100}));  // back inside the rim: no follow
  Frame();
  EXPECT_NEAR(ringAt().x, -240, 1e-3f);
  EXPECT_NEAR(dirs.back().dir.x, -1.0f, 1e-5f);
  // The thumb at -260 is 20 left of the ring's new centre at -240, and 20 / 40 gives -0.5, while
  // the direction sent is a full -1.
  EXPECT_NEAR(stick->Coordinates().x, -0.5f, 1e-5f);

  Input::InjectTouch(1, TouchPhase::Ended, At({600, -200}));
  Input::InjectTouch(0, TouchPhase::Ended, At({-260, 100}));
  Frame();
  EXPECT_NEAR(ringAt().x, -660, 1e-3f) << "back to its place when the thumb lifts";
  EXPECT_NEAR(ringAt().y, -240, 1e-3f);

  o.stickMode = StickMode::Fixed;
  GameOptions::Set(o);
  EXPECT_FALSE(areaGo->activeSelf()) << "no landing area for a fixed stick";
  Prefs::DeleteAll();
}

TEST_F(StreetInput, ASecondQuickPushOfTheStickToTheSameSideIsADoubleTap) {
  GameObject* area = Box("Joystick", canvas, Vector2(0.0f), Vector2(300.0f));
  GameObject* knob = Box("Knob", area, Vector2(0.0f), Vector2(80.0f));
  knob->GetComponent<Image>()->raycastTarget = false;
  area->AddComponent<UIJoystick>()->handle = Ref<RectTransform>(RectTransform::Find(knob));
  Frame();
  // The gaps lie well to either side of the tap window: the test of DetectDoubleTap below accepts
  // 10 frames and refuses 20, so 6 is quick and 30 is slow.
  struct Case {
    const char* what;
    float firstX, secondX;  // canvas units from the centre
    int framesBetween;      // from the first release to the second touch
    bool run;
  } cases[] = {{"quick, same side", 100, 100, 6, true},
               {"too slow", 100, 100, 30, false},
               {"the other side", -100, 100, 6, false},
               {"quick to the left", -100, -100, 6, true}};
  for (const Case& c : cases) {
    // Forgets the previous case's last push, or the first push here could pair with it and already
    // count as a double tap.
    hub->lastInputAction.clear();
    Input::InjectTouch(0, TouchPhase::Began, At({c.firstX, 0}));
    Frame();
    ASSERT_FALSE(dirs.empty());
    EXPECT_FALSE(dirs.back().doubleTap) << c.what << ": the first push walks";
    Input::InjectTouch(0, TouchPhase::Ended, At({c.firstX, 0}));
    for (int i = 0; i < c.framesBetween; ++i) Frame();
    Input::InjectTouch(0, TouchPhase::Began, At({c.secondX, 0}));
    Frame();
    EXPECT_EQ(dirs.back().doubleTap, c.run) << c.what;
    // Moves up by 30 at the same x: a change of angle on the same side must neither end a run nor
    // start one.
    Input::InjectTouch(0, TouchPhase::Moved, At({c.secondX, 30}));
    Frame();
    EXPECT_EQ(dirs.back().doubleTap, c.run) << c.what << ": the run lasts while the stick stays on its side";
    Input::InjectTouch(0, TouchPhase::Ended, At({c.secondX, 30}));
    // A few frames let the returning stick send its zeros, which carry no double tap.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(dirs.back().doubleTap) << c.what << ": released";
    // Half a second of rest closes this case's tap window before the next one starts.
    for (int i = 0; i < 30; ++i) Frame();
  }
}

TEST_F(StreetInput, ButtonsSendTheirActionsAndDefendIsLatched) {
  GameObject* punch = Box("Punch", canvas, Vector2(-300, 0), Vector2(150.0f));
  auto* pb = punch->AddComponent<UIButton>();
  // Only a press action is set, so lifting this finger adds nothing to the recorded events; the
  // final count of three depends on it.
  pb->actionDown = "Punch";
  GameObject* defend = Box("Defend", canvas, Vector2(300, 0), Vector2(150.0f));
  auto* db = defend->AddComponent<UIButton>();
  db->actionDown = db->actionUp = "Defend";
  GameObject* dead = Box("Dead", canvas, Vector2(0, 300), Vector2(150.0f));
  dead->AddComponent<UIButton>();  // no actions: sends nothing
  Frame();

  Input::InjectTouch(0, TouchPhase::Began, At({-300, 0}));
  Input::InjectTouch(1, TouchPhase::Began, At({300, 0}));
  Input::InjectTouch(2, TouchPhase::Began, At({0, 300}));
  Frame();
  EXPECT_TRUE(InputManager::defendKeyDown);
  Input::InjectTouch(0, TouchPhase::Ended, At({-300, 0}));
  Frame();
  EXPECT_TRUE(InputManager::defendKeyDown) << "a Punch leaves the latch alone";
  Input::InjectTouch(1, TouchPhase::Ended, At({300, 0}));
  Input::InjectTouch(2, TouchPhase::Ended, At({0, 300}));
  Frame();
  EXPECT_FALSE(InputManager::defendKeyDown);
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].action, "Punch");
  EXPECT_EQ(actions[0].state, BUTTONSTATE::PRESS);
  EXPECT_EQ(actions[1].action, "Defend");
  EXPECT_EQ(actions[1].state, BUTTONSTATE::PRESS);
  EXPECT_EQ(actions[2].action, "Defend");
  EXPECT_EQ(actions[2].state, BUTTONSTATE::RELEASE);
  // Calls the hub directly, since no button here sends HOLD. The PRESS sets the latch first, so
  // that the HOLD has something to clear.
  hub->OnTouchScreenInputEvent("Defend", BUTTONSTATE::PRESS);
  hub->OnTouchScreenInputEvent("Defend", BUTTONSTATE::HOLD);
  EXPECT_FALSE(InputManager::defendKeyDown) << "any state but PRESS clears it";
}

TEST_F(StreetInput, DoubleTapNeedsTheSameActionInsideTheWindow) {
  struct Case {
    const char* first;
    const char* second;
    int framesBetween;
    bool expected;
  } cases[] = {{"Punch", "Punch", 10, true}, {"Punch", "Kick", 10, false}, {"Punch", "Punch", 20, false}};
  for (auto& c : cases) {
    // An empty last action and a time of -100 s leave no earlier input that the first call could
    // pair with. That first call then becomes the tap the second is compared to.
    hub->lastInputAction.clear();
    hub->lastInputTime = -100.0f;
    EXPECT_FALSE(hub->DetectDoubleTap(c.first));
    // 10 frames are about 0.17 s and 20 about 0.33 s, so the window ends somewhere between the
    // two.
    for (int i = 0; i < c.framesBetween; ++i) Frame();
    EXPECT_EQ(hub->DetectDoubleTap(c.second), c.expected) << c.first << " " << c.second << " " << c.framesBetween;
  }
}

TEST_F(StreetInput, TheHistoryStripShowsNewestFirstKeepsTwentyAndFadesEachOut) {
  // A content folder with one icon.
  std::string root = ::testing::TempDir() + "/strip-content";
  std::filesystem::create_directories(root + "/resources/Icons");
  unsigned char px[4 * 4 * 4];
  std::fill(std::begin(px), std::end(px), 255);
  // 4 x 4 pixels of 4 bytes, all 255, make an opaque white image; the final 16 is the number of
  // bytes per row, 4 x 4.
  ASSERT_TRUE(stbi_write_png((root + "/resources/Icons/IconPunch.png").c_str(), 4, 4, 4, px, 16));
  Content::SetRoot(root);
  // Cleared together with the change of root, so that icons are looked up in the new folder and
  // not taken from what earlier tests loaded.
  Assets::Clear();
  GameObject* strip = Box("Strip", canvas, Vector2(0, 400), Vector2(1000, 80));
  auto* list = strip->AddComponent<UIInputList>();
  Frame();
  hub->OnTouchScreenInputEvent("Kick", BUTTONSTATE::PRESS);  // no icon for it: nothing shown
  EXPECT_EQ(strip->transform()->childCount(), 0);
  for (int i = 0; i < 20; ++i) {
    hub->OnTouchScreenInputEvent("Punch", BUTTONSTATE::PRESS);
    // A new icon goes in as child 0, so renaming it there marks its age, with icon0 the oldest.
    // The 20 presses take about 0.33 s, less than the 0.5 s an icon stays before it fades, so none
    // expires meanwhile.
    strip->transform()->GetChild(0)->gameObject()->name = "icon" + std::to_string(i);
    Frame();
  }
  EXPECT_EQ(strip->transform()->childCount(), list->maxIconCount);
  // The 21st icon keeps its own name, Punch, and pushes out icon0, which leaves icon1 in the last
  // place.
  hub->OnTouchScreenInputEvent("Punch", BUTTONSTATE::PRESS);
  EXPECT_EQ(strip->transform()->GetChild(0)->gameObject()->name, "Punch") << "newest first";
  Frame();
  EXPECT_EQ(strip->transform()->childCount(), 20) << "the oldest beyond the limit went";
  EXPECT_EQ(strip->transform()->GetChild(19)->gameObject()->name, "icon1");
  hub->OnTouchScreenInputEvent("Punch", BUTTONSTATE::RELEASE);  // only presses show icons
  Frame();
  EXPECT_EQ(strip->transform()->GetChild(0)->gameObject()->name, "Punch");
  // A Ref reads as false once its object is destroyed, so it can still be asked after the fade,
  // where a raw pointer could dangle.
  Ref<GameObject> newest(strip->transform()->GetChild(0)->gameObject());
  // 0.5 s and 2 s make 150 frames. The icon must still exist after these 149 and be gone 4 frames
  // later, which leaves a little slack for rounding.
  for (int i = 0; i < 149; ++i) Frame();
  EXPECT_TRUE(newest) << "an icon lives 0.5 s plus its 2 s fade";
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(newest && newest->activeInHierarchy()) << "faded out and gone from the strip";
  // Two outcomes pass: a destroyed icon, or an inactive one that has left the strip.
  EXPECT_NE(newest ? newest->transform()->parent() : nullptr, strip->transform());
}

}  // namespace

namespace {
// Levels started on their own create the shared objects from these resources.
TEST(StreetResources, EveryNamedResourceLoads) {
  Engine::Reset();
  Assets::Clear();
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  // Capturing starts before the loads, so an error logged while loading, instantiating or running
  // the first frame counts at the end.
  LogCapture cap;
  for (const char* name : {"InputManager", "UI", "GameCamera", "AudioPlayer", "HitEffect"}) {
    GameObject* t = Resources::LoadPrefab(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_NE(Instantiate(t), nullptr) << name;
  }
  EXPECT_TRUE(Resources::LoadAsset("GameSettings")) << "GameSettings";
  EXPECT_TRUE(Resources::LoadAsset("EnemyNames")) << "EnemyNames";
  for (const char* action : {"Punch", "Kick", "Jump", "Defend", "Run"})
    EXPECT_TRUE(Resources::Load<Texture2D>(std::string("Icons/Icon") + action)) << action;
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
}
}  // namespace

#include "engine/anim/Animator.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

namespace {
// The humanoid mannequin: every bone a body, every joint to its parent bone; a ragdoll can take over.
TEST(MannequinPrefab, BonesCarryBodiesAndJointsAndFallWhenReleased) {
  Engine::Reset();
  Assets::Clear();
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  std::string error;
  GameObject* t = Assets::LoadPrefab("prefabs/Mannequin.json", error);
  ASSERT_NE(t, nullptr) << error;
  LogCapture cap;
  GameObject::Create("Floor")->transform()->SetPosition({0, -0.5f, 0});
  GameObject* m = Instantiate(t, Vector3(0), Quat::identity());
  std::vector<Rigidbody*> bodies;
  std::vector<CharacterJoint*> joints;
  m->GetComponentsInChildren(bodies);
  m->GetComponentsInChildren(joints);
  // The bones form a tree, so 14 bodies need 13 joints: the root body has no parent to be joined
  // to.
  EXPECT_EQ(joints.size(), 13u);
  EXPECT_EQ(bodies.size(), 14u);
  for (auto* j : joints) EXPECT_TRUE(j->connectedBody()) << j->gameObject()->name;
  // Half a second of animation comes first, so that the height is measured from the animated pose
  // and not from the authored one.
  for (int i = 0; i < 30; ++i) Engine::Frame(1.0f / 60.0f);
  Transform* hips = m->transform()->FindDeep("Hips");
  float standing = hips->position().y;
  // The Animator goes first: left enabled, it would go on posing the bones against the physics.
  // Gravity does not move kinematic bodies, so they fall only once that flag is cleared.
  m->GetComponent<Animator>()->SetEnabled(false);  // the ragdoll takes over from the animation
  for (auto* b : bodies) b->SetIsKinematic(false);
  for (int i = 0; i < 60; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_LT(hips->position().y, standing - 0.2f) << "released, the body falls";
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
}
}  // namespace
