/*
 * Runs AdmobAdsManager frame by frame against a simulated ad network and checks its statuses,
 * flags, trace lines and log lines. Adapter readiness, fill, delay and refresh come from
 * AdNetwork::settings(), set before the manager is created when the first load should feel them.
 * After CreateManager a test steps through the start-up itself with Frames, while after
 * StartManager it can check the outcome at once. A frame counts as 0.1 s, so 300 frames cover one
 * refresh period of 30 s. Statuses and some flags are static, so tests that loop over cases reset
 * them each time.
 */
#include "ManagerFixture.h"
#include "engine/content/SceneManager.h"

using namespace engine;
using ads_testing::ManagerTest;
using ads_testing::Status;

namespace {

// The empty classes only give the tests separate suite names; all three share the ManagerTest
// fixture.
class Creation : public ManagerTest {};
class Initialisation : public ManagerTest {};
class Banners : public ManagerTest {};

TEST_F(Creation, BecomesTheInstanceSurvivesSceneLoadsAndChoosesItsIdSet) {
  AdmobAdsManager* m = CreateManager();
  EXPECT_EQ(AdmobAdsManager::Instance, m);
  EXPECT_EQ(m->gameObject()->scene(), World::dontDestroyScene());
  EXPECT_EQ(m->ADMOB_ID.ADMOB_BANNER_AD_ID, "unit/banner") << "test ads: the test id set";
  EXPECT_TRUE(m->canShowAppOpen);
  EXPECT_EQ(log.Count(LogLevel::Info, "System Memory"), 0);

  // Production ids without the test flag; a low-memory device says so and keeps ads working.
  Application::SetSystemMemorySize(1200);
  GameObject* go;
  AdmobAdsManager* prod;
  {
    // The ids are filled in while the world is suspended, and World::Refresh follows, so the
    // manager makes its choice with both sets in place. The two strings differ to show which set
    // was taken.
    World::Suspend hold;
    go = GameObject::Create("Other");
    prod = go->AddComponent<AdmobAdsManager>();
    prod->AndroidAdmob_ID.ADMOB_BANNER_AD_ID = "unit/production-banner";
    prod->TestAdmob_ID.ADMOB_BANNER_AD_ID = "unit/test-banner";
  }
  World::Refresh(go);
  EXPECT_EQ(prod->ADMOB_ID.ADMOB_BANNER_AD_ID, "unit/production-banner");
  EXPECT_EQ(Lines(LogLevel::Info, "ZX >> System Memory is less than or equal to 1024, Not Showing Ads"), 1);
}

TEST_F(Initialisation, OnlyTheMobileAdsAdapterInitialisesAndRequestsBothBannersAndAnAppOpenAd) {
  // The second value tells whether the adapter reports itself ready, and the third is its
  // description. The 0 for the waterfall adapter therefore leads to the "Timeout. not ready."
  // trace, while the other two are traced as initialized.
  AdNetwork::settings().adapters = {{"LocalBiddingAdapter", 1, "bidding"},
                                    {"LocalWaterfallAdapter", 0, "Timeout."},
                                    {"LocalMobileAds", 1, "core"}};
  AdmobAdsManager* m = CreateManager();
  Frames(3);  // consent update, consent form status, initialisation
  EXPECT_EQ(Traces("ZX >> Admob:Start_Initializing"), 1);
  EXPECT_EQ(Traces("ZX >> Admob:Initialized"), 1);
  EXPECT_EQ(Traces("ZX >> Adapter: LocalBiddingAdapter is initialized."), 1);
  EXPECT_EQ(Traces("ZX >> Adapter: Timeout. not ready.Name=LocalWaterfallAdapter"), 1);
  EXPECT_EQ(Traces("ZX >> Adapter: LocalMobileAds is initialized."), 1);
  EXPECT_EQ(Lines(LogLevel::Info, "ZX >> Admob consent is send"), 1) << "only for the network's own core";
  EXPECT_TRUE(m->isAdmobInitialized);
  EXPECT_EQ(MediationHandler::smallBannerStatus.load(), Status::Loading);
  EXPECT_EQ(MediationHandler::mediumBannerStatus.load(), Status::Loading);
  EXPECT_EQ(Traces("ZX >> Admob:App oppen ad:LoadRequest"), 1);
  EXPECT_EQ(MediationHandler::aoAdStatus.load(), Status::NotLoaded) << "app-open loads never mark Loading";
  // The requests went out in the previous frame; this one brings the answers, moving both banners
  // from Loading to Loaded and the app-open ad straight from NotLoaded to Loaded.
  Frames(1);
  EXPECT_EQ(MediationHandler::smallBannerStatus.load(), Status::Loaded);
  EXPECT_EQ(MediationHandler::mediumBannerStatus.load(), Status::Loaded);
  EXPECT_EQ(MediationHandler::aoAdStatus.load(), Status::Loaded);
  EXPECT_TRUE(m->appopenLoaded);
  EXPECT_EQ(m->AppOpenAdloadTime, utcNow);
  // Interstitials and rewarded videos wait until an overlay asks.
  EXPECT_EQ(MediationHandler::iAdStatus.load(), Status::NotLoaded);
  EXPECT_EQ(MediationHandler::rAdStatus.load(), Status::NotLoaded);
  EXPECT_FALSE(m->interstitial);
  EXPECT_FALSE(m->rewardBasedVideo);
}

// Covers both ways of lacking the core: the adapter is absent from the list, or it is listed but
// not ready. Another adapter being ready must not count as a substitute.
TEST_F(Initialisation, WithoutTheCoreAdapterNothingIsInitialisedOrLoaded) {
  for (auto adapters : {std::vector<AdapterSetting>{{"LocalBiddingAdapter", 1, "bidding"}},
                        std::vector<AdapterSetting>{{"LocalMobileAds", 0, "Not ready."}}}) {
    SCOPED_TRACE(adapters[0].className);
    // Engine, network and ad statics are all reset, because a status or flag left from the first
    // case could make the second pass or fail wrongly.
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    AdNetwork::settings().adapters = adapters;
    AdmobAdsManager* m = CreateManager();
    Frames(4);
    EXPECT_FALSE(m->isAdmobInitialized);
    EXPECT_EQ(MediationHandler::smallBannerStatus.load(), Status::NotLoaded);
    EXPECT_FALSE(m->SmallBanner);
    EXPECT_FALSE(m->appOpenAd);
  }
}

// Follows the initialisation count through the whole retry cycle: 2 after the start, 3 after 20 s,
// unchanged while offline, and 4 once the network and the adapter are both ready.
TEST_F(Initialisation, WhileAdsAreWantedTheRetryRunsByItselfAtMostOncePerTwentySeconds) {
  AdNetwork::settings().adapters = {{"LocalMobileAds", 0, "Not ready."}};
  AdmobAdsManager* m = StartManager();
  ASSERT_FALSE(m->isAdmobInitialized);
  ASSERT_EQ(AdNetwork::initializeCount(), 2) << "the first attempt, and at once the first retry";
  EXPECT_FALSE(m->trytoInitializeOnceMore);

  m->ShowInterstitial();  // a show inside the 20 s adds nothing
  // 190 frames are 19 s, just short of the 20 s wait; the 10 frames after the check complete it.
  Frames(190);
  EXPECT_EQ(AdNetwork::initializeCount(), 2) << "19.x s later: still waiting";
  Frames(10);
  EXPECT_EQ(AdNetwork::initializeCount(), 3) << "20 s after the last retry, the next one";

  // Offline, no attempt is made, and the retry is allowed again for when the network is back.
  Application::SetOffline(true);
  // 400 frames are 40 s, twice the retry interval, so an attempt made while offline would show up
  // in the count.
  Frames(400);
  EXPECT_EQ(AdNetwork::initializeCount(), 3);
  EXPECT_TRUE(m->trytoInitializeOnceMore);
  // The adapter is made ready before the network returns, so the very next attempt, the fourth,
  // succeeds.
  AdNetwork::settings().adapters = {{"LocalMobileAds", 1, "Ready."}};
  Application::SetOffline(false);
  Frames(3);
  EXPECT_EQ(AdNetwork::initializeCount(), 4);
  EXPECT_TRUE(m->isAdmobInitialized);
}

TEST_F(Initialisation, AnOfflineStartGetsItsAdsOnceTheNetworkIsBack) {
  Application::SetOffline(true);
  AdmobAdsManager* m = StartManager();
  // Five seconds offline give the manager time to go wrong; both the initialisation count and the
  // request list must still be empty.
  Frames(50);
  EXPECT_FALSE(m->isAdmobInitialized);
  EXPECT_EQ(AdNetwork::initializeCount(), 0) << "the consent update failed: nothing may be requested yet";
  EXPECT_TRUE(AdNetwork::requests().empty());
  Application::SetOffline(false);
  Frames(6);  // consent update again, its form status, initialisation, banners
  EXPECT_TRUE(m->isAdmobInitialized);
  EXPECT_TRUE(AdmobAdsManager::isSmallBannerLoaded);
  EXPECT_TRUE(AdmobAdsManager::isMediumBannerLoaded);
  EXPECT_TRUE(m->appopenLoaded);
}

TEST_F(Banners, ASecondLoadWhileTheFirstIsLoadingStopsAtLoading) {
  // The delay keeps both loads open beyond the third frame, so the second calls below really meet
  // a load in progress. The later ten frames let them finish.
  AdNetwork::settings().format(AdFormat::Banner).delay = 1;
  AdNetwork::settings().format(AdFormat::MediumRectangle).delay = 1;
  AdmobAdsManager* m = CreateManager();
  Frames(3);
  ASSERT_EQ(MediationHandler::smallBannerStatus.load(), Status::Loading);
  m->LoadSmallBanner();
  m->LoadMediumBanner();
  // The counts cover both rounds of calls: one request trace per banner means the second round
  // sent nothing, and only the small banner leaves a trace when it turns back.
  EXPECT_EQ(Traces("NotLoading return"), 1);
  EXPECT_EQ(Traces("Small Banner Loading Request Send"), 1);
  EXPECT_EQ(Traces("Loading Call MRec "), 1) << "the medium banner stops silently";
  EXPECT_EQ(Lines(LogLevel::Info, "Creating banner view."), 1);
  Frames(10);
  EXPECT_TRUE(AdmobAdsManager::isSmallBannerLoaded);
  EXPECT_EQ(Traces("ZX >> Admob:smallBanner:Loaded"), 1);
  EXPECT_EQ(Traces("MRec:Loaded_"), 1);
  EXPECT_FALSE(m->SmallBanner->isVisible()) << "loaded hidden";
  EXPECT_FALSE(m->MediumBanner->isVisible());
  // Loaded once: later loads stop early.
  m->LoadSmallBanner();
  m->LoadMediumBanner();
  EXPECT_EQ(Traces("Banner is Already loaded"), 1);
  EXPECT_EQ(Traces("Loading Call Skip: MRec is Already Loaded"), 1);
}

TEST_F(Banners, ARefreshFailureAfterALoadKeepsTheBannerShowable) {
  // Set before the manager starts, so the 300 frames below reach exactly one refresh.
  AdNetwork::settings().bannerRefresh = 30;
  AdmobAdsManager* m = StartManager();
  ASSERT_TRUE(AdmobAdsManager::isSmallBannerLoaded);
  ASSERT_TRUE(AdmobAdsManager::isMediumBannerLoaded);

  // Fill drops to 0 after the first load has succeeded, so what fails is the refresh and not the
  // load.
  AdNetwork::settings().format(AdFormat::Banner).fill = 0;
  AdNetwork::settings().format(AdFormat::MediumRectangle).fill = 0;
  Frames(300);
  EXPECT_EQ(Traces("SmallBanner:Refresh_Failed"), 1);
  EXPECT_EQ(Traces("MRec:Refresh_Failed"), 1);
  // Status and loaded flag part ways here: the status reports the latest answer, NoInventory,
  // while the flag remembers that an ad is held. Readiness has to follow the flag, or a usable
  // banner would be lost.
  EXPECT_EQ(MediationHandler::smallBannerStatus.load(), Status::NoInventory);
  EXPECT_EQ(MediationHandler::mediumBannerStatus.load(), Status::NoInventory);
  EXPECT_TRUE(AdmobAdsManager::isSmallBannerLoaded);
  EXPECT_TRUE(m->IsSmallBannerReady());
  EXPECT_TRUE(m->IsMediumBannerReady());

  m->ShowSmallBanner(AdPosition::Top);
  m->ShowMediumBanner(AdPosition::BottomLeft);
  Frames(1);
  EXPECT_EQ(Traces("ZX >> Admob:smallBanner:WillDisplay"), 1);
  EXPECT_EQ(Traces("MRec :WillDisplay_CustomFirst_Ecpm"), 1);
  // Both banners hold their earlier ads, so both become visible despite the failed refresh.
  EXPECT_EQ(View().visibleBannerCount(), 2);
  EXPECT_EQ(m->MediumBanner->position(), AdPosition::BottomLeft);

  AdNetwork::settings().format(AdFormat::Banner).fill = 1;
  AdNetwork::settings().format(AdFormat::MediumRectangle).fill = 1;
  // Another 30 s bring the next refresh, which now finds fill and returns the small banner's
  // status to Loaded.
  Frames(300);
  EXPECT_EQ(Traces("SmallBanner:Refreshed Success"), 1);
  EXPECT_EQ(Traces("New MRec Loaded ,Previous replaced"), 1);
  EXPECT_EQ(MediationHandler::smallBannerStatus.load(), Status::Loaded);

  m->HideSmallBannerEvent();
  m->ShowMediumBanner();  // loaded: shows at bottom-left
  Frames(1);
  // One hide comes from ShowSmallBanner and the other from HideSmallBannerEvent, which leaves the
  // medium banner as the single visible one.
  EXPECT_EQ(Traces("ZX >> Admob:smallBanner:Hide"), 2) << "the show hid it first";
  EXPECT_EQ(View().visibleBannerCount(), 1);
}

TEST_F(Banners, AFirstLoadFailureLeavesNothingToShow) {
  // Fill is 0 before the manager exists, so the very first load fails and no earlier ad is there
  // to fall back on, unlike in the refresh test.
  AdNetwork::settings().format(AdFormat::Banner).fill = 0;
  AdNetwork::settings().format(AdFormat::MediumRectangle).fill = 0;
  AdmobAdsManager* m = StartManager();
  EXPECT_EQ(Traces("ZX >> Admob:smallBanner:Failed to Load"), 1);
  EXPECT_EQ(Traces("MRec:Failed to Load"), 1);
  EXPECT_EQ(MediationHandler::smallBannerStatus.load(), Status::NoInventory);
  EXPECT_FALSE(AdmobAdsManager::isSmallBannerLoaded);
  m->ShowSmallBanner(AdPosition::Top);
  m->ShowMediumBanner(AdPosition::BottomLeft);
  m->ShowMediumBanner();
  Frames(1);
  // The medium banner was asked for twice but gives this error once: the call with a position
  // traces it, while the call without one takes the hide path.
  EXPECT_EQ(Traces("Error Trying to show CustomFirst_Ecpm ButNot Loaded"), 1);
  EXPECT_EQ(Traces("Error Trying to show MRec CustomFirst_Ecpm ButNot Loaded"), 1);
  EXPECT_EQ(Traces("ZX >> Admob:mediumBanner:Hide"), 1) << "the bare show hides a banner that never loaded";
  EXPECT_EQ(View().visibleBannerCount(), 0);
}

TEST_F(Banners, SwitchesAndOfflineStopLoadsAndShows) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* smallTrace;  // what LoadSmallBanner traces, "" for nothing
  } cases[] = {
      {"small banner switch off", [] { KPW_AdIDs::IfUseSmallBanner = KPW_AdIDs::IfUseMRec = false; }, "NotLoading return"},
      {"offline", [] { Application::SetOffline(true); }, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    AdmobAdsManager* m = CreateManager();
    // Start-up takes three frames, so stopping after two puts the change between the start of the
    // initialisation and the banner loads that follow it.
    Frames(2);  // consent settles and the initialisation starts, online
    c.arrange();
    // Remembers how many traces exist already, so only those written after the change are
    // examined.
    auto before = TracesSnapshot().size();
    Frames(3);
    EXPECT_TRUE(m->isAdmobInitialized);
    EXPECT_FALSE(m->SmallBanner);
    EXPECT_FALSE(m->MediumBanner);
    auto after = TracesSnapshot();
    std::vector<std::string> loadTraces;
    // The search is case-sensitive; it catches names such as smallBanner and MRec, plus the one
    // early-return trace that contains neither word.
    for (size_t i = before; i < after.size(); ++i)
      if (after[i].find("Banner") != std::string::npos || after[i].find("MRec") != std::string::npos ||
          after[i] == "NotLoading return")
        loadTraces.push_back(after[i]);
    // A non-empty text must be the sole load trace, which also proves the medium banner silent; an
    // empty one demands no load traces at all.
    if (*c.smallTrace)
      EXPECT_EQ(loadTraces, std::vector<std::string>{c.smallTrace});
    else
      EXPECT_TRUE(loadTraces.empty());
    m->ShowSmallBanner(AdPosition::Top);
    EXPECT_EQ(Traces("ZX >> Admob:smallBanner:WillDisplay"), 0);
    Application::SetOffline(false);
  }
}

}  // namespace
