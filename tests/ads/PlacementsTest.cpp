/*
 * Drives the overlays that come before an ad: each is switched on, runs a bar in real time,
 * switches itself off and hands over to the ad manager if an ad is there. The tests start the
 * manager first where one is wanted, build the overlay inactive, set its fields, then activate it
 * and count frames until it closes. A further frame or more runs before the ad network is asked
 * what is on screen. Going offline after the manager has started gives the paths with no new ad.
 */
#include "ManagerFixture.h"
#include "ads/AppOpen_Loading.h"
#include "ads/MedBannerManager.h"
#include "ads/PanelDelay.h"
#include "ads/Reward_Video_Loading.h"

using namespace engine;
using ads_testing::ManagerTest;

namespace {

// Stands in for the shell's gameplay scene controller: the placements read its AdLoadingPanel.
class GameManager : public Behaviour {
  COMPONENT(GameManager, Behaviour)
public:
  Ref<GameObject> AdLoadingPanel;
  FIELDS(AdLoadingPanel)
};
REGISTER_COMPONENT(GameManager)

constexpr float kFrame = 1.0f / 60.0f;

class Placements : public ManagerTest {
protected:
  // An inactive overlay object carrying T and a bar image.
  template <class T>
  T* Overlay(const char* name, Image** bar = nullptr) {
    GameObject* go = GameObject::Create(name);
    // Switched off before the components are added, so that T is first enabled by the test's own
    // SetActive(true), when Bar and the test's other fields are already set.
    go->SetActive(false);
    T* t = go->AddComponent<T>();
    Image* img = go->AddComponent<Image>();
    t->Bar = img;
    if (bar) *bar = img;
    return t;
  }
  // Real seconds until `go` switched itself off (frames of 1/60 s, at most `limit` s).
  static float SecondsUntilOff(GameObject* go, float limit = 20) {
    // Time is counted in frames, not read from the engine clock, so a changed timeScale cannot
    // distort it. An object that stays on returns about `limit`, which then fails the caller's
    // EXPECT_NEAR instead of hanging the test.
    int frames = 0;
    while (go->activeSelf() && frames * kFrame < limit) {
      Engine::Frame(kFrame);
      ++frames;
    }
    return frames * kFrame;
  }
};

TEST_F(Placements, PanelDelayShowsAReadyInterstitialHalfASecondAfterItIsEnabledWhateverTheTimeScale) {
  AdmobAdsManager* m = StartManager();
  m->LoadInterstitial();
  Frames(1);
  ASSERT_TRUE(m->IsInterstitialAdReady());
  auto* panel = Overlay<PanelDelay>("AdLoadingPanel");
  // Far longer than the half second expected below, so closing early can be put down to the ready
  // ad and not to the bar running out.
  panel->TimeDelay = 3;
  Time::timeScale = 0.25f;  // slow motion: the overlay runs on real time all the same
  panel->gameObject()->SetActive(true);
  EXPECT_FALSE(panel->check);
  float took = SecondsUntilOff(panel->gameObject());
  // The slack of 2.5 frames is about 0.042 s. Scaled time would take 0.5 / 0.25 = 2 s and fail
  // clearly.
  EXPECT_NEAR(took, 0.5f, 2.5f * kFrame);
  EXPECT_TRUE(panel->check);
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(Traces("ZX >> Admob:iad:WillDisplay"), 1);
  EXPECT_EQ(View().visibleBannerCount(), 2) << "both banners came with the overlay";
}

TEST_F(Placements, PanelDelayOfflineRunsItsBarThenClosesWithoutAnAd) {
  AdmobAdsManager* m = StartManager();
  // Cut off only after the start, so both banners are already loaded and the HideBanner check
  // below has a visible banner to hide.
  Application::SetOffline(true);
  Image* bar = nullptr;
  auto* panel = Overlay<PanelDelay>("AdLoadingPanel", &bar);
  panel->TimeDelay = 3;
  panel->HideBanner = true;
  panel->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(panel->fillRate, 1.0f / 3.0f);
  // 90 frames of 1/60 s are 1.5 s, half of the 3 s delay, so the bar should stand at 0.5. Those
  // 1.5 s are added back to the measured time below.
  for (int i = 0; i < 90; ++i) Engine::Frame(kFrame);
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.01f);
  float took = 1.5f + SecondsUntilOff(panel->gameObject());
  EXPECT_NEAR(took, 3.0f, 2.5f * kFrame);
  EXPECT_EQ(bar->fillAmount, 1.0f);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_FALSE(m->MediumBanner->isVisible()) << "HideBanner: the medium banner goes with the overlay";
  EXPECT_TRUE(m->SmallBanner->isVisible());
  // Switched on again, it starts from an empty bar.
  panel->gameObject()->SetActive(true);
  EXPECT_EQ(bar->fillAmount, 0.0f);
  EXPECT_FALSE(panel->check);
  Application::SetOffline(false);
}

// No manager is created here, and the fixture has set AdmobAdsManager::Instance to null, so the
// overlay must manage without it.
TEST_F(Placements, PanelDelayWithoutTheAdManagerOnlyRunsItsBar) {
  auto* panel = Overlay<PanelDelay>("AdLoadingPanel");
  panel->TimeDelay = 1;
  panel->gameObject()->SetActive(true);
  EXPECT_NEAR(SecondsUntilOff(panel->gameObject()), 1.0f, 2.5f * kFrame);
}

