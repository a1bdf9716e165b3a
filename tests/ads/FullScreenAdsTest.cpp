/*
 * Takes the interstitial, rewarded and app-open ads through loading, showing, closing and failing.
 * A load, show or tap takes effect over the following frames, so the tests run Frames() before
 * checking its outcome, while checks placed directly after a call cover what changes at once.
 * Outcomes are read from the MediationHandler statuses, the manager's flags and the exact trace
 * lines. The flags and statuses are static, so table rows reset the engine, network and statics
 * and set the scene before starting a new manager.
 */
#include "ManagerFixture.h"

using namespace engine;
using ads_testing::ManagerTest;
using ads_testing::Status;

namespace {

// The three empty classes share one fixture and exist to give each format its own suite name, so
// its tests can be run alone.
class Interstitials : public ManagerTest {};
class RewardedVideos : public ManagerTest {};
class AppOpenAds : public ManagerTest {};

// The menu's coin grant: a read-modify-write of "Cash", which must run on the main thread.
struct CoinGrant {
  // Tests pass a lambda that captures this object by reference, so the calls are counted here
  // however often the callback itself is copied.
  int calls = 0;
  bool offMainThread = false;
  void operator()() {
    // Once set, the flag stays set, so a single call from another thread is still visible after
    // later calls on the main thread.
    offMainThread |= !MainThreadQueue::IsMainThread();
    ++calls;
    Prefs::SetInt("Cash", Prefs::GetInt("Cash") + 100);
  }
};

TEST_F(Interstitials, LoadShowAndCloseWalkTheStatusTable) {
  AdmobAdsManager* m = StartManager();
  m->LoadInterstitial();
  // The status changes to Loading inside the call; the ad itself arrives with the next frame.
  EXPECT_EQ(MediationHandler::iAdStatus.load(), Status::Loading);
  Frames(1);
  EXPECT_EQ(MediationHandler::iAdStatus.load(), Status::Loaded);
  EXPECT_TRUE(AdmobAdsManager::Interstitial_Loaded);
  EXPECT_TRUE(m->IsInterstitialAdReady());
  EXPECT_EQ(log.Count(LogLevel::Info, "Interstitial ad loaded with response : { ResponseId: local-interstitial-"), 1);
  m->LoadInterstitial();
  Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Interstitial ad loaded with response"), 1) << "a ready ad is not reloaded";

  m->ShowInterstitial();
  // The show call and "WillDisplay" are traced at once, while "Displayed" needs the frame in which
  // the ad opens.
  EXPECT_EQ(Traces("ZX >> Admob:iad:ShowCall_H_Ecpm"), 1);
  EXPECT_EQ(Traces("ZX >> Admob:iad:WillDisplay"), 1);
  EXPECT_TRUE(AdmobAdsManager::ForeGroundedAD);
  EXPECT_TRUE(AdmobAdsManager::InterstitialShowd);
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  // The status drops when the ad opens, not when it closes: an ad on the screen is used up and
  // cannot be shown again.
  EXPECT_EQ(MediationHandler::iAdStatus.load(), Status::NotLoaded);
  EXPECT_TRUE(AdmobAdsManager::isAdPlaying);
  EXPECT_FALSE(AdmobAdsManager::Interstitial_Loaded);
  EXPECT_EQ(Traces("ZX >> Admob:iad:Displayed"), 1);
  EXPECT_EQ(Traces("Interstitial ad recorded an impression."), 1);
  EXPECT_EQ(Traces("Interstitial ad paid 4500 USD."), 1);
  AdNetwork::TapAd();
  Frames(1);
  EXPECT_EQ(Traces("Interstitial ad was clicked."), 1);

  AdNetwork::TapClose();
  Frames(1);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_FALSE(AdmobAdsManager::isAdPlaying);
  EXPECT_FALSE(m->interstitial);
  EXPECT_EQ(MediationHandler::iAdStatus.load(), Status::NotLoaded);
  EXPECT_EQ(Traces("ZX >> Admob:iad:Closed"), 1);
  // Counts cannot be negative, so a sum of 0 means both are 0: no rewarded load request and no
  // error.
  EXPECT_EQ(Traces("ZX >> Admob:rad:LoadRequest") + log.Count(LogLevel::Error), 0) << "nothing new is requested";
  Frames(3);
  // Closing leaves the manager without an interstitial until somebody asks for one, unlike the
  // app-open ad, which requests its own successor.
  EXPECT_FALSE(m->interstitial);
}

TEST_F(Interstitials, FailuresSetTheirStatusAndWriteTheirLine) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // Describes the state after the load, before the show. That is why "show fails" has Loaded:
    // its load succeeds and the error comes only with the show.
    Status status;
    std::string errorLine;  // "" for none
    // False in every row, so no failure may leave an ad on the screen.
    bool shows;
  } cases[] = {
      {"no fill", [] { AdNetwork::settings().format(AdFormat::Interstitial).fill = 0; }, Status::NoInventory,
       "Interstitial ad failed to load an ad with error : No fill. (code 3, local.ads)", false},
      {"neither ad nor error", [] { AdNetwork::settings().format(AdFormat::Interstitial).emptyResult = true; },
       Status::NotLoaded, "Unexpected error: Interstitial load event fired with null ad and null error.", false},
      {"show fails", [] { AdNetwork::settings().format(AdFormat::Interstitial).showError = true; }, Status::Loaded,
       "Interstitial ad failed to open full screen content with error : The ad could not be shown. (code 6, local.ads)",
       false},
      {"switch off", [] { KPW_AdIDs::IfUseInterinsidegameplay = false; }, Status::NotLoaded, "", false},
      {"offline", [] { Application::SetOffline(true); }, Status::NotLoaded, "", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    World::SetActiveScene(World::CreateScene("MainMenu", 1));
    AdmobAdsManager* m = StartManager();
    log.Clear();
    // The manager has already started and the log is clear, so the errors counted below come from
    // this row's load and show.
    c.arrange();
    m->LoadInterstitial();
    Frames(1);
    EXPECT_FALSE(AdmobAdsManager::Interstitial_Loaded && c.status != Status::Loaded);
    if (c.status != Status::Loaded) {
      EXPECT_EQ(MediationHandler::iAdStatus.load(), c.status);
    }
    m->ShowInterstitial();
    Frames(2);
    EXPECT_EQ(AdNetwork::fullScreenShowing(), c.shows);
    EXPECT_EQ(log.Count(LogLevel::Error), c.errorLine.empty() ? 0 : 1);
    if (!c.errorLine.empty()) {
      EXPECT_EQ(Lines(LogLevel::Error, c.errorLine), 1);
    }
    // Ends the offline row's setting here, so it does not carry over into whatever runs next.
    Application::SetOffline(false);
  }
  // Counted after the loop, so it adds up the rows even though each one clears the log. "show
  // fails" is not among them because it did hold an ad.
  EXPECT_EQ(Traces("Interstitial in null"), 3) << "no ad held: no fill, neither, offline (the switch stops earlier)";
}

