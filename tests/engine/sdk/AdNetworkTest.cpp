/*
 * Drives the local ad network by hand: a test writes AdNetwork::settings(), starts a load, a show
 * or an initialisation, runs frames of 0.1 s until the delay is over, and checks what the
 * callbacks recorded. Ad callbacks run on the worker thread while the assertions run on the main
 * thread, so records shared between them are mostly kept under a mutex or in atomics. Full-screen
 * ads go on from there: Show asks for an overlay, a later frame opens it and pauses the
 * application, and taps or a timer close it. Settings have to be written before the call they are
 * meant to affect.
 */
#include <optional>

#include "SdkFixture.h"
#include "engine/sdk/AdWorker.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/RewardedAd.h"

using namespace engine;
using sdk_testing::CallbackLog;
using sdk_testing::PauseRecorder;

REGISTER_COMPONENT(sdk_testing::PauseRecorder)

namespace {

// Googletest takes the suite name from the fixture class, so this empty class gives the tests
// their own name over the shared set-up.
class AdNetworkTest : public sdk_testing::SdkTest {};

// Loads an interstitial and returns it once its result came (frames of 0.1 s).
std::shared_ptr<InterstitialAd> LoadInterstitialNow(const std::string& id = "unit/inter") {
  std::shared_ptr<InterstitialAd> got;
  std::mutex m;
  // The callback writes to locals of this function, so the interstitial delay must end within the
  // one frame run below. The error is dropped: a load without an ad leaves got null, and the
  // callers assert on that.
  InterstitialAd::Load(id, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
    std::lock_guard lock(m);
    got = ad;
  });
  Engine::Frame(0.1f);
  std::lock_guard lock(m);
  return got;
}

TEST_F(AdNetworkTest, LoadsEndAtTheFrameTheirDelayIsOverWithCallbacksOnTheWorker) {
  AdNetwork::settings().format(AdFormat::Interstitial).delay = 0.5f;
  CallbackLog log;
  std::atomic<int> frameSeen{-1};
  InterstitialAd::Load("unit/inter", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
    EXPECT_TRUE(ad);
    EXPECT_FALSE(e);
    EXPECT_TRUE(AdWorker::IsWorkerThread());
    log.Hit();
  });
  Frames(4);
  EXPECT_EQ(log.Count(), 0) << "0.4 s of 0.5";
  Frames(1);
  EXPECT_EQ(log.Count(), 1) << "the frame at 0.5 s delivers it";
  EXPECT_FALSE(log.onMainThread);
}

TEST_F(AdNetworkTest, FillRollsAreSeededAndFollowTheFillRate) {
  auto run = [](float fill, uint64_t seed) {
    // Each run starts from a reset network and applies its seed before the first roll; without
    // that the rolls would carry on from the previous run and equal seeds could not be compared.
    AdNetwork::Reset();
    AdNetwork::settings().seed = seed;
    AdNetwork::settings().format(AdFormat::Rewarded).fill = fill;
    AdNetwork::ApplySettings();
    std::string outcomes;
    for (int i = 0; i < 40; ++i) {
      auto out = AdNetwork::RollLoad(AdFormat::Rewarded, "unit/rewarded");
      // An error other than no fill becomes '?', which makes the comparison with 40 times 'N' fail
      // instead of passing as a missing ad.
      outcomes += out.kind == AdNetwork::LoadOutcome::Ad ? 'A' : (out.error.code == kAdErrorNoFill ? 'N' : '?');
    }
    return outcomes;
  };
  EXPECT_EQ(run(1.0f, 3), std::string(40, 'A'));
  EXPECT_EQ(run(0.0f, 3), std::string(40, 'N'));
  std::string half = run(0.5f, 3);
  EXPECT_EQ(half, run(0.5f, 3)) << "same seed, same ads";
  EXPECT_NE(half, run(0.5f, 4));
  auto ads = std::count(half.begin(), half.end(), 'A');
  // Forty rolls at half fill average 20 ads. The bounds are wide, and the fixed seed makes the
  // outcome the same on every run.
  EXPECT_GT(ads, 8);
  EXPECT_LT(ads, 32);
}

