// Pointers through the real touch and mouse paths: which object gets each event, per finger.
#include "UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using namespace ui_testing;
using Log = std::vector<std::string>;

namespace {

using EventSystemTest = UITest;

TEST_F(EventSystemTest, TwoFingersPressingTwoButtonsEachGetTheirDownAndUp) {
  GameObject* a = MakeBoxAt("A", canvas, {-400, 0});
  GameObject* b = MakeBoxAt("B", canvas, {400, 0});
  a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  int clicksA = 0, clicksB = 0;
  a->AddComponent<Button>()->onClick.AddListener([&] { ++clicksA; });
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicksB; });

  Touch(0, TouchPhase::Began, PointOf(a));
  Touch(1, TouchPhase::Began, PointOf(b));
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"A.down:0", "B.down:1"}));
  Frame();  // both held
  EXPECT_EQ(TakeLog(), Log{});
  Touch(1, TouchPhase::Ended, PointOf(b));
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"B.up:1", "B.click:1"}));
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 0);
  Touch(0, TouchPhase::Ended, PointOf(a));
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"A.up:0", "A.click:0"}));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, ADragStaysWithItsFingerAndItsObject) {
  GameObject* stick = MakeBoxAt("Stick", canvas, {-600, -200}, {300, 300});
  GameObject* button = MakeBoxAt("Button", canvas, {0, -200}, {200, 200});
  stick->AddComponent<Probe>();
  button->AddComponent<Probe>();
  Vector2 s = PointOf(stick), b = PointOf(button);

  Touch(0, TouchPhase::Began, s);
  Frame();
  Touch(0, TouchPhase::Moved, s + Vector2(5, 0));  // under the drag threshold
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"Stick.down:0"}));
  Touch(0, TouchPhase::Moved, s + Vector2(60, 0));
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"Stick.beginDrag:0", "Stick.drag:0"}));
  // A second finger taps the button while the first keeps dragging.
  Touch(1, TouchPhase::Began, b);
  Touch(0, TouchPhase::Moved, s + Vector2(80, 0));
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"Stick.drag:0", "Button.down:1"}));
  Touch(1, TouchPhase::Ended, b);
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"Button.up:1", "Button.click:1"}));
  // The first finger slides over the button: the drag is still the stick's.
  Touch(0, TouchPhase::Moved, b);
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"Stick.drag:0"}));
  Frame();  // resting: no drag events
  EXPECT_EQ(TakeLog(), Log{});
  Touch(0, TouchPhase::Ended, b);
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"Stick.up:0", "Stick.endDrag:0"}));  // no click: it ended elsewhere
}

TEST_F(EventSystemTest, TheUpGoesToThePressedObjectAndAClickNeedsTheSameObject) {
  GameObject* a = MakeBoxAt("A", canvas, {-300, 0});
  GameObject* b = MakeBoxAt("B", canvas, {300, 0});
  a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  Touch(0, TouchPhase::Began, PointOf(a));
  Frame();
  Touch(0, TouchPhase::Moved, PointOf(b));
  Frame();
  Touch(0, TouchPhase::Ended, PointOf(b));
  Frame();
  // The probe also drags; what matters: A gets the up although the finger lifted over B, and
  // nobody gets a click.
  EXPECT_EQ(TakeLog(), (Log{"A.down:0", "A.beginDrag:0", "A.drag:0", "A.up:0", "A.endDrag:0"}));
}