// A loading panel switching on in the frame another one showed its interstitial asks for the
// next ad at once; the shown one is on its way to the screen and must still open and close.
TEST_F(Interstitials, ALoadAskedForWhileTheShownAdOpensLeavesItToOpenAndLoadsAfterItCloses) {
  AdmobAdsManager* m = StartManager();
  m->LoadInterstitial();
  Frames(1);
  m->ShowInterstitial();
  m->LoadInterstitial();  // same frame: the ad has not opened yet
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  m->LoadInterstitial();  // while it shows
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  AdNetwork::TapClose();
  Frames(2);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no \"failed to open ... destroyed\"";
  // Asked for again after the close; the test does not expect the two earlier calls to be
  // remembered.
  m->LoadInterstitial();
  Frames(1);
  EXPECT_TRUE(m->IsInterstitialAdReady()) << "the next ad loads once the shown one closed";

  // An ad that fails to open is done with too: the next request loads a fresh one.
  AdNetwork::settings().format(AdFormat::Interstitial).showError = true;
  m->ShowInterstitial();
  m->LoadInterstitial();
  Frames(2);
  EXPECT_EQ(Lines(LogLevel::Error, "Interstitial ad failed to open full screen content with error : The ad could not be shown. (code 6, local.ads)"), 1);
  // Switched off before the next load and show, or the fresh ad would fail to open as well.
  AdNetwork::settings().format(AdFormat::Interstitial).showError = false;
  m->LoadInterstitial();
  Frames(1);
  EXPECT_TRUE(m->IsInterstitialAdReady());
  m->ShowInterstitial();
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
}

