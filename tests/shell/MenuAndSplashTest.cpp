/*
 * Drives the splash and menu scripts through the engine and checks what the player would see:
 * active panels, captions, lock markers and the loaded scene. The fixture starts a fresh game for
 * each test and collects the links the game opens. A test then stores the preferences it needs,
 * builds a few objects by hand or loads a real scene, calls the script's handlers directly and
 * steps the engine. Steps are 1/60 s long, so waits and delays are counted in frames. Objects are
 * looked up by path from their root.
 */
#include <gtest/gtest.h>

#include "tests/shell/FreshGame.h"

#include "engine/anim/Animator.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "shell/ButtonFeedback.h"
#include "shell/MainMenuManager.h"
#include "shell/SplashScript.h"

using namespace engine;

namespace {

class Shell : public ::testing::Test {
protected:
  void SetUp() override {
    StartFreshGame();
    // Records each link the game asks to open, so a test can tell one that was passed on from one
    // that was refused.
    Application::SetOpenUrlHandler([this](const std::string& url) { opened.push_back(url); });
  }
  // The consent test changes the ad network's region setting; the reset keeps that from reaching
  // the next test.
  void TearDown() override { AdNetwork::Reset(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  // Splits the path at its first slash: "MenuUI/ExitPanel" looks for a root named "MenuUI" and
  // hands "ExitPanel" to Transform::Find. Inactive objects are found as well, which the tests need
  // in order to read activeSelf on a hidden panel. Templates are skipped. Returns null when
  // nothing matches.
  static GameObject* At(const char* path) {
    GameObject* go = nullptr;
    for (auto& o : World::objects())
      if (!o->transform()->parent() && !o->isTemplate()) {
        std::string p = path;
        size_t slash = p.find('/');
        // Without a slash, find gives npos and substr(0, npos) is the whole path, so a bare root
        // name works too.
        if (o->name != p.substr(0, slash)) continue;
        Transform* t = slash == std::string::npos ? o->transform() : o->transform()->Find(p.substr(slash + 1));
        // The search goes on after a match, so the last matching root wins, and a root that lacks
        // the child does not clear an earlier find.
        if (t) go = t->gameObject();
      }
    return go;
  }
  // A path that finds nothing counts as not showing, so a false result alone does not prove that
  // the object exists.
  static bool On(const char* path) {
    GameObject* go = At(path);
    return go && go->activeInHierarchy();
  }
  std::vector<std::string> opened;
};

// ---- the level list

// A menu with `buttons` level buttons, each with a caption, a lock marker and a highlight animator.
MainMenuManager* MakeLevelList(int buttons) {
  GameObject* go = GameObject::Create("Menu");
  auto* menu = go->AddComponent<MainMenuManager>();
  for (int i = 0; i < buttons; ++i) {
    GameObject* b = GameObject::Create("Level" + std::to_string(i));
    RectTransform::Of(b);
    auto* button = b->AddComponent<Button>();
    b->AddComponent<Animator>();
    // The order of these two children matters: the caption becomes child 0 and the lock marker
    // child 1, and the unlock test reads the lock with GetChild(1).
    GameObject::Create("Text")->transform()->SetParent(b->transform());
    GameObject::Create("Lock")->transform()->SetParent(b->transform());
    menu->LevelButtons.emplace_back(button);
  }
  return menu;
}

// A counter of c opens buttons 0 to c, capped at the five that exist, and animates only the last
// open one. With 2, buttons 0, 1 and 2 are open, 3 and 4 show their lock, and button 2 is lit.
// With 7, all five are open and button 4 is lit.
TEST_F(Shell, UnlockLevelsOpensUpToTheCounterAndLightsOnlyTheNewest) {
  struct Case {
    int counter;
    int open;       // buttons 0..open-1 interactable and unlocked
    int highlight;  // the one animated button
  } cases[] = {{0, 1, 0}, {2, 3, 2}, {7, 5, 4}};  // past the end: all open, the last one lit
  for (auto& c : cases) {
    Engine::Reset();
    Prefs::SetString("SelectedMode", "StreetFight");
    // The counter's key is the mode's name followed by "Level", so it has to match the
    // SelectedMode stored above.
    Prefs::SetInt("StreetFightLevel", c.counter);
    MainMenuManager* menu = MakeLevelList(5);
    // Capturing starts just before the call, so only what UnlockLevels logs is counted.
    LogCapture cap;
    menu->UnlockLevels();
    EXPECT_EQ(cap.Count(LogLevel::Info, std::to_string(c.counter)), 1) << "the counter is logged";
    for (int i = 0; i < 5; ++i) {
      Button* b = menu->LevelButtons[size_t(i)].get();
      EXPECT_EQ(b->interactable, i < c.open) << "counter " << c.counter << " button " << i;
      EXPECT_EQ(b->transform()->GetChild(1)->gameObject()->activeSelf(), i >= c.open);
      EXPECT_EQ(b->GetComponent<Animator>()->enabled(), i == c.highlight);
    }
  }
}

// ---- the real menu scene

TEST_F(Shell, TheMenusLevelCardsShowTheirLockAndRingTheNewestAndButtonsAnswerTheFinger) {
  // A counter of 2 leaves cards 0 to 2 open, puts the ring on card 2 and keeps the lock on cards 3
  // and 4.
  Prefs::SetInt("StreetFightLevel", 2);
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu", error)) << error;
  Frames(1);
  auto* menu = At("MainMenuManager")->GetComponent<MainMenuManager>();
  menu->SelectMode("StreetFight");
  // Switching the panel on directly skips the staged change, which would take about 390 frames.
  At("MenuUI/LevelSelectionPanel")->SetActive(true);
  Frames(2);
  for (int i = 0; i < 5; ++i) {
    // Card names count from 0 and captions from 1, so Level0 reads "1".
    std::string card = "MenuUI/LevelSelectionPanel/Level" + std::to_string(i);
    SCOPED_TRACE(card);
    EXPECT_EQ(At((card + "/Text").c_str())->GetComponent<Text>()->text, std::to_string(i + 1)) << "its number";
    EXPECT_EQ(On((card + "/Lock").c_str()), i > 2);
    EXPECT_EQ(On((card + "/Ring").c_str()), i == 2) << "only the newest unlocked level is lit";
  }
  // A press sinks the button and clicks; letting go brings it back.
  GameObject* play = At("MenuUI/MainMenuPanel/Play");
  auto* feedback = play->GetComponent<ButtonFeedback>();
  ASSERT_TRUE(feedback);
  PointerEventData e;
  // The handlers are called directly with a default event, so this checks the feedback itself and
  // not how the event system finds the button under the finger.
  feedback->OnPointerDown(e);
  EXPECT_LT(play->transform()->localScale().x, 1.0f);
  auto* click = play->GetComponent<AudioSource>();
  ASSERT_TRUE(click);
  EXPECT_TRUE(click->isPlaying());
  EXPECT_TRUE(click->ignoreListenerPause) << "menu sounds play over a paused game";
  feedback->OnPointerUp(e);
  EXPECT_FLOAT_EQ(play->transform()->localScale().x, 1.0f);
  // A locked card neither sinks nor clicks.
  GameObject* locked = At("MenuUI/LevelSelectionPanel/Level4");
  locked->GetComponent<ButtonFeedback>()->OnPointerDown(e);
  EXPECT_FLOAT_EQ(locked->transform()->localScale().x, 1.0f);
}

TEST_F(Shell, PanelSwitchesAreStagedBehindTheOverlayForSixAndAHalfSeconds) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu", error)) << error;
  auto* menu = World::FindObjectOfType<MainMenuManager>();
  Frames(1);
  ASSERT_NE(At("MenuUI/LoadingPanel"), nullptr);
  menu->ShowModeSelectionPanel();
  Frames(1);
  EXPECT_TRUE(On("MenuUI/LoadingPanel"));
  EXPECT_TRUE(On("MenuUI/MainMenuPanel")) << "the old panel stays under the overlay";
  // Counted from the call, this makes 358 frames (5.97 s), just short of the switch. The next 4
  // make 362 (6.03 s), just past it, and the last 30 make 392 (6.53 s), when the overlay has gone
  // too.
  Frames(357);  // 6 s in
  EXPECT_FALSE(On("MenuUI/ModeSelectionPanel"));
  Frames(4);
  EXPECT_TRUE(On("MenuUI/ModeSelectionPanel"));
  EXPECT_FALSE(On("MenuUI/MainMenuPanel"));
  EXPECT_TRUE(On("MenuUI/LoadingPanel")) << "0.5 s more behind the overlay";
  Frames(30);
  EXPECT_FALSE(On("MenuUI/LoadingPanel"));
}

// ManageExit gets the same argument both times, so it is the panel's current state that decides
// between showing and hiding. No frame is stepped in between: the panels change within the call.
TEST_F(Shell, TheExitPanelTogglesAndOnlyOpeningItBringsTheAdOverlay) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu", error)) << error;
  auto* menu = World::FindObjectOfType<MainMenuManager>();
  menu->ManageExit(false);  // hidden: show it, with the ad-pacing overlay
  EXPECT_TRUE(On("MenuUI/ExitPanel"));
  EXPECT_FALSE(On("MenuUI/MainMenuPanel"));
  EXPECT_TRUE(At("MenuUI/AdLoadingPanel")->activeSelf());
  // Cleared by hand, so the last check can tell whether the second call switches the overlay on
  // again.
  At("MenuUI/AdLoadingPanel")->SetActive(false);
  menu->ManageExit(false);  // shown: hide it, back to the main panel, no overlay
  EXPECT_FALSE(On("MenuUI/ExitPanel"));
  EXPECT_TRUE(On("MenuUI/MainMenuPanel"));
  EXPECT_FALSE(At("MenuUI/AdLoadingPanel")->activeSelf());
  menu->OnTapLink("https://brawler.example.org/rate");
  menu->OnTapLink("file:///etc/passwd");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://brawler.example.org/rate"})) << "only http(s) links open";
}

// Two calls bring the balance from nothing to 200, so each adds 100. The label is read without
// stepping a frame, so AddCoins has to update it itself.
TEST_F(Shell, CoinsAddUpAndTheLabelFollows) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu", error)) << error;
  Frames(1);
  auto* menu = World::FindObjectOfType<MainMenuManager>();
  EXPECT_EQ(menu->CashText->text, "0") << "an absent balance shows 0";
  menu->AddCoins();
  menu->AddCoins();
  EXPECT_EQ(Prefs::GetInt("Cash"), 200);
  EXPECT_EQ(menu->CashText->text, "200");
}

