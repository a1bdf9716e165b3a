#include <chrono>
#include <thread>

#include "ManagerFixture.h"

using namespace engine;
using ads_testing::ManagerTest;
using ads_testing::Status;

namespace {

// The network's results come on its worker whenever they are due, while the frames go on: the
// paths a thread checker must find clean.
class AsyncCallbacks : public ManagerTest {
protected:
  // Runs frames of real time until `done` holds (or 5 s pass).
  template <class Pred>
  bool FramesUntil(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Engine::Frame(0.002f);
    }
    return true;
  }
};

TEST_F(AsyncCallbacks, EveryFormatLoadsShowsAndRewardsWhileFramesRun) {
  AdNetwork::settings().async = true;
  for (auto& f : AdNetwork::settings().formats) f.delay = 0.01f;
  AdNetwork::settings().initDelay = 0.01f;
  AdNetwork::settings().consent.delay = 0.01f;
  AdNetwork::settings().bannerRefresh = 0.05f;
  AdNetwork::settings().overlay.rewardedCountdown = 0.05f;
  AdNetwork::ApplySettings();
  AdmobAdsManager* m = CreateManager();
  ASSERT_TRUE(FramesUntil([&] {
    return AdmobAdsManager::isSmallBannerLoaded && AdmobAdsManager::isMediumBannerLoaded && m->appopenLoaded;
  }));
  m->ShowSmallBanner(AdPosition::Top);
  m->ShowMediumBanner(AdPosition::BottomLeft);

  int coins = 0;
  for (int round = 0; round < 3; ++round) {
    m->LoadInterstitial();
    m->LoadRewardedVideo();
    ASSERT_TRUE(FramesUntil([&] { return m->IsInterstitialAdReady() && m->IsRewardedAdReady(); }));
    m->ShowInterstitial();
    ASSERT_TRUE(FramesUntil([&] { return AdmobAdsManager::isAdPlaying.load(); }));
    AdNetwork::TapClose();
    ASSERT_TRUE(FramesUntil([&] { return !m->interstitial; }));
    m->ShowRewardedVideo([&coins] { coins += 100; });
    // The coins are counted on the main thread while the worker delivers the reward.
    ASSERT_TRUE(FramesUntil([&] { return coins == 100 * (round + 1); }));
    EXPECT_TRUE(AdNetwork::fullScreenState().rewarded);
    AdNetwork::TapClose();
    ASSERT_TRUE(FramesUntil([&] { return !AdmobAdsManager::isAdPlaying; }));
  }
  // The return to the game shows the app-open ad; it reloads after closing.
  LeaveAndReturn();
  ASSERT_TRUE(FramesUntil([&] { return m->isShowingAppOpenAd.load(); }));
  AdNetwork::TapClose();
  ASSERT_TRUE(FramesUntil([&] { return m->appopenLoaded && !m->isShowingAppOpenAd; }));
  EXPECT_EQ(coins, 300);
  EXPECT_EQ(MediationHandler::aoAdStatus.load(), Status::Loaded);
  AdNetwork::Reset();  // stops the worker while banners still refresh
}

}  // namespace