TEST_F(Interstitials, OfflineShowWritesItsLineAndStillShowsALoadedAd) {
  AdmobAdsManager* m = StartManager();
  m->LoadInterstitial();
  Frames(1);
  // The ad is loaded before going offline, because an offline load brings none, as the failure
  // table above shows.
  Application::SetOffline(true);
  m->ShowInterstitial();
  Frames(1);
  EXPECT_EQ(Lines(LogLevel::Info, "ZX >> Admob:iad:ShowCall:Offline"), 1);
  // The offline line takes the place of the usual show-call trace; the two are not written
  // together.
  EXPECT_EQ(Traces("ZX >> Admob:iad:ShowCall_H_Ecpm"), 0);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  Application::SetOffline(false);
}

TEST_F(RewardedVideos, TheRewardReachesTheCallbackOnTheMainThreadAndTwoRewardsGrant200) {
  // Set to 2 so that the 20 frames below outlast the countdown.
  AdNetwork::settings().overlay.rewardedCountdown = 2;
  AdmobAdsManager* m = StartManager();
  CoinGrant grant;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    m->LoadRewardedVideo();
    EXPECT_EQ(MediationHandler::rAdStatus.load(), Status::Loading);
    Frames(1);
    ASSERT_EQ(MediationHandler::rAdStatus.load(), Status::Loaded);
    ASSERT_TRUE(m->IsRewardedAdReady());
    m->ShowRewardedVideo([&grant] { grant(); });
    EXPECT_TRUE(AdmobAdsManager::RewardVideoShowed);
    Frames(1);
    EXPECT_TRUE(AdmobAdsManager::isAdPlaying);
    EXPECT_EQ(MediationHandler::rAdStatus.load(), Status::NotLoaded);
    Frames(20);  // the countdown: the reward
    // Checked before the tap on close: the countdown earns the reward, and closing is not needed
    // to deliver it.
    EXPECT_EQ(grant.calls, round + 1);
    AdNetwork::TapClose();
    Frames(1);
    EXPECT_FALSE(AdmobAdsManager::isAdPlaying);
    EXPECT_EQ(MediationHandler::rAdStatus.load(), Status::NotLoaded);
    EXPECT_TRUE(m->rewardBasedVideo) << "the used ad stays until the next load replaces it";
  }
  // Two calls of 100 each give 200. The "10 coins" in the log line is the amount the network
  // reports, and the grant does not use it.
  EXPECT_EQ(Prefs::GetInt("Cash"), 200);
  EXPECT_FALSE(grant.offMainThread) << "the coins are granted on the main thread";
  EXPECT_EQ(Lines(LogLevel::Info, "Rewarded ad granted a reward: 10 coins"), 2);
  // Two rounds destroy only one ad: the second load replaces the first round's video, and the
  // second video is still held at the end.
  EXPECT_EQ(Lines(LogLevel::Info, "Destroying rewarded ad."), 1);
  EXPECT_EQ(Traces("ZX >> Admob:rad:Loaded"), 2);
  EXPECT_EQ(Traces("ZX >> Admob:RewardVideo :Displayed"), 2);
  EXPECT_EQ(Traces("ZX >> Admob:rad:Closed_H_Ecpm"), 2);
  EXPECT_EQ(Lines(LogLevel::Info, "Rewarded ad paid 9000 USD."), 2);
}