TEST_F(AdNetworkTest, LoadsFailForEachReasonWithItsError) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string adUnit;
    bool expectAd;
    std::optional<int> expectCode;  // nullopt with no ad: neither ad nor error
  } cases[] = {
      {"filled", [] {}, "unit/a", true, std::nullopt},
      {"no fill", [] { AdNetwork::settings().format(AdFormat::AppOpen).fill = 0; }, "unit/a", false, kAdErrorNoFill},
      {"network offline", [] { AdNetwork::settings().offline = true; }, "unit/a", false, kAdErrorNetwork},
      {"device offline", [] { Application::SetOffline(true); }, "unit/a", false, kAdErrorNetwork},
      {"empty ad unit", [] {}, "", false, kAdErrorInvalidRequest},
      {"ad unit with blanks", [] {}, "unit a", false, kAdErrorInvalidRequest},
      {"faulty network", [] { AdNetwork::settings().format(AdFormat::AppOpen).emptyResult = true; }, "unit/a", false,
       std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetwork::Reset();
    // The device's offline state belongs to Application, so it is put back apart from the
    // network's own settings. Both resets come before arrange, or they would wipe what the case
    // sets up.
    Application::SetOffline(false);
    c.arrange();
    std::mutex m;
    int calls = 0;
    std::shared_ptr<AppOpenAd> got;
    std::optional<AdError> error;
    AppOpenAd::Load(c.adUnit, AdRequest{}, [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> e) {
      std::lock_guard lock(m);
      ++calls;
      got = ad;
      error = e;
    });
    Frames(1);
    std::lock_guard lock(m);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(bool(got), c.expectAd);
    // The error is reduced to an optional code, so the faulty network's answer, with neither ad
    // nor error, compares as nullopt like the filled case.
    EXPECT_EQ(error ? std::optional<int>(error->code) : std::nullopt, c.expectCode);
    if (got) {
      EXPECT_TRUE(got->CanShowAd());
      EXPECT_EQ(got->GetResponseInfo().adUnitId, "unit/a");
      EXPECT_NE(got->GetResponseInfo().ToString().find("LocalMobileAds"), std::string::npos);
    }
  }
  Application::SetOffline(false);
}

TEST_F(AdNetworkTest, InitialisationReportsEveryAdapterAndNoneReadyOffline) {
  // The second value of an adapter is its configured state: 1 is reported as Ready and 0 as
  // NotReady.
  AdNetwork::settings().adapters = {{"LocalMobileAds", 1, "core"}, {"OtherAdapter", 0, "Timeout."}};
  AdNetwork::settings().initDelay = 0.2f;
  std::mutex m;
  std::vector<InitializationStatus> seen;
  auto init = [&] {
    AdNetwork::Initialize([&](const InitializationStatus& s) {
      std::lock_guard lock(m);
      seen.push_back(s);
    });
  };
  init();
  Frames(1);
  EXPECT_TRUE(seen.empty()) << "the initialisation takes 0.2 s";
  Frames(1);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].adapters.size(), 2u);
  EXPECT_EQ(seen[0].adapters[0].className, "LocalMobileAds");
  EXPECT_EQ(seen[0].adapters[0].state, AdapterState::Ready);
  EXPECT_EQ(seen[0].adapters[1].state, AdapterState::NotReady);
  EXPECT_EQ(seen[0].adapters[1].description, "Timeout.");

  // The device stays offline from the call until its 0.2 s are over. Even the adapter configured
  // as ready then reports NotReady, but the callback still comes and the call is counted.
  Application::SetOffline(true);
  init();
  Frames(2);
  Application::SetOffline(false);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Find("LocalMobileAds")->state, AdapterState::NotReady);
  EXPECT_EQ(AdNetwork::initializeCount(), 2);
}

