// Ads never cover the game: on every screen, at the common phone shapes, no control, HUD bar,
// coin balance or text lies under the top banner, the medium banner (where one can show) or
// the phone's unusable edges. Checked over the laid-out user interface, not over a picture.
#include <gtest/gtest.h>

#include "tests/shell/FreshGame.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/UiAdOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "shell/GameManager.h"
#include "shell/SplashScript.h"

using namespace engine;

namespace {

// A phone screen in pixels, held sideways, with the margins on each side that its notch, corners
// or home bar take away.
struct Shape {
  const char* name;
  int width, height;
  Screen::Insets insets;  // pixels
};
const Shape kShapes[] = {
    {"16:9", 1920, 1080, {}},
    {"19.5:9 with a notch and a home bar", 2340, 1080, {132, 0, 132, 63}},
    {"4:3 with rounded corners", 1440, 1080, {36, 36, 36, 36}},
};

// A rectangle in screen pixels with y growing upwards: (x0, y0) is the lower left corner and (x1,
// y1) the upper right.
struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const {
    // Two boxes must share more than half a pixel in both directions. If one ends at x = 100, a
    // neighbour starting at 99.8 is only touching it, while one starting at 99 overlaps.
    const float e = 0.5f;  // a shared edge is not an overlap
    return x0 < o.x1 - e && o.x0 < x1 - e && y0 < o.y1 - e && o.y0 < y1 - e;
  }
  std::string str() const {
    std::ostringstream s;
    s << "[" << x0 << "," << y0 << " .. " << x1 << "," << y1 << "]";
    return s.str();
  }
};

// Takes the smallest and largest coordinates, so the order of the corners does not matter and a
// rotated element gets the upright box around it.
Box BoxOf(const Vector2 c[4]) {
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (int i = 1; i < 4; ++i) {
    b.x0 = std::min(b.x0, c[i].x), b.y0 = std::min(b.y0, c[i].y);
    b.x1 = std::max(b.x1, c[i].x), b.y1 = std::max(b.y1, c[i].y);
  }
  return b;
}

std::string PathOf(const Transform* t) {
  std::string p;
  for (; t; t = t->parent()) p = "/" + t->gameObject()->name + p;
  return p;
}