// As for the interstitial: a load asked for before the shown video opened leaves it to open.
TEST_F(RewardedVideos, ALoadAskedForWhileTheShownVideoOpensLeavesItToOpen) {
  AdmobAdsManager* m = StartManager();
  m->LoadRewardedVideo();
  Frames(3);
  ASSERT_TRUE(m->IsRewardedAdReady());
  // Shown without a callback, since this test is about the video staying on the screen and not
  // about its reward.
  m->ShowRewardedVideo();
  m->LoadRewardedVideo();  // same frame: the video has not opened yet
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  m->LoadRewardedVideo();  // while it plays
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  AdNetwork::TapClose();
  Frames(2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no \"failed to open ... destroyed\"";
  m->LoadRewardedVideo();
  Frames(3);
  EXPECT_TRUE(m->IsRewardedAdReady()) << "the next video loads once the shown one closed";
}

TEST_F(RewardedVideos, ClosedBeforeItsRewardGrantsNothing) {
  AdmobAdsManager* m = StartManager();
  CoinGrant grant;
  m->LoadRewardedVideo();
  Frames(1);
  m->ShowRewardedVideo([&grant] { grant(); });
  // Ten frames end before the default countdown does, so the video closes unrewarded. The hundred
  // frames after the close would reveal a reward that was only late.
  Frames(10);
  AdNetwork::TapClose();
  Frames(100);
  EXPECT_EQ(grant.calls, 0);
  EXPECT_EQ(Prefs::GetInt("Cash"), 0);
  EXPECT_EQ(MediationHandler::rAdStatus.load(), Status::NotLoaded);
  EXPECT_FALSE(AdmobAdsManager::isAdPlaying);
}

TEST_F(RewardedVideos, FailuresAndShowsWithoutAnAd) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // Checked after both the load and the show. "show fails" therefore expects NotLoaded: its load
    // succeeded, but the failed show cleared the status.
    Status status;
    std::string trace;      // expected once after the load or show, "" for none
    std::string errorLine;  // "" for none
  } cases[] = {
      {"no fill", [] { AdNetwork::settings().format(AdFormat::Rewarded).fill = 0; }, Status::NoInventory,
       "Reward video Failed to Load. No Fill", ""},
      {"neither ad nor error", [] { AdNetwork::settings().format(AdFormat::Rewarded).emptyResult = true; },
       Status::NotLoaded, "", "Unexpected error: Rewarded load event fired with null ad and null error."},
      {"show fails", [] { AdNetwork::settings().format(AdFormat::Rewarded).showError = true; }, Status::NotLoaded,
       "ZX >> Admob:rad:FailedToShow",
       "Rewarded ad failed to open full screen content with error : The ad could not be shown. (code 6, local.ads)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    World::SetActiveScene(World::CreateScene("MainMenu", 1));
    AdmobAdsManager* m = StartManager();
    log.Clear();
    c.arrange();
    m->LoadRewardedVideo();
    Frames(1);
    CoinGrant grant;
    m->ShowRewardedVideo([&grant] { grant(); });
    // Long enough for a countdown to finish, so a reward given in spite of the failure would be
    // counted.
    Frames(60);
    EXPECT_EQ(MediationHandler::rAdStatus.load(), c.status);
    if (!c.trace.empty()) {
      EXPECT_EQ(Traces(c.trace), 1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), c.errorLine.empty() ? 0 : 1);
    if (!c.errorLine.empty()) {
      EXPECT_EQ(Lines(LogLevel::Error, c.errorLine), 1);
    }
    EXPECT_EQ(grant.calls, 0);
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
  }
  // The total over all rows: "no fill" and the empty result had no ad to show, while "show fails"
  // had one and takes the other path.
  EXPECT_EQ(Traces("Rewarded ad is not ready yet."), 2);
}

TEST_F(RewardedVideos, AShowWithoutAnAdOnlyReplacesTheCallback) {
  AdmobAdsManager* m = StartManager();
  int first = 0, second = 0;
  // Sets the shared callback directly, so there is an earlier one for the next show with a
  // callback to replace.
  AdmobAdsManager::NotifyReward = [&] { ++first; };
  m->ShowRewardedVideo();
  EXPECT_EQ(Traces("ZX >> Admob:rad:ShowCall"), 1);
  EXPECT_EQ(Traces("Rewarded ad is not ready yet."), 0) << "the bare show stays quiet";
  m->ShowRewardedVideo([&] { ++second; });
  EXPECT_EQ(Traces("Rewarded ad is not ready yet."), 1);
  // With no ad going up, neither flag may claim that one did.
  EXPECT_FALSE(AdmobAdsManager::ForeGroundedAD);
  EXPECT_FALSE(AdmobAdsManager::RewardVideoShowed);

  // The bare show keeps the callback set before.
  AdNetwork::settings().overlay.rewardedCountdown = 0.5f;
  m->LoadRewardedVideo();
  Frames(1);
  m->ShowRewardedVideo();
  Frames(10);
  // Traced through: the show with a callback replaced first by second although it had no ad, and
  // the bare show then kept second. So first stays at 0 and second is called once.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // The button's reward only traces.
  AdNetwork::TapClose();
  Frames(1);
  m->LoadRewardedVideo();
  Frames(1);
  m->ShowRewardedVideoBtnEvent();
  Frames(10);
  EXPECT_EQ(Traces("Reward Successfully Given!"), 1);
  // Still 1, because the button's show brings its own reward action and the callback left from the
  // earlier show does not run again.
  EXPECT_EQ(second, 1);
}