TEST_F(AdNetworkTest, BannerLoadsRefreshesAndKeepsItsAdWhenARefreshFails) {
  AdNetwork::settings().bannerRefresh = 10;
  AdNetwork::settings().format(AdFormat::Banner).delay = 0.5f;
  auto banner = BannerView::Create("unit/banner", AdSize::AnchoredAdaptive(AdSize::FullWidth), AdPosition::Top);
  std::atomic<int> loaded{0}, failed{0};
  CallbackLog events;
  banner->OnBannerAdLoaded += [&] {
    ++loaded;
    events.Hit();
  };
  banner->OnBannerAdLoadFailed += [&](AdError e) {
    EXPECT_EQ(e.code, kAdErrorNoFill);
    ++failed;
    events.Hit();
  };
  EXPECT_TRUE(banner->isVisible()) << "a new view is visible";
  banner->LoadAd(AdRequest{});
  EXPECT_TRUE(banner->isLoading());
  Frames(5);
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(View().banners().size(), 1u);
  const BannerState& drawn = View().banners().begin()->second;
  EXPECT_TRUE(drawn.visible);
  EXPECT_EQ(drawn.size.width, 960) << "full width of the configured screen";
  EXPECT_EQ(drawn.size.height, 90);

  // The refresh 10 s after the load fails: the old ad stays on screen.
  AdNetwork::settings().format(AdFormat::Banner).fill = 0;
  // The ad came at 0.5 s. The refresh is due 10 s later and its own load takes another 0.5 s, so
  // the result falls 105 frames after the first ad: 99 frames show nothing yet and 6 more bring
  // the failure. The failure starts the same wait again, hence the 105 frames further down.
  Frames(99);
  EXPECT_EQ(failed, 0);
  Frames(6);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(banner->hasAd());
  EXPECT_EQ(View().visibleBannerCount(), 1);
  // A later refresh fills again.
  AdNetwork::settings().format(AdFormat::Banner).fill = 1;
  Frames(105);
  EXPECT_EQ(loaded, 2);
  EXPECT_FALSE(events.onMainThread);

  banner->Hide();
  banner->SetPosition(AdPosition::BottomLeft);
  Frames(1);
  // A hidden banner stays in the view's list and still takes a new position; only the visible
  // count drops.
  EXPECT_EQ(View().visibleBannerCount(), 0);
  EXPECT_EQ(View().banners().begin()->second.position, AdPosition::BottomLeft);

  banner->Destroy();
  // Thirty seconds leave room for two more refreshes, so a timer that outlived Destroy would push
  // the total past the two loads and one failure.
  Frames(300);
  EXPECT_EQ(loaded + failed, 3) << "a destroyed banner raises nothing";
  EXPECT_TRUE(View().banners().empty());
}

TEST_F(AdNetworkTest, MediumRectangleIs300By250AtItsPosition) {
  auto mrec = BannerView::Create("unit/mrec", AdSize::MediumRectangle(), AdPosition::BottomLeft);
  mrec->LoadAd(AdRequest{});
  Frames(1);
  ASSERT_EQ(View().banners().size(), 1u);
  const BannerState& drawn = View().banners().begin()->second;
  EXPECT_EQ(drawn.size, (AdSize{300, 250, false}));
  EXPECT_EQ(drawn.position, AdPosition::BottomLeft);
  EXPECT_TRUE(drawn.visible);
}