// ---- the splash scene

TEST_F(Shell, TheFirstLaunchWaitsForAcceptanceThenTheMenuFollowsTheDelay) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Splash", error)) << error;
  Frames(2);
  EXPECT_TRUE(On("SplashUI/PrivacyPanel"));
  EXPECT_FALSE(On("SplashUI/SplashPanel"));
  // Ten seconds pass without an answer.
  Frames(600);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Splash") << "nothing loads before acceptance";
  SplashScript* splash = SplashScript::Instance();
  ASSERT_TRUE(splash);
  splash->OnAcceptPrivacy();
  EXPECT_EQ(Prefs::GetInt("PrivacyAccepted"), 1);
  EXPECT_TRUE(On("SplashUI/SplashPanel"));
  int frames = 0;
  // The limit of 1000 frames ends the loop if the menu never loads; the delay check below then
  // fails instead of the test hanging.
  while (SceneManager::GetActiveScene()->name != "MainMenu" && frames < 1000) {
    Frames(1);
    ++frames;
  }
  // The tolerance of 0.05 s is three frames. Reading splashDelay here relies on the controller
  // still existing after the scene change.
  EXPECT_NEAR(frames / 60.0f, splash->splashDelay, 0.05f);
  EXPECT_EQ(SplashScript::Instance(), splash) << "the controller survives the load";
}