TEST_F(AppOpenAds, ReturningToTheGameShowsItAndItReloadsAfterClosing) {
  AdmobAdsManager* m = StartManager();
  ASSERT_TRUE(m->appopenLoaded);
  // Kept so that the ad held after the reload can be told from this one.
  auto first = m->appOpenAd;
  LeaveAndReturn();
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 1);
  Frames(1);
  ASSERT_TRUE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(AdNetwork::fullScreenState().format, AdFormat::AppOpen);
  EXPECT_TRUE(m->isShowingAppOpenAd);
  // While it shows, the app-open status is NoInventory, where the interstitial and the rewarded
  // video go to NotLoaded.
  EXPECT_EQ(MediationHandler::aoAdStatus.load(), Status::NoInventory);
  EXPECT_EQ(Lines(LogLevel::Info, "App open ad full screen content opened."), 1);
  m->ShowAppOpenAd();
  Frames(1);
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 1) << "not while one shows";

  AdNetwork::TapClose();
  Frames(1);
  EXPECT_FALSE(m->isShowingAppOpenAd);
  EXPECT_EQ(Traces("ZX >> Admob:aoad:Closed_"), 1);
  EXPECT_EQ(Lines(LogLevel::Info, "App open ad full screen content closed."), 1);
  // The frame before this one handled the close and the new request; this one brings the new ad.
  Frames(1);
  EXPECT_TRUE(m->appopenLoaded) << "a new one was requested and arrived";
  EXPECT_NE(m->appOpenAd, first);
  EXPECT_EQ(MediationHandler::aoAdStatus.load(), Status::Loaded);
}

TEST_F(AppOpenAds, NoneOnTheReturnFromOurOwnInterstitialTheNextReturnShowsIt) {
  AdmobAdsManager* m = StartManager();
  m->LoadInterstitial();
  Frames(1);
  m->ShowInterstitial();
  Frames(1);
  AdNetwork::TapClose();  // closing it brings the player back to the game
  Frames(2);
  // The interstitial's show set this flag. One return uses it up without an app-open ad, so the
  // next return, below, shows one as usual.
  EXPECT_FALSE(AdmobAdsManager::ForeGroundedAD);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 0);

  LeaveAndReturn();
  Frames(1);
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 1);
  EXPECT_EQ(AdNetwork::fullScreenState().format, AdFormat::AppOpen);
}

TEST_F(AppOpenAds, NothingOnAReturnInTheSplashScene) {
  World::SetActiveScene(World::CreateScene("Splash", 0));
  StartManager();
  LeaveAndReturn();
  Frames(1);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 0);
}

TEST_F(AppOpenAds, AnAdOlderThanFourHoursIsReplacedAndNeverShown) {
  AdmobAdsManager* m = StartManager();
  auto old = m->appOpenAd;
  // Moves the test's own clock instead of waiting. Five hours is past the four-hour limit, and the
  // three hours used near the end are within it.
  utcNow += std::chrono::hours(5);
  EXPECT_FALSE(m->IsAppOpenAdAvailable());
  m->LoadAppOpenAd();
  EXPECT_EQ(Lines(LogLevel::Info, "Destroying app open ad."), 1);
  EXPECT_EQ(MediationHandler::aoAdStatus.load(), Status::NotLoaded);
  Frames(1);
  ASSERT_TRUE(m->appOpenAd);
  EXPECT_NE(m->appOpenAd, old);
  // The manager has already let go of this ad; the handle taken at the start still allows the
  // check that it was destroyed and not merely dropped.
  EXPECT_TRUE(old->isDestroyed());
  // Age counts from the moment the ad arrived, so the replacement starts again at zero.
  EXPECT_EQ(m->AppOpenAdloadTime, utcNow);

  // A return with a 5-hour-old ad drops it and asks for a fresh one; the waiting overlay's show
  // does the same. The fresh one is shown on the next return.
  for (auto show : {std::function<void()>(LeaveAndReturn), std::function<void()>([m] { m->ShowAppOpenAd(); })}) {
    // Each pass adds another five hours, so the ad that arrived fresh in the pass before is stale
    // again in this one.
    utcNow += std::chrono::hours(5);
    auto stale = m->appOpenAd;
    show();
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
    EXPECT_TRUE(stale->isDestroyed());
    Frames(1);
    // The replacement has arrived by now but must not open by itself, since the return that asked
    // for it is over.
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
    ASSERT_TRUE(m->appOpenAd);
    EXPECT_NE(m->appOpenAd, stale);
    EXPECT_EQ(m->AppOpenAdloadTime, utcNow);
  }
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 0);
  LeaveAndReturn();
  // The clock has not moved since the last replacement, so its age is zero and it may be shown.
  EXPECT_EQ(Traces("ZX >> Admob:aoad:WillDisplay_H_Ecpm"), 1);
  // 3 hours old: still good, not replaced.
  Engine::Reset();
  AdNetwork::Reset();
  ads_testing::ResetAdStatics();
  World::SetActiveScene(World::CreateScene("MainMenu", 1));
  // Set again after the network's reset and before the manager starts, so the new ad's load time
  // is taken from utcNow too.
  AdNetwork::SetUtcClock([this] { return utcNow; });
  m = StartManager();
  utcNow += std::chrono::hours(3);
  log.Clear();
  m->LoadAppOpenAd();
  EXPECT_EQ(Lines(LogLevel::Info, "Returning from loading app open ad"), 1);
}