TEST_F(AdNetworkTest, InterstitialIsAnOverlayThatPausesTheGameUntilClosed) {
  AdNetwork::settings().overlay.closeAfter = 2;
  auto* rec = GameObject::Create("game")->AddComponent<PauseRecorder>();
  // A scale other than 1 shows that closing the ad restores the game's own value and does not just
  // set it to 1.
  Time::timeScale = 0.5f;
  auto ad = LoadInterstitialNow();
  ASSERT_TRUE(ad);
  std::mutex m;
  std::vector<std::string> events;
  bool offMain = true;
  auto note = [&](const char* what) {
    std::lock_guard lock(m);
    events.push_back(what);
    offMain &= !MainThreadQueue::IsMainThread();
  };
  ad->OnAdFullScreenContentOpened += [&] { note("opened"); };
  ad->OnAdImpressionRecorded += [&] { note("impression"); };
  ad->OnAdPaid += [&](AdValue v) {
    EXPECT_GT(v.valueMicros, 0);
    note("paid");
  };
  ad->OnAdClicked += [&] { note("clicked"); };
  ad->OnAdFullScreenContentClosed += [&] { note("closed"); };
  ad->OnAdFullScreenContentFailed += [&](AdError) { note("failed"); };

  ad->Show();
  EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
  EXPECT_FALSE(AdNetwork::fullScreenShowing()) << "the overlay opens at the next frame";
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  EXPECT_TRUE(View().fullScreenOpen());
  EXPECT_EQ(rec->calls, (std::vector<bool>{true}));
  EXPECT_EQ(Time::timeScale, 0.0f) << "paused like on a phone";
  EXPECT_FALSE(AdNetwork::fullScreenState().closeVisible);

  AdNetwork::TapAd();
  AdNetwork::TapClose();  // too early: no close button yet
  Frames(1);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  // With the frame above this makes 20 frames since the overlay opened, the 2 s of closeAfter. The
  // time scale is 0 all the while, so the overlay cannot be counting scaled game time.
  Frames(19);
  EXPECT_TRUE(AdNetwork::fullScreenState().closeVisible);
  AdNetwork::TapClose();
  Frames(1);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(Time::timeScale, 0.5f);
  {
    // The lock is held only inside this block, because the next Show raises an event whose handler
    // takes the same mutex.
    std::lock_guard lock(m);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}));
    EXPECT_TRUE(offMain);
  }

  ad->Show();
  Frames(1);
  std::lock_guard lock(m);
  EXPECT_EQ(events.back(), "failed") << "a second show fails to open";
  EXPECT_EQ(rec->calls.size(), 2u);
}

TEST_F(AdNetworkTest, RewardedVideoCountsDownGrantsItsRewardThenCloses) {
  AdNetwork::settings().overlay.rewardedCountdown = 5;
  AdNetwork::settings().overlay.rewardAmount = 10;
  AdNetwork::settings().overlay.autoClose = 1;
  AdNetwork::ApplySettings();
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("unit/rewarded", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  Frames(1);
  ASSERT_TRUE(ad);
  std::mutex m;
  std::vector<Reward> rewards;
  bool rewardOnMain = false;
  std::atomic<int> closed{0};
  ad->OnAdFullScreenContentClosed += [&] { ++closed; };
  ad->Show([&](Reward r) {
    std::lock_guard lock(m);
    rewards.push_back(r);
    rewardOnMain |= MainThreadQueue::IsMainThread();
  });
  Frames(1);
  ASSERT_TRUE(AdNetwork::fullScreenShowing());
  EXPECT_TRUE(AdNetwork::fullScreenState().skipVisible);
  EXPECT_FALSE(AdNetwork::fullScreenState().closeVisible);
  Frames(30);
  // The overlay opened on the single frame before, so 30 frames are 3 s of its 5 s countdown.
  // Another 19 reach 4.9 s, and the frame after them grants the reward.
  EXPECT_NEAR(AdNetwork::fullScreenState().countdown, 2.0f, 1e-3);
  Frames(19);
  {
    std::lock_guard lock(m);
    EXPECT_TRUE(rewards.empty()) << "4.9 s of 5";
  }
  Frames(1);
  {
    std::lock_guard lock(m);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].amount, 10);
    EXPECT_EQ(rewards[0].type, "coins");
    EXPECT_FALSE(rewardOnMain) << "the reward arrives on the worker";
  }
  EXPECT_TRUE(AdNetwork::fullScreenState().closeVisible);
  // The automatic close is due 1 s after the reward: 0.9 s is too early, and two more frames pass
  // the mark. Nothing in this test calls TapClose.
  Frames(9);
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  Frames(2);
  EXPECT_FALSE(AdNetwork::fullScreenShowing()) << "the headless player taps close 1 s later";
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(View().history(), (std::vector<std::string>{"open rewarded", "reward", "close"}));
}