TEST_F(EventSystemTest, ThePressGoesToTheTopmostTargetOrTheNearestParentWithAHandler) {
  GameObject* under = MakeBoxAt("Under", canvas, {0, 0}, {400, 400});
  GameObject* over = MakeBoxAt("Over", canvas, {0, 0}, {400, 400});  // later sibling: on top
  GameObject* label = MakeBoxAt("Label", over, {0, 0}, {100, 100});  // child without a handler
  under->AddComponent<Probe>();
  over->AddComponent<Probe>();
  Tap(label);
  EXPECT_EQ(TakeLog(), (Log{"Over.down:0", "Over.up:0", "Over.click:0"}));

  // A canvas with a higher sorting order is on top, whatever the order canvases were made in.
  GameObject* popup = MakeCanvas("Popup", 5);
  GameObject* dialog = MakeBoxAt("Dialog", popup, {0, 0}, {600, 600});
  dialog->AddComponent<Probe>();
  popup->GetComponent<Canvas>()->sortingOrder = -1;
  Tap(label);
  EXPECT_EQ(TakeLog(), (Log{"Over.down:0", "Over.up:0", "Over.click:0"}));
  popup->GetComponent<Canvas>()->sortingOrder = 5;
  Tap(label);
  EXPECT_EQ(TakeLog(), (Log{"Dialog.down:0", "Dialog.up:0", "Dialog.click:0"}));

  // A graphic that is not a raycast target lets the press through.
  dialog->GetComponent<Image>()->raycastTarget = false;
  Tap(label);
  EXPECT_EQ(TakeLog(), (Log{"Over.down:0", "Over.up:0", "Over.click:0"}));
}

TEST_F(EventSystemTest, ACanvasGroupThatDoesNotBlockRaycastsLetsTouchesThrough) {
  GameObject* button = MakeBoxAt("Button", canvas, {0, 0}, {200, 100});
  int clicks = 0;
  button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  GameObject* overlay = MakeBox("Overlay", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  MakeBoxAt("Arrow", overlay, {0, 0}, {300, 300});
  CanvasGroup* group = overlay->AddComponent<CanvasGroup>();

  Tap(button);
  EXPECT_EQ(clicks, 0);  // the overlay's graphics cover it
  group->blocksRaycasts = false;
  Tap(button);
  EXPECT_EQ(clicks, 1);
  // A group that only switches interaction off still blocks, and the button under its own
  // non-interactable group is not pressed.
  group->blocksRaycasts = true;
  group->interactable = false;
  Tap(button);
  EXPECT_EQ(clicks, 1);
  GameObject* frame = MakeBoxAt("Frame", canvas, {500, 0}, {300, 200});
  GameObject* inside = MakeBoxAt("Inside", frame, {0, 0}, {200, 100});
  int insideClicks = 0;
  inside->AddComponent<Button>()->onClick.AddListener([&] { ++insideClicks; });
  frame->AddComponent<CanvasGroup>()->interactable = false;
  Tap(inside);
  EXPECT_EQ(insideClicks, 0);
  frame->GetComponent<CanvasGroup>()->interactable = true;
  Tap(inside);
  EXPECT_EQ(insideClicks, 1);
}

TEST_F(EventSystemTest, AButtonTappedThroughItsScreenPointInvokesOnClickOnce) {
  GameObject* go = MakeBox("Play", canvas, {1, 0}, {1, 0}, {1, 0}, {-60, 60}, {320, 110});
  Button* button = go->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Vector2 p = PointOf(go);
  EXPECT_EQ(p, Vector2(1920 - 60 - 160, 1080 - 60 - 55));  // window pixels, origin top left
  Tap(go, 4);
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  Tap(go);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TheMouseIsPointerMinusOneAndHoverEntersAndExits) {
  GameObject* a = MakeBoxAt("A", canvas, {-300, 0});
  a->AddComponent<Probe>()->logHover = true;
  Frame();
  EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());  // no mouse event yet: no pointer
  Input::InjectMouseMove(PointOf(a));
  Frame();
  EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
  Input::InjectMouseButton(0, true);
  Frame();
  Input::InjectMouseButton(0, false);
  Frame();
  Input::InjectMouseMove(Vector2(5, 5));
  Frame();
  EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
  EXPECT_EQ(TakeLog(), (Log{"A.enter:-1", "A.down:-1", "A.up:-1", "A.click:-1", "A.exit:-1"}));
}

}  // namespace
