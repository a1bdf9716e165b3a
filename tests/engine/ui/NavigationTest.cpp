// Selectable neighbours by geometry and by name, and moving the selection with keys and pad.
#include <map>

#include "UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace ui_testing;

namespace {

// Every test gets a fresh grid, whose neighbours are known from the names alone, and looks buttons
// up by those names.
class NavigationTest : public UITest {
protected:
  // A 3 x 3 grid of buttons named by row (T, M, B) and column (L, C, R), 150 units apart.
  void SetUp() override {
    // Must come first: the boxes below are parented to the canvas that the base fixture provides.
    UITest::SetUp();
    const char* rows = "TMB";
    const char* cols = "LCR";
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        // Braces build a string from the two characters, such as "TL". Parentheses would select
        // the constructor taking a count and a character.
        std::string name{rows[r], cols[c]};
        // y points up, so row 0 is the highest: TL lands at (-150, 150) and MC at the origin.
        GameObject* go = MakeBoxAt(name.c_str(), canvas, {float(c - 1) * 150.0f, float(1 - r) * 150.0f});
        grid[name] = go->AddComponent<Button>();
      }
    Frame();
  }
  std::string NameOf(const Selectable* s) const { return s ? s->gameObject()->name : "none"; }
  // Indexing with a name that is not in the grid inserts a null button, so tests must use the nine
  // names exactly.
  std::map<std::string, Button*> grid;
};

