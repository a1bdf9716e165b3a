#pragma once
// The ad manager on the local ad network: a fresh engine, network and manager per test, with its
// trace lines and debug lines captured, a UTC clock the test moves, and frames of 0.1 s.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobAdsManager.h"
#include "ads/FirebaseInit.h"
#include "ads/KPW_AdIDs.h"
#include "ads/Logging.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/HeadlessAdOverlay.h"
#include "engine/sdk/MainThreadQueue.h"

namespace ads_testing {

using Status = AdLoadingStatus;

/// Every static the ad layer keeps, back to its start value.
inline void ResetAdStatics() {
  for (auto* s : {&MediationHandler::iAdStatus, &MediationHandler::iAdStatusStatic, &MediationHandler::smallBannerStatus,
                  &MediationHandler::mediumBannerStatus, &MediationHandler::rAdStatus, &MediationHandler::riAdStatus,
                  &MediationHandler::aoAdStatus})
    s->store(Status::NotLoaded);
  AdmobAdsManager::NotifyReward = nullptr;
  AdmobAdsManager::Instance = nullptr;
  AdmobAdsManager::isAdPlaying = false;
  AdmobAdsManager::Interstitial_Loaded = false;
  AdmobAdsManager::InterstitialShowd = false;
  AdmobAdsManager::SM_ShowEvent.Clear();
  AdmobAdsManager::isSmallBannerLoaded = false;
  AdmobAdsManager::isMediumBannerLoaded = false;
  AdmobAdsManager::RewardVideoShowed = false;
  AdmobAdsManager::ForeGroundedAD = false;
  FirebaseInit::Reset();
  KPW_AdIDs::IfUseSmallBanner = KPW_AdIDs::IfUseMRec = KPW_AdIDs::IfUseInetstitial =
      KPW_AdIDs::IfUseInterinsidegameplay = true;
}

class ManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Engine::Reset();
    engine::AdNetwork::Reset();
    engine::Application::SetOffline(false);
    engine::Application::SetSystemMemorySize(4096);
    engine::Prefs::DeleteAll();
    ResetAdStatics();
    Logging::SetListener([this](std::string_view t) {
      std::lock_guard lock(traceMutex_);
      traces_.emplace_back(t);
    });
    engine::Scene* menu = engine::World::CreateScene("MainMenu", 1);
    engine::World::SetActiveScene(menu);
    engine::AdNetwork::SetUtcClock([this] { return utcNow; });
  }
  // Nothing stays behind for the next test of the same process: the network stops first so no
  // late callback writes a status after the reset.
  void TearDown() override {
    Logging::SetListener(nullptr);
    engine::AdNetwork::Reset();
    engine::Engine::Reset();
    ResetAdStatics();
    engine::Application::SetOffline(false);
  }

  /// A manager with the test id set, created (Awake) but not started.
  AdmobAdsManager* CreateManager() {
    engine::GameObject* go;
    AdmobAdsManager* m;
    {
      engine::World::Suspend hold;
      go = engine::GameObject::Create("AdsManager");
      m = go->AddComponent<AdmobAdsManager>();
      m->enableTestAds = true;
      m->TestAdmob_ID = {"app~test", "unit/interstitial", "unit/banner", "unit/mrec", "unit/rewarded", "unit/appopen"};
    }
    engine::World::Refresh(go);
    return m;
  }
  /// A started manager: consent settled, network initialised, banners and an app-open ad loaded.
  AdmobAdsManager* StartManager() {
    AdmobAdsManager* m = CreateManager();
    Frames(5);
    return m;
  }
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Engine::Frame(dt);
  }
  /// The player leaves the game and comes back.
  static void LeaveAndReturn() {
    engine::Application::SimulatePause(true);
    engine::Application::SimulatePause(false);
  }
  /// Trace lines exactly equal to `text`.
  int Traces(std::string_view text) {
    std::lock_guard lock(traceMutex_);
    int n = 0;
    for (auto& t : traces_) n += t == text;
    return n;
  }
  std::vector<std::string> TracesSnapshot() {
    std::lock_guard lock(traceMutex_);
    return traces_;
  }
  /// Debug lines at `level` exactly equal to `text`.
  int Lines(engine::LogLevel level, std::string_view text) const {
    int n = 0;
    for (auto& l : log.lines()) n += l.level == level && l.text == text;
    return n;
  }
  static engine::HeadlessAdOverlay& View() {
    return *dynamic_cast<engine::HeadlessAdOverlay*>(engine::AdNetwork::overlayView());
  }

  engine::LogCapture log;
  std::chrono::system_clock::time_point utcNow = std::chrono::sys_days{std::chrono::year{2024} / 3 / 1};

private:
  std::mutex traceMutex_;
  std::vector<std::string> traces_;
};

}  // namespace ads_testing