TEST_F(Shell, TheMenuLoadsOncePerLaunchAndOnlyFromTheSplash) {
  Prefs::SetInt("PrivacyAccepted", 1);
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Splash", error)) << error;
  Frames(1);
  EXPECT_TRUE(On("SplashUI/SplashPanel"));
  EXPECT_FALSE(On("SplashUI/PrivacyPanel"));
  SplashScript* splash = SplashScript::Instance();
  int loads = 0;
  // Adds 1 for a load of MainMenu and 0 for other scenes. The lambda refers to the local counter,
  // so it must be removed before the function returns; the guard below does that even when an
  // ASSERT leaves early.
  auto counting = SceneManager::sceneLoaded.AddListener([&](Scene* s) { loads += s->name == "MainMenu"; });
  struct Unlisten {
    ListenerId id;
    ~Unlisten() { SceneManager::sceneLoaded.RemoveListener(id); }  // no listener outlives the test
  } unlisten{counting};
  Frames(60);
  splash->OnAcceptPrivacy();  // e.g. the consent form's answer arriving as well
  // Counted from the second acceptance, this is the full delay plus 70 frames, so a second load
  // scheduled by that call would have happened by now and been counted.
  Frames(int(splash->splashDelay * 60) + 70);
  EXPECT_EQ(loads, 1) << "a second acceptance schedules no second load";
  ASSERT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");

  // A slow consent answer arriving in the menu (or in a level) leaves the player where they are.
  ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
  splash->OnAcceptPrivacy();
  Frames(int(splash->splashDelay * 60) + 70);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "GamePlay");
  EXPECT_EQ(loads, 1);
}