// The corner rows also show that the search does not wrap around: TL has nothing above it or to
// its left.
TEST_F(NavigationTest, AutomaticNavigationPicksTheNeighbourInEachDirection) {
  struct Case {
    const char* from;
    const char *up, *down, *left, *right;
  } cases[] = {
      {"MC", "TC", "BC", "ML", "MR"},
      {"TL", "none", "ML", "none", "TC"},
      {"BR", "MR", "none", "BC", "none"},
      {"TC", "none", "MC", "TL", "TR"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    Selectable* s = grid[k.from];
    EXPECT_EQ(NameOf(s->FindSelectableOnUp()), k.up);
    EXPECT_EQ(NameOf(s->FindSelectableOnDown()), k.down);
    EXPECT_EQ(NameOf(s->FindSelectableOnLeft()), k.left);
    EXPECT_EQ(NameOf(s->FindSelectableOnRight()), k.right);
  }
}

TEST_F(NavigationTest, ModesLimitOrNameTheNeighbours) {
  Selectable* mc = grid["MC"];
  mc->navigation.mode = NavigationMode::Horizontal;
  // TC is right above, so only the mode can rule it out.
  EXPECT_EQ(NameOf(mc->FindSelectableOnUp()), "none");
  EXPECT_EQ(NameOf(mc->FindSelectableOnRight()), "MR");
  mc->navigation.mode = NavigationMode::Vertical;
  EXPECT_EQ(NameOf(mc->FindSelectableOnRight()), "none");
  EXPECT_EQ(NameOf(mc->FindSelectableOnDown()), "BC");
  mc->navigation.mode = NavigationMode::Explicit;
  // BR lies below and to the right, so geometry could not produce it as the upward neighbour.
  mc->navigation.selectOnUp = grid["BR"];
  EXPECT_EQ(NameOf(mc->FindSelectableOnUp()), "BR");
  EXPECT_EQ(NameOf(mc->FindSelectableOnDown()), "none");  // explicit and not set
  // Neighbours that cannot be selected are passed over.
  mc->navigation.mode = NavigationMode::Automatic;
  // Each button of the right column drops out for a different reason: mode, interactability,
  // inactive object. Nothing is then left to the right of MC.
  grid["MR"]->navigation.mode = NavigationMode::None;
  grid["TR"]->interactable = false;
  grid["BR"]->gameObject()->SetActive(false);
  EXPECT_EQ(NameOf(mc->FindSelectableOnRight()), "none");
  grid["TR"]->interactable = true;
  // TR is 45 degrees off the direct line, yet it is taken once nothing nearer to that line
  // qualifies.
  EXPECT_EQ(NameOf(mc->FindSelectableOnRight()), "TR");
}

TEST_F(NavigationTest, KeysAndThePadMoveTheSelectionAndSubmitClicksIt) {
  EventSystem& es = EventSystem::current();
  int clicks = 0;
  grid["TR"]->onClick.AddListener([&] { ++clicks; });
  grid["MC"]->Select();
  EXPECT_EQ(es.currentSelectedGameObject(), grid["MC"]->gameObject());
  EXPECT_EQ(grid["MC"]->currentSelectionState(), SelectionState::Selected);

  Input::InjectKey(KeyCode::RightArrow, true);
  Frame();
  // Releasing right after the frame keeps the key down for one frame, so it makes a single move.
  Input::InjectKey(KeyCode::RightArrow, false);
  EXPECT_EQ(es.currentSelectedGameObject()->name, "MR");
  EXPECT_EQ(grid["MC"]->currentSelectionState(), SelectionState::Normal);
  // Ten frames are about 0.17 s at 60 frames a second, longer than the 0.1 s between repeats.
  for (int i = 0; i < 10; ++i) Frame();  // moves are paced: let the repeat interval pass
  Input::InjectPadAxis("D-Pad Vertical", 1.0f);
  Frame();
  Input::InjectPadAxis("D-Pad Vertical", 0.0f);
  EXPECT_EQ(es.currentSelectedGameObject()->name, "TR");
  Input::InjectKey(KeyCode::Return, true);
  Frame();
  Input::InjectKey(KeyCode::Return, false);
  EXPECT_EQ(clicks, 1);
  Input::InjectPadButton("A", true);
  Frame();
  Input::InjectPadButton("A", false);
  // The extra frame handles the release too, so the count below would reveal a second click from
  // it.
  Frame();
  EXPECT_EQ(clicks, 2);
}

// The key stays down for all 60 frames. Moves fall near frames 0, 30, 36 and 42; after that R3 has
// no neighbour to its right, so the list stops growing.
TEST_F(NavigationTest, AHeldMoveRepeatsAfterTheDelayThenAtTheRepeatRate) {
  EventSystem& es = EventSystem::current();
  for (int i = 0; i < 4; ++i) {  // a row of four right of Start, 150 apart
    GameObject* go = MakeBoxAt(("R" + std::to_string(i)).c_str(), canvas, {300.0f + float(i) * 150.0f, -400.0f});
    go->AddComponent<Button>();
  }
  GameObject* start = MakeBoxAt("Start", canvas, {150.0f, -400.0f});
  start->AddComponent<Button>()->Select();
  Input::InjectKey(KeyCode::D, true);
  std::vector<std::string> seen;
  std::vector<int> at;  // frame of each change
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    std::string name = es.currentSelectedGameObject()->name;
    // Start never appears in the list, because the first move happens within frame 0, before the
    // name is read.
    if (seen.empty() || seen.back() != name) {
      seen.push_back(name);
      at.push_back(frame);
    }
  }
  // First move at once, the next after 0.5 s (30 frames), then one every 0.1 s (6 frames).
  ASSERT_EQ(seen, (std::vector<std::string>{"R0", "R1", "R2", "R3"}));
  EXPECT_EQ(at[0], 0);
  // One frame of slack allows for rounding when frame times are added up.
  EXPECT_NEAR(at[1] - at[0], 30, 1);
  EXPECT_NEAR(at[2] - at[1], 6, 1);
  EXPECT_NEAR(at[3] - at[2], 6, 1);
}

// The slider sits below the grid, straight under BC, which makes BC its upward neighbour.
TEST_F(NavigationTest, ASliderTakesMovesAlongItsAxisAsValueSteps) {
  GameObject* go = MakeBoxAt("Volume", canvas, {0, -400}, {400, 40});
  Slider* s = go->AddComponent<Slider>();
  s->SetValue(0.5f);
  s->Select();
  Input::InjectKey(KeyCode::RightArrow, true);
  Frame();
  Input::InjectKey(KeyCode::RightArrow, false);
  // One press adds 0.1 on the default range, and the selection stays on the slider instead of
  // moving on.
  EXPECT_NEAR(s->value(), 0.6f, 1e-6f);
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), go);
  for (int i = 0; i < 10; ++i) Frame();
  Input::InjectKey(KeyCode::UpArrow, true);  // across its axis: navigation
  Frame();
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject()->name, "BC");
}

}  // namespace