TEST_F(AppOpenAds, FailuresSetTheirStatusAndAFailedShowRequestsAnother) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Status status;
    std::string trace;
    std::string errorLine;
  } cases[] = {
      {"no fill", [] { AdNetwork::settings().format(AdFormat::AppOpen).fill = 0; }, Status::NoInventory,
       "ZX >> Admob: AppOpenAd:NoInventory ", ""},
      {"neither ad nor error", [] { AdNetwork::settings().format(AdFormat::AppOpen).emptyResult = true; },
       Status::NotLoaded, "ZX >> Admob: AppOpen is null Error ",
       "Unexpected error: App open ad load event fired with  null ad and null error."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    World::SetActiveScene(World::CreateScene("MainMenu", 1));
    log.Clear();
    // Arranged before the manager starts, unlike in the interstitial and rewarded tables, because
    // starting it already loads the app-open ad.
    c.arrange();
    AdmobAdsManager* m = StartManager();
    EXPECT_EQ(MediationHandler::aoAdStatus.load(), c.status);
    EXPECT_EQ(Traces(c.trace), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), c.errorLine.empty() ? 0 : 1);
    if (!c.errorLine.empty()) {
      EXPECT_EQ(Lines(LogLevel::Error, c.errorLine), 1);
    }
    EXPECT_FALSE(m->appopenLoaded);
    // A return with nothing to show asks for a new one.
    int requests = Traces("ZX >> Admob:App oppen ad:LoadRequest");
    LeaveAndReturn();
    EXPECT_EQ(Traces("ZX >> Admob:App oppen ad:LoadRequest"), requests + 1);
  }

  // The show fails: cleared, traced, and a new one requested.
  Engine::Reset();
  AdNetwork::Reset();
  ads_testing::ResetAdStatics();
  World::SetActiveScene(World::CreateScene("MainMenu", 1));
  log.Clear();
  // Affects showing but not loading, so the first ad still arrives at the start and the failure
  // comes on the return.
  AdNetwork::settings().format(AdFormat::AppOpen).showError = true;
  AdmobAdsManager* m = StartManager();
  auto failed = m->appOpenAd;
  int requests = Traces("ZX >> Admob:App oppen ad:LoadRequest");
  LeaveAndReturn();
  Frames(1);
  EXPECT_EQ(Traces("ZX >> Admob:aoad:FailedToShow"), 1);
  EXPECT_EQ(Lines(LogLevel::Error,
                  "App open ad failed to open full screen content with error : The ad could not be shown. (code 6, local.ads)"),
            1);
  EXPECT_EQ(Traces("ZX >> Admob:App oppen ad:LoadRequest"), requests + 1);
  // The failed show took one frame and the replacement arrives in this one. It loads although
  // showError is still set.
  Frames(1);
  EXPECT_TRUE(m->appopenLoaded);
  EXPECT_NE(m->appOpenAd, failed);
}

}  // namespace