TEST_F(AdNetworkTest, RewardedVideoSkippedBeforeItsRewardGrantsNothing) {
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("unit/rewarded", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  Frames(1);
  ASSERT_TRUE(ad);
  std::atomic<int> rewards{0}, closed{0};
  ad->OnAdFullScreenContentClosed += [&] { ++closed; };
  ad->Show([&](Reward) { ++rewards; });
  // The first of these frames opens the ad, so the skip comes 0.9 s into it and the default
  // countdown must be longer than that. The 100 frames afterwards would expose a late reward or a
  // second close.
  Frames(10);
  AdNetwork::TapClose();
  Frames(100);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(Application::isPaused());
}

TEST_F(AdNetworkTest, ShowsThatCannotOpenFailWithoutPausing) {
  auto* rec = GameObject::Create("game")->AddComponent<PauseRecorder>();
  struct Case {
    const char* name;
    std::function<void(InterstitialAd&)> arrange;
    int code;
  } cases[] = {
      {"configured failure", [](InterstitialAd&) { AdNetwork::settings().format(AdFormat::Interstitial).showError = true; },
       kAdErrorShowFailed},
      {"destroyed", [](InterstitialAd& ad) { ad.Destroy(); }, kAdErrorNotReady},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves showError set, so it is cleared before each load. Both failures are
    // arranged after loading, since they concern the show and the ad itself must arrive.
    AdNetwork::settings().format(AdFormat::Interstitial).showError = false;
    auto ad = LoadInterstitialNow();
    ASSERT_TRUE(ad);
    // Stays at -1 if no failure is raised, so a silent show fails the check too.
    std::atomic<int> code{-1};
    ad->OnAdFullScreenContentFailed += [&](AdError e) { code = e.code; };
    c.arrange(*ad);
    ad->Show();
    Frames(2);
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
  }
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(AdNetworkTest, AsyncResultsArriveOnTheWallClockWithoutFrames) {
  AdNetwork::settings().async = true;
  AdNetwork::settings().format(AdFormat::Interstitial).delay = 0.05f;
  AdNetwork::ApplySettings();
  CallbackLog log;
  for (int i = 0; i < 3; ++i)
    InterstitialAd::Load("unit/inter", AdRequest{}, [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) {
      log.Hit();
    });
  // Blocks until the real-time delays are over and the callbacks have run. It also keeps log alive
  // for them, as they hold it by reference.
  AdNetwork::WaitIdle();
  EXPECT_EQ(log.Count(), 3);
  EXPECT_FALSE(log.onMainThread);
  EXPECT_EQ(Time::frameCount, 0);
}

TEST_F(AdNetworkTest, MainThreadQueueRunsWorkFromOtherThreadsInOrderOncePerDrain) {
  std::vector<int> ran;
  std::thread other([&] {
    // The index is captured by value because the work runs long after the loop has ended. Joining
    // the thread before the fourth entry fixes the order, and ran needs no lock since the queued
    // work runs on the main thread.
    for (int i = 0; i < 3; ++i) MainThreadQueue::Enqueue([&ran, i] { ran.push_back(i); });
  });
  other.join();
  MainThreadQueue::Enqueue([&] {
    ran.push_back(3);
    // A drain takes only what was queued before it began; otherwise work that queues itself again
    // could keep one frame from ever ending.
    MainThreadQueue::Enqueue([&] { ran.push_back(4); });  // queued while draining: next frame
  });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