// An object counts as being under itself, so a root's own graphic is checked along with its
// children's.
bool Under(const Transform* t, const GameObject* root) {
  for (; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// The object at a path, active or not.
GameObject* At(const std::string& path) {
  size_t slash = path.find('/');
  // Roots can share a name. One without the wanted child does not end the search, and the next
  // root of that name is tried.
  for (auto& o : World::objects()) {
    if (o->transform()->parent() || o->isTemplate() || o->name != path.substr(0, slash)) continue;
    if (slash == std::string::npos) return o.get();
    if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// A screen: how to bring it up, the trees whose graphics are checked, and whether the medium
// banner can show over it.
struct ScreenCase {
  const char* name;
  const char* scene;
  // Runs once the scene is loaded and has played a frame, so it may use GameManager::Instance and
  // look objects up by path.
  std::function<void()> arrange;
  // Each of these must be active in the scene, or the case fails; graphics outside them are not
  // checked.
  std::vector<const char*> roots;
  // Decides both whether the medium banner is drawn and how many banners the test expects to find.
  bool mediumBanner;
  const char* mode = "StreetFight";
};

// The two lists are treated differently: a missing object to hide is ignored, a missing object to
// show is a failure. Hiding comes first, so a path named in both lists ends up shown.
void Only(std::initializer_list<const char*> on, std::initializer_list<const char*> off) {
  for (const char* p : off)
    if (GameObject* g = At(p)) g->SetActive(false);
  for (const char* p : on) {
    GameObject* g = At(p);
    ASSERT_TRUE(g) << p;
    g->SetActive(true);
  }
}

const char* kMenuPanels[] = {"MenuUI/MainMenuPanel", "MenuUI/ModeSelectionPanel", "MenuUI/FighterSelection",
                             "MenuUI/LevelSelectionPanel", "MenuUI/ExitPanel", "MenuUI/LoadingPanel",
                             "MenuUI/AdLoadingPanel"};
// Leaves one panel of the list active and hides the others. The comparison goes through
// std::string because comparing two char pointers would compare addresses, not text. A name that
// is not in the list hides them all, and the root check in the test then reports it.
void MenuPanel(const char* on) {
  for (const char* p : kMenuPanels)
    if (GameObject* g = At(p)) g->SetActive(std::string(p) == on);
}

// The medium banner is off for the splash screens and for both modes in play, and on for menus,
// pause, end and loading screens. Where a coin balance shows, its box is listed as a second root,
// because it lies beside the panel and not inside it.
const ScreenCase kScreens[] = {
    {"privacy notice", "Splash", [] { Only({"SplashUI/PrivacyPanel"}, {"SplashUI/SplashPanel"}); },
     {"SplashUI/PrivacyPanel"}, false},
    {"splash", "Splash", [] { Only({"SplashUI/SplashPanel"}, {"SplashUI/PrivacyPanel"}); }, {"SplashUI/SplashPanel"}, false},
    {"menu", "MainMenu", [] { MenuPanel("MenuUI/MainMenuPanel"); }, {"MenuUI/MainMenuPanel", "MenuUI/CoinBox"}, true},
    {"mode selection", "MainMenu", [] { MenuPanel("MenuUI/ModeSelectionPanel"); },
     {"MenuUI/ModeSelectionPanel", "MenuUI/CoinBox"}, true},
    {"fighter selection", "MainMenu", [] { MenuPanel("MenuUI/FighterSelection"); },
     {"MenuUI/FighterSelection", "MenuUI/CoinBox"}, true},
    {"level selection", "MainMenu", [] { MenuPanel("MenuUI/LevelSelectionPanel"); },
     {"MenuUI/LevelSelectionPanel", "MenuUI/CoinBox"}, true},
    {"quit question", "MainMenu", [] { MenuPanel("MenuUI/ExitPanel"); }, {"MenuUI/ExitPanel", "MenuUI/CoinBox"}, true},
    {"menu loading", "MainMenu", [] { MenuPanel("MenuUI/LoadingPanel"); }, {"MenuUI/LoadingPanel"}, true},
    {"menu ad pacing", "MainMenu", [] { MenuPanel("MenuUI/AdLoadingPanel"); }, {"MenuUI/AdLoadingPanel"}, true},
    {"street fight", "GamePlay", [] {}, {"UI/BeatEmUpControls", "BeatEmUpMode/Level0/HUD", "UI(Clone)/HelpText"}, false},
    {"pause", "GamePlay", [] { GameManager::Instance->OnTapPause(true); }, {"UI/PausePanel", "BeatEmUpMode/Level0/HUD"},
     true},
    {"level complete", "GamePlay", [] { GameManager::Instance->OnLevelComplete(); }, {"UI/CompletePanel"}, true},
    {"level failed", "GamePlay", [] { GameManager::Instance->OnLevelFailed(); }, {"UI/FailPanel"}, true},
    {"gameplay ad pacing", "GamePlay", [] { Only({"UI/AdLoadingPanel"}, {}); }, {"UI/AdLoadingPanel"}, true},
    {"gameplay loading", "GamePlay", [] { Only({"UI/LoadingPanel"}, {}); }, {"UI/LoadingPanel"}, true},
    {"open mode", "GamePlay", [] {}, {"OpenMode/OpenModeUI/OpenModeControl"}, false, "OpenMode"},
};

class Layout : public ::testing::Test {
protected:
  // The preferences are written after StartFreshGame, which empties the store.
  void SetUp() override {
    Debug::SetEcho(false);
    StartFreshGame();
    Prefs::SetString("SelectedMode", "StreetFight");
    Prefs::SetInt("PrivacyAccepted", 0);
  }
  // The screen size and insets are static and StartFreshGame does not touch them, so the last
  // shape would otherwise stay set for later tests.
  void TearDown() override {
    Screen::SetSize(1920, 1080);
    Screen::safeInsets = {};
  }
};

// Every phone shape is combined with every screen. For each pair the test collects the areas to
// keep free, the unusable edges and the drawn banners, and then compares each graphic of the
// screen with all of them.
TEST_F(Layout, NothingTheGameShowsLiesUnderABannerOrOutsideTheSafeArea) {
  for (const Shape& shape : kShapes) {
    for (const ScreenCase& sc : kScreens) {
      SCOPED_TRACE(std::string(shape.name) + ", " + sc.name);
      // Called by hand because the framework runs it only once per test, while every pair needs a
      // fresh game. It also resets the mode to StreetFight, so the case's own mode has to be
      // stored after it and before the scene loads.
      SetUp();
      Screen::SetSize(shape.width, shape.height);
      Screen::safeInsets = shape.insets;
      Prefs::SetString("SelectedMode", sc.mode);
      std::string error;
      ASSERT_TRUE(SceneManager::LoadSceneNow(sc.scene, error)) << error;
      Engine::Frame(1.0f / 60.0f);
      sc.arrange();
      // The banners as the ad overlay draws them.
      UiAdOverlay overlay;
      BannerState small{1, "unit/banner", AdSize::AnchoredAdaptive(AdSize::FullWidth).ResolvedFor(960), AdPosition::Top,
                        true, false};
      // Handed to the overlay on every screen, with the screen's flag where the small banner has
      // `true`. With the flag off, the count further down expects only the small banner to be
      // drawn.
      BannerState medium{2, "unit/mrec", AdSize::MediumRectangle(), AdPosition::BottomLeft, sc.mediumBanner, false};
      overlay.BannerChanged(small);
      overlay.BannerChanged(medium);
      overlay.Tick(0.0f);
      for (int i = 0; i < 3; ++i) Engine::Frame(1.0f / 60.0f);
      // The corners read below come from this layout, so it runs after the last frame, once the
      // screen and the banners are both up.
      UI::Layout();

      std::vector<std::pair<std::string, Box>> keepOut;
      const float W = float(shape.width), H = float(shape.height);
      const Screen::Insets& in = shape.insets;
      // Each inset becomes a strip along the full length of its side, and a side without one adds
      // nothing. On the 1440 by 1080 shape with 36 pixels all round, the right strip runs from x =
      // 1404 to 1440 and the top one from y = 1044 to 1080.
      if (in.left > 0) keepOut.push_back({"the left edge", {0, 0, in.left, H}});
      if (in.right > 0) keepOut.push_back({"the right edge", {W - in.right, 0, W, H}});
      if (in.top > 0) keepOut.push_back({"the top edge", {0, H - in.top, W, H}});
      if (in.bottom > 0) keepOut.push_back({"the bottom edge", {0, 0, W, in.bottom}});
      std::vector<GameObject*> roots;
      for (const char* r : sc.roots) {
        GameObject* g = At(r);
        EXPECT_TRUE(g && g->activeInHierarchy()) << r << " is not on screen";
        if (g) roots.push_back(g);
      }
      GameObject* ads = overlay.root();
      int banners = 0;
      for (const UIElement& e : UI::elements()) {
        // Banners are recognised by their object name within the overlay's own tree, so an object
        // called "Banner" in the game's interface is not mistaken for one.
        if (!Under(e.rect->transform(), ads) || e.rect->gameObject()->name != "Banner") continue;
        // The second banner found is called the medium one, which relies on the order in which
        // they were handed over. Only the failure text depends on it.
        keepOut.push_back({sc.mediumBanner && banners == 1 ? "the medium banner" : "a banner", BoxOf(e.corners)});
        ++banners;
      }
      // Without this count, a banner that was not drawn would leave its area unguarded and the
      // test would pass for the wrong reason.
      EXPECT_EQ(banners, sc.mediumBanner ? 2 : 1);

      int checked = 0;
      for (const UIElement& e : UI::elements()) {
        const Transform* t = e.rect->transform();
        bool mine = false;
        for (GameObject* r : roots) mine |= Under(t, r);
        if (!mine) continue;
        Box b = BoxOf(e.corners);
        // Anything covering at least 40% of the screen is taken for a background, which may lie
        // under a banner. At 1920 by 1080 the limit is 829,440 square pixels: a 960 by 800 box is
        // checked, a 1920 by 540 one is skipped.
        if ((b.x1 - b.x0) * (b.y1 - b.y0) >= 0.4f * W * H) continue;  // a panel's backdrop
        ++checked;
        for (auto& [what, k] : keepOut)
          if (b.Overlaps(k)) ADD_FAILURE() << PathOf(t) << " " << b.str() << " lies under " << what << " " << k.str();
      }
      // Guards against a pass in which no graphic was compared at all, for example when the roots
      // hold nothing but backdrops.
      EXPECT_GT(checked, 0);
    }
  }
}

}  // namespace

namespace {

// Where the graphics under `root` fall in the draw order: first and last index, or -1.
std::pair<int, int> DrawSpan(const GameObject* root) {
  int first = -1, last = -1;
  const auto& els = UI::elements();
  for (int i = 0; i < int(els.size()); ++i)
    if (Under(els[size_t(i)].rect->transform(), root)) {
      if (first < 0) first = i;
      last = i;
    }
  return {first, last};
}

// Brings up every layer at once, which the game need not do, so that their places can be compared
// within a single layout.
TEST_F(Layout, OverlaysDrawInAFixedOrderWithFullScreenAdsOpaqueOnTop) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
  Engine::Frame(1.0f / 60.0f);
  GameManager::Instance->OnTapPause(true);
  At("UI/AdLoadingPanel")->SetActive(true);  // the pause panel's interstitial pacing
  At("UI/LoadingPanel")->SetActive(true);
  UiAdOverlay overlay;
  overlay.BannerChanged({1, "unit/banner", AdSize::AnchoredAdaptive(AdSize::FullWidth).ResolvedFor(960), AdPosition::Top,
                         true, false});
  overlay.OpenFullScreen(FullScreenAdState{});
  Engine::Frame(1.0f / 60.0f);
  UI::Layout();

  // Back to front: the HUD, the panels, the loading overlay, the pacing overlay, banners, the ad.
  const char* order[] = {"BeatEmUpMode/Level0/HUD", "UI/PausePanel", "UI/LoadingPanel", "UI/AdLoadingPanel",
                         "AdOverlay/Banners", "AdOverlay/FullScreen"};
  // Starting at -1 lets the first layer pass whatever index it begins at.
  std::pair<int, int> prev{-1, -1};
  const char* prevName = "";
  for (const char* name : order) {
    GameObject* g = At(name);
    ASSERT_TRUE(g) << name;
    auto span = DrawSpan(g);
    ASSERT_GE(span.first, 0) << name << " draws nothing";
    // The whole span must lie above the previous one, not just its first graphic. After {0, 9}, a
    // span of {10, 14} passes and {8, 14} fails, because part of it would be drawn behind the
    // layer below.
    EXPECT_GT(span.first, prev.second) << name << " must draw above " << prevName;
    prev = span;
    prevName = name;
  }
  // The full-screen ad covers the whole screen with an opaque backdrop: nothing shows through.
  const UIElement& backdrop = UI::elements()[size_t(DrawSpan(At("AdOverlay/FullScreen")).first)];
  Box b = BoxOf(backdrop.corners);
  // The backdrop may reach past the screen but must not stop short of any side.
  EXPECT_LE(b.x0, 0.0f);
  EXPECT_LE(b.y0, 0.0f);
  EXPECT_GE(b.x1, float(Screen::width));
  EXPECT_GE(b.y1, float(Screen::height));
  EXPECT_FLOAT_EQ(backdrop.graphic->color.a, 1.0f);
}

}  // namespace