TEST_F(Shell, TheConsentFormTakesThePrivacyPanelsPlaceAndADeclineLeavesThePanelToThePlayer) {
  // Set before the scene loads, so the splash finds it from its first frame.
  AdNetwork::settings().consent.region = "EEA";  // the form is required on this first launch
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Splash", error)) << error;
  Frames(1);
  EXPECT_TRUE(On("SplashUI/PrivacyPanel"));
  // Waits up to two seconds for the form, stopping at the first frame that shows it.
  for (int i = 0; i < 120 && !AdNetwork::consentFormShowing(); ++i) Frames(1);
  ASSERT_TRUE(AdNetwork::consentFormShowing());
  EXPECT_FALSE(On("SplashUI/PrivacyPanel")) << "one privacy question on screen at a time";
  AdNetwork::TapConsent(false);
  Frames(60);
  EXPECT_FALSE(AdNetwork::consentFormShowing());
  EXPECT_TRUE(On("SplashUI/PrivacyPanel")) << "a decline does not accept the game's privacy notice";
  EXPECT_EQ(Prefs::GetInt("PrivacyAccepted"), 0);
  // The fallback of -1 tells a stored refusal (0) from no answer at all. The ad consent and the
  // privacy notice are stored under separate keys.
  EXPECT_EQ(Prefs::GetInt("GDPRConsentAd", -1), 0);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Splash");
  SplashScript::Instance()->OnAcceptPrivacy();
  for (int i = 0; i < 1000 && SceneManager::GetActiveScene()->name != "MainMenu"; ++i) Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");
}

TEST_F(Shell, PrivacyLinkAndMissingPanelsAreReported) {
  GameObject* go = GameObject::Create("Splash");
  // Capturing starts before the component is added, so an error logged while it starts up is
  // caught.
  LogCapture cap;
  auto* s = go->AddComponent<SplashScript>();
  Frames(1);
  EXPECT_EQ(cap.Count(LogLevel::Error, "PrivacyPanel or SplashPanel is not assigned in the Inspector."), 1);
  // A link made only of spaces counts as not set.
  s->OnPrivacyPolicyClicked("   ");
  EXPECT_EQ(cap.Count(LogLevel::Warning, "Privacy URL is not set."), 1);
  EXPECT_TRUE(opened.empty());
  s->OnPrivacyPolicyClicked("https://brawler.example.org/privacy");
  EXPECT_EQ(opened.size(), 1u);
  // A second controller removes itself.
  GameObject* other = GameObject::Create("Splash2");
  other->AddComponent<SplashScript>();
  // The Ref tests false once its object is destroyed, which a raw pointer could not show. The
  // first controller stays the instance.
  Ref<GameObject> ref(other);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(SplashScript::Instance(), s);
}

}  // namespace
