// The touch layout: the authored places mirrored for the left hand, a player's edits held to the
// screen (off screen, the top strip, each other), stored per layout and per screen aspect and
// used at the next start, and reset to the authored places.
#include "UITestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchLayout.h"

using namespace engine;
using namespace ui_testing;

namespace {

// Positions in these tests are canvas units from the lower left, and the expected numbers take the
// canvas to be 1920 by 1080 units.
class TouchLayoutTest : public UITest {
protected:
  void SetUp() override {
    UITest::SetUp();
    Debug::SetEcho(false);
    // Layouts are stored in Prefs and outlive a test's objects, so the store is emptied before and
    // after each test; a leftover one would move the controls away from the authored places
    // expected here.
    Prefs::DeleteAll();
  }
  void TearDown() override { Prefs::DeleteAll(); }
  /// Controls over the whole canvas: a stick area on the left half, a stick at 300,300 from
  /// the lower left and two 200-unit buttons anchored to the lower right.
  TouchLayout* MakeControls() {
    root = MakeBox("Controls", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The root stays inactive until the four boxes exist and the layout has its name, which is
    // part of the storage key, so activation finds them all in place.
    root->SetActive(false);
    MakeBox("StickArea", root, {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    MakeBox("Joystick", root, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {300, 300});
    MakeBox("Punch", root, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-400, 300}, {200, 200});
    MakeBox("Kick", root, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-160, 460}, {200, 200});
    auto* layout = root->AddComponent<TouchLayout>();
    layout->layoutName = "Test";
    root->SetActive(true);
    Frame();
    return layout;
  }
  // The name has to be one of the boxes built by MakeControls, since the index is passed on
  // unchecked.
  static Vector2 Centre(TouchLayout* l, const char* name) { return l->RectOf(l->IndexOf(name)).center(); }
  // Changes one flag in a copy of the current options, so the others keep their values. Callers
  // check positions straight after, with no frame between.
  static void SetLeftHanded(bool on) {
    PlayerOptions o = GameOptions::Get();
    o.leftHanded = on;
    GameOptions::Set(o);
  }
  GameObject* root = nullptr;
};

void ExpectAt(Vector2 got, Vector2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
}

// Mirroring turns x into 1920 - x: the stick goes from 300 to 1620, and punch from 1920 - 400 =
// 1520 to 400.
TEST_F(TouchLayoutTest, LeftHandedMirrorsEveryControlAtOnceAndBack) {
  TouchLayout* l = MakeControls();
  SetLeftHanded(true);
  ExpectAt(Centre(l, "Joystick"), {1620, 300}, "the stick on the right");
  ExpectAt(Centre(l, "Punch"), {400, 300}, "the buttons on the left");
  Rect area = l->RectOf(l->IndexOf("StickArea"));
  EXPECT_NEAR(area.xMin(), 960, 1e-2f) << "the stick's area is the right half";
  EXPECT_NEAR(area.xMax(), 1920, 1e-2f);
  SetLeftHanded(false);
  ExpectAt(Centre(l, "Joystick"), {300, 300}, "back on the left");
  ExpectAt(Centre(l, "Punch"), {1520, 300}, "back on the right");
}

TEST_F(TouchLayoutTest, PlacingAControlKeepsItOnScreenBelowTheTopStripAndOffTheOthers) {
  TouchLayout* l = MakeControls();
  int punch = l->IndexOf("Punch");
  struct Case {
    const char* what;
    Vector2 to;
    float scale;
    // Expected result of TryPlace: a target pushed back on screen still counts as placed, while
    // one overlapping another control does not.
    bool placed;
    Vector2 centre;  // where punch is afterwards
  };
  // The cases run in order on one layout, so a refused move leaves punch where the case before put
  // it, here 1000,784. With a half size of 100, the right edge limits its centre to 1920 - 100 =
  // 1820.
  const Case cases[] = {
      {"a free place", {1000, 500}, 1.0f, true, {1000, 500}},
      {"past the right edge: pushed back on", {2000, 700}, 1.0f, true, {1820, 700}},
      {"below the bottom", {1000, -50}, 1.0f, true, {1000, 100}},
      {"under the top strip: pushed below it", {1000, 1070}, 1.0f, true, {1000, 1080 - 196 - 100}},
      {"onto the kick button: refused", {1760, 460}, 1.0f, false, {1000, 784}},
      {"onto the stick: refused", {350, 320}, 1.0f, false, {1000, 784}},
      {"grown past the largest size", {1000, 500}, 9.0f, true, {1000, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(l->TryPlace(punch, c.to, c.scale), c.placed);
    ExpectAt(Centre(l, "Punch"), c.centre, c.what);
  }
  // Relies on the grown case being last: the requested scale of 9 is held to kMaxScale.
  EXPECT_NEAR(l->RectOf(punch).width, 200 * TouchLayout::kMaxScale, 1e-2f);
  EXPECT_FALSE(l->TryPlace(l->IndexOf("StickArea"), {500, 500}, 1.0f)) << "areas are not moved one by one";
}

TEST_F(TouchLayoutTest, AStoredLayoutIsUsedAtTheNextStartForItsAspectOnlyAndResetForgetsIt) {
  TouchLayout* l = MakeControls();
  ASSERT_TRUE(l->TryPlace(l->IndexOf("Punch"), {1000, 500}, 1.2f));
  l->SetOpacity(0.5f);
  l->Save();
  // The edited controls are gone before new ones are built, so the values checked next can only
  // come from what Save stored.
  World::Destroy(root);
  Frame();

  l = MakeControls();  // the next level start, same screen
  ExpectAt(Centre(l, "Punch"), {1000, 500}, "the moved button");
  // 200 units wide at the stored scale of 1.2.
  EXPECT_NEAR(l->RectOf(l->IndexOf("Punch")).width, 240, 1e-2f);
  EXPECT_FLOAT_EQ(l->opacity(), 0.5f);
  ExpectAt(Centre(l, "Kick"), {1760, 460}, "the others where authored");

  SetLeftHanded(true);
  // The stored centre is mirrored as well: 1920 - 1000 = 920.
  ExpectAt(Centre(l, "Punch"), {920, 500}, "an edited layout is mirrored for the left hand too");
  SetLeftHanded(false);

  Screen::SetSize(2340, 1080);  // a longer phone: its own layout, the authored one until edited
  Frame();
  // The canvas is no longer 1920 units wide here, so the expected place is measured from its
  // actual right edge, where punch is anchored.
  ExpectAt(Centre(l, "Punch"), {l->Bounds().width - 400, 300}, "another aspect");
  Screen::SetSize(1920, 1080);
  Frame();
  ExpectAt(Centre(l, "Punch"), {1000, 500}, "back on the first aspect");

  l->ResetToAuthored();
  ExpectAt(Centre(l, "Punch"), {1520, 300}, "reset");
  EXPECT_FLOAT_EQ(l->opacity(), 1.0f);
  EXPECT_FALSE(Prefs::HasKey(l->StoreKey()));
}

TEST_F(TouchLayoutTest, AStoredLayoutThatIsNotOneIsIgnoredWithAWarning) {
  LogCapture log;
  // Written before the controls exist, because the layout reads its store as it starts. The key is
  // the prefix, the layout's name and the current aspect, and must match the name MakeControls
  // gives.
  Prefs::SetString(std::string(GameOptions::kTouchLayoutKeyPrefix) + "Test." + TouchLayout::AspectKey(), "{oops");
  TouchLayout* l = MakeControls();
  ExpectAt(Centre(l, "Punch"), {1520, 300}, "authored");
  // Exactly one warning: repeating it on later frames would fail too.
  EXPECT_EQ(log.Count(LogLevel::Warning, "not a touch layout"), 1);
}

}  // namespace
