// Pad and keyboard players reach every button: on each screen of the menu and the level, the
// focus walk from where the focus starts, along the real navigation (up, down, left, right),
// reaches every interactable control of the screen and never slips to a screen below it.
#include <gtest/gtest.h>

#include "tests/shell/FreshGame.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/ConsentForm.h"
#include "engine/sdk/ConsentInformation.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/UiAdOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "shell/GameManager.h"
#include "shell/SettingsPanel.h"
#include "shell/TouchLayoutEditor.h"

using namespace engine;

namespace {

// Only root objects that are not templates are compared with the first part of the path; the rest
// is resolved by Find below that root. For "MenuUI/ExitPanel" the root is "MenuUI" and the child
// "ExitPanel". A root of the right name without that child is passed over, so a later one can
// still match. The result is null if none does.
GameObject* At(const std::string& path) {
  for (auto& o : World::objects()) {
    if (o->transform()->parent() || o->isTemplate()) continue;
    size_t slash = path.find('/');
    if (o->name != path.substr(0, slash)) continue;
    Transform* t = slash == std::string::npos ? o->transform() : o->transform()->Find(path.substr(slash + 1));
    if (t) return t->gameObject();
  }
  return nullptr;
}

// Built from the control upwards, putting each parent's name in front, so a failure message shows
// the full path from the root.
std::string PathOf(const Selectable* s) {
  std::string p = s->gameObject()->name;
  for (Transform* t = s->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

// The test uses the fields in a fixed order: `pref` is stored, `scene` loaded, `arrange` run,
// `panel` looked up, and `open` called with it. The last two fields have defaults, so most rows
// leave them out.
struct Screen {
  const char* scene;
  const char* panel;
  const char* pref;  // "SelectedMode" for the level
  std::function<void(GameObject*)> open;
  std::function<void()> arrange = nullptr;  // before the panel is looked for (the ad overlay: it shows first)
  int waitFrames = 0;                       // frames of play after `open` (a rewarded video's reward)
};

// Siblings are switched by name, and only those with "Panel" in it. The fighter selection has no
// such name, so the loop passes it by and the last line is what switches it on. The panel must
// have a parent.
void ShowAlone(GameObject* panel) {
  Transform* parent = panel->transform()->parent();
  for (int i = 0; i < parent->childCount(); ++i) {
    GameObject* sibling = parent->GetChild(i)->gameObject();
    if (sibling->name.find("Panel") != std::string::npos) sibling->SetActive(sibling == panel);
  }
  panel->SetActive(true);
}

class FocusWalk : public ::testing::TestWithParam<Screen> {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    StartFreshGame();
  }
  // The ad network and the preferences are static and outlive a test. An overlay installed by an
  // ad case, or a stored mode, must not reach the next one.
  void TearDown() override {
    AdNetwork::Reset();
    Prefs::DeleteAll();
  }
};

// The navigation is treated as a graph: starting from the first focused control, the walk follows
// the four directions until no new control turns up. It then reports two kinds of failure,
// controls of the panel that were not reached and links that lead out of the panel.
TEST_P(FocusWalk, ReachesEveryControlOfTheScreenAndNoOther) {
  const Screen& screen = GetParam();
  // Stored before the load, because the gameplay scene takes its mode from this preference when it
  // starts.
  Prefs::SetString("SelectedMode", screen.pref);
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow(screen.scene, error)) << error;
  for (int i = 0; i < 5; ++i) Engine::Frame(1.0f / 60.0f);
  if (screen.arrange) screen.arrange();
  GameObject* panel = At(screen.panel);
  ASSERT_NE(panel, nullptr) << screen.panel;
  screen.open(panel);
  for (int i = 0; i < 2 + screen.waitFrames; ++i) Engine::Frame(1.0f / 60.0f);
  ASSERT_TRUE(panel->activeInHierarchy()) << screen.panel << " is not on screen";

  // Where the focus starts: the selection a screen makes, or the one a first press makes.
  EventSystem& es = EventSystem::current();
  // A selection on an inactive object counts as none, since a player could not see it. In that
  // case one press of the pad is played, held for one frame and released for the next, so that it
  // does not stay down.
  if (!es.currentSelectedGameObject() || !es.currentSelectedGameObject()->activeInHierarchy()) {
    Input::InjectPadButton("DPadDown", true);
    Engine::Frame(1.0f / 60.0f);
    Input::InjectPadButton("DPadDown", false);
    Engine::Frame(1.0f / 60.0f);
  }
  GameObject* startGo = es.currentSelectedGameObject();
  ASSERT_NE(startGo, nullptr) << "a first press selects nothing";
  Selectable* start = startGo->GetComponent<Selectable>();
  ASSERT_NE(start, nullptr);
  // If the focus began on another screen, the walk would say nothing about this one, so the test
  // stops here.
  ASSERT_TRUE(start->transform()->IsChildOf(panel->transform())) << "the focus starts on " << PathOf(start);

  // A control enters `seen` at the moment it is queued, so it is queued once at most. That ends
  // the walk even though navigation usually runs in circles, such as down from A to B and up from
  // B to A.
  std::set<Selectable*> seen{start};
  std::vector<Selectable*> todo{start};
  std::vector<std::string> escapes;
  while (!todo.empty()) {
    Selectable* s = todo.back();
    todo.pop_back();
    for (Selectable* n : {s->FindSelectableOnUp(), s->FindSelectableOnDown(), s->FindSelectableOnLeft(),
                          s->FindSelectableOnRight()}) {
      if (!n) continue;
      // A link out of the panel is recorded but not followed; otherwise the walk would wander
      // through the screen below and could come back by a way that hides a gap.
      if (!n->transform()->IsChildOf(panel->transform())) {
        escapes.push_back(PathOf(s) + " -> " + PathOf(n));
        continue;
      }
      if (seen.insert(n).second) todo.push_back(n);
    }
  }
  std::vector<Selectable*> all;
  panel->GetComponentsInChildren(all);
  // A control that is not interactable may stay unreached. The failures here do not stop the test,
  // so one run lists every gap and every escape.
  for (Selectable* s : all)
    if (s->IsInteractable() && !seen.count(s)) ADD_FAILURE() << "unreachable: " << PathOf(s);
  for (const std::string& e : escapes) ADD_FAILURE() << "the focus leaves the screen: " << e;
}

const auto kShow = [](GameObject* panel) { ShowAlone(panel); };
// The level's panels as the game shows them (the controls step aside).
const auto kPause = [](GameObject*) { GameManager::Instance->OnTapPause(true); };
const auto kComplete = [](GameObject*) { GameManager::Instance->OnLevelComplete(); };
const auto kFail = [](GameObject*) { GameManager::Instance->OnLevelFailed(); };
const auto kOpenSettings = [](GameObject* panel) { panel->GetComponent<SettingsPanel>()->Open(); };
const auto kOpenEditor = [](GameObject* panel) { panel->GetComponent<TouchLayoutEditor>()->Open(); };
// The splash asks for the privacy choice by itself on a first launch.
const auto kAsShown = [](GameObject*) {};
// The ad overlay drawn with the interface, over whatever screen is below.
const auto kInstallOverlay = [] {
  // The overlay is installed and root() called before the test looks up its panel by path, which
  // is why this is an `arrange` step. The result of root() is dropped, and the cast holds because
  // the view was created as a UiAdOverlay one line earlier.
  AdNetwork::SetOverlayView(std::make_unique<UiAdOverlay>());
  static_cast<UiAdOverlay*>(AdNetwork::overlayView())->root();
};
// Loading answers through a callback, so frames are played until it arrives, at most 200 (about
// 3.3 s). The assertion leaves only this function; the test itself goes on and then fails on the
// panel that is not on screen.
template <class Ad>
void ShowAd(const char* unit) {
  std::shared_ptr<Ad> loaded;
  Ad::Load(unit, AdRequest{}, [&loaded](std::shared_ptr<Ad> ad, std::optional<AdError>) { loaded = ad; });
  for (int i = 0; i < 200 && !loaded; ++i) Engine::Frame(1.0f / 60.0f);
  ASSERT_TRUE(loaded) << "no ad loaded";
  // A rewarded ad's Show takes a reward callback and an interstitial's is called without one, so
  // the choice is made at compile time. The reward itself is ignored, as only the overlay's
  // controls matter here.
  if constexpr (std::is_same_v<Ad, RewardedAd>)
    loaded->Show([](Reward) {});
  else
    loaded->Show();
}
const auto kInterstitial = [](GameObject*) { ShowAd<InterstitialAd>("interstitial-unit"); };
const auto kRewarded = [](GameObject*) { ShowAd<RewardedAd>("rewarded-unit"); };
// Three steps in order: update the consent information, load the form, show it. Each of the first
// two answers by callback and gets up to 200 frames. The update counts as done even when it brings
// an error; a missing form is what fails the case.
const auto kConsentForm = [](GameObject*) {
  bool updated = false;
  ConsentInformation::Update(ConsentRequestParameters{}, [&updated](std::optional<FormError>) { updated = true; });
  for (int i = 0; i < 200 && !updated; ++i) Engine::Frame(1.0f / 60.0f);
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&form](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  for (int i = 0; i < 200 && !form; ++i) Engine::Frame(1.0f / 60.0f);
  ASSERT_TRUE(form) << "no consent form loaded";
  form->Show([](std::optional<FormError>) {});
};

// The last row plays 6 * 60 frames, 6 s, after the video opens, so its walk meets the controls as
// they are after the reward. The same overlay without that wait is walked in the row before it.
INSTANTIATE_TEST_SUITE_P(
    Screens, FocusWalk,
    ::testing::Values(Screen{"MainMenu", "MenuUI/MainMenuPanel", "", kShow},
                      Screen{"MainMenu", "MenuUI/ModeSelectionPanel", "", kShow},
                      Screen{"MainMenu", "MenuUI/LevelSelectionPanel", "", kShow},
                      Screen{"MainMenu", "MenuUI/ExitPanel", "", kShow},
                      Screen{"MainMenu", "MenuUI/FighterSelection", "", kShow},
                      Screen{"MainMenu", "MenuUI/SettingsPanel", "", kOpenSettings},
                      Screen{"MainMenu", "MenuUI/TouchLayoutEditor", "", kOpenEditor},
                      Screen{"GamePlay", "UI/PausePanel", "StreetFight", kPause},
                      Screen{"GamePlay", "UI/CompletePanel", "StreetFight", kComplete},
                      Screen{"GamePlay", "UI/FailPanel", "StreetFight", kFail},
                      Screen{"GamePlay", "UI/SettingsPanel", "StreetFight", kOpenSettings},
                      Screen{"GamePlay", "UI/PausePanel", "OpenMode", kPause},
                      Screen{"Splash", "SplashUI/PrivacyPanel", "", kAsShown},
                      // The ad overlay over a menu and over a level in play: a pad never reaches the
                      // screen below it. A rewarded video is walked before its reward (skip) and
                      // after it (close).
                      Screen{"MainMenu", "AdOverlay/ConsentForm", "", kConsentForm, kInstallOverlay},
                      Screen{"MainMenu", "AdOverlay/FullScreen", "", kInterstitial, kInstallOverlay},
                      Screen{"GamePlay", "AdOverlay/FullScreen", "StreetFight", kRewarded, kInstallOverlay},
                      Screen{"GamePlay", "AdOverlay/FullScreen", "OpenMode", kRewarded, kInstallOverlay, 6 * 60}),
    [](const ::testing::TestParamInfo<Screen>& info) {
      std::string p = info.param.panel;
      // GoogleTest needs a unique name for each case. This one joins scene, mode and the panel's
      // name after the slash, giving "GamePlayStreetFight_FullScreen" and, for the row with a
      // wait, "GamePlayOpenMode_FullScreen_later".
      std::string name = std::string(info.param.scene) + info.param.pref + "_" + p.substr(p.find('/') + 1) +
                         (info.param.waitFrames ? "_later" : "");
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      // By now every character that is not a letter or digit has become an underscore, as test
      // names allow nothing else.
      return name;
    });

}  // namespace