TEST_F(Placements, MedBannerManagerWithPauseInterShowsBothBannersAndStartsTheGameplayOverlay) {
  AdmobAdsManager* m = StartManager();
  // The controller and its AdLoadingPanel have to be in place before the pause panel is activated,
  // since the overlay is expected to be on straight after that call, with no frame in between.
  auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  auto* pacing = Overlay<PanelDelay>("AdLoadingPanel");
  gm->AdLoadingPanel = pacing->gameObject();
  GameObject* pausePanel = GameObject::Create("PausePanel");
  pausePanel->SetActive(false);
  pausePanel->AddComponent<MedBannerManager>()->PauseInter = true;

  pausePanel->SetActive(true);  // paused
  EXPECT_TRUE(m->SmallBanner->isVisible());
  EXPECT_TRUE(m->MediumBanner->isVisible());
  EXPECT_EQ(m->MediumBanner->position(), AdPosition::BottomLeft);
  EXPECT_TRUE(pacing->gameObject()->activeSelf());
  // Read before any frame runs, while the request is still open; a later read could find it
  // already answered.
  EXPECT_EQ(MediationHandler::iAdStatus.load(), ads_testing::Status::Loading) << "the overlay asked for an interstitial";

  pacing->gameObject()->SetActive(false);
  pausePanel->SetActive(false);  // resumed
  EXPECT_FALSE(m->MediumBanner->isVisible());
  EXPECT_TRUE(m->SmallBanner->isVisible()) << "the small banner stays";
}

TEST_F(Placements, RewardVideoLoadingShowsTheVideoAsSoonAsItArrivesKeepingTheCallback) {
  // Set before the video is requested. The 2 s delay is what the overlay's closing time and bar
  // are measured against below.
  AdNetwork::settings().format(AdFormat::Rewarded).delay = 2;
  AdmobAdsManager* m = StartManager();
  int coins = 0;
  AdmobAdsManager::NotifyReward = [&coins] { coins += 100; };
  auto* overlay = Overlay<Reward_Video_Loading>("RewardLoadingPanel");
  m->RewardLoadingPanel = overlay->gameObject();
  Time::timeScale = 0.3f;
  overlay->gameObject()->SetActive(true);
  EXPECT_EQ(Time::timeScale, 1.0f) << "normal game speed";
  EXPECT_EQ(MediationHandler::rAdStatus.load(), ads_testing::Status::Loading);
  float took = SecondsUntilOff(overlay->gameObject());
  EXPECT_NEAR(took, 2.0f, 3 * kFrame) << "closes as soon as the video is ready";
  // The bar is paced for the full 8 s wait, so a video arriving after 2 s leaves it at 2 / 8 =
  // 0.25.
  EXPECT_NEAR(overlay->fill(), 2.0f / 8.0f, 0.02f);
  Frames(1);
  ASSERT_TRUE(AdNetwork::fullScreenShowing());
  // 60 fixture frames of 0.1 s give 6 s for the video to reach its reward. The 100 coins show that
  // the callback set before loading survived and ran exactly once.
  Frames(60);  // the countdown
  EXPECT_EQ(coins, 100);
}

TEST_F(Placements, RewardVideoLoadingOfflineWaitsEightSecondsAndClosesWithNothing) {
  AdmobAdsManager* m = StartManager();
  Application::SetOffline(true);
  auto* overlay = Overlay<Reward_Video_Loading>("RewardLoadingPanel");
  overlay->gameObject()->SetActive(true);
  EXPECT_EQ(MediationHandler::rAdStatus.load(), ads_testing::Status::NotLoaded) << "no request offline";
  EXPECT_NEAR(SecondsUntilOff(overlay->gameObject()), 8.0f, 2.5f * kFrame);
  EXPECT_TRUE(overlay->check);
  Frames(2);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_FALSE(m->rewardBasedVideo);
  Application::SetOffline(false);
}

TEST_F(Placements, AppOpenLoadingWaitsItsTimeThenShowsALoadedAd) {
  AdmobAdsManager* m = StartManager();
  ASSERT_TRUE(m->appopenLoaded);
  auto* overlay = Overlay<AppOpen_Loading>("AppOpenLoading");
  overlay->gameObject()->SetActive(true);
  EXPECT_NEAR(SecondsUntilOff(overlay->gameObject()), 1.0f, 2.5f * kFrame);
  Frames(1);
  EXPECT_EQ(AdNetwork::fullScreenState().format, AdFormat::AppOpen);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());

  // Offline with nothing loaded: half a second, nothing shown.
  Application::SetOffline(true);
  // Closed while offline, so that the used ad is not replaced and the second run starts with
  // nothing loaded.
  AdNetwork::TapClose();
  Frames(2);
  ASSERT_FALSE(m->appopenLoaded) << "no new request offline";
  overlay->gameObject()->SetActive(true);
  // The same overlay is used again, so its wait must be chosen anew each time it is enabled: 1 s
  // before, 0.5 s now.
  EXPECT_FLOAT_EQ(overlay->Loading_Time, 0.5f);
  EXPECT_NEAR(SecondsUntilOff(overlay->gameObject()), 0.5f, 2.5f * kFrame);
  Frames(1);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  Application::SetOffline(false);
}

}  // namespace
