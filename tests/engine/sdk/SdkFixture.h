#pragma once
// A fresh engine and ad network per test, frames of real time, and a behaviour that records the
// pause and resume calls it gets.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/HeadlessAdOverlay.h"
#include "engine/sdk/MainThreadQueue.h"

namespace sdk_testing {

class PauseRecorder : public engine::Behaviour {
  COMPONENT(PauseRecorder, engine::Behaviour)
public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

/// Things an SDK callback saw: how often it ran and whether always off the main thread.
struct CallbackLog {
  std::mutex mutex;
  int count = 0;
  bool onMainThread = false;
  void Hit() {
    std::lock_guard lock(mutex);
    ++count;
    onMainThread |= engine::MainThreadQueue::IsMainThread();
  }
  int Count() {
    std::lock_guard lock(mutex);
    return count;
  }
};

class SdkTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Debug::SetEcho(false);
    engine::Engine::Reset();
    engine::AdNetwork::Reset();
    engine::Analytics::Reset();
    engine::Application::SetOffline(false);
  }
  void TearDown() override {
    engine::AdNetwork::Reset();
    engine::Analytics::Reset();
    if (engine::Prefs::IsOpen()) engine::Prefs::Close();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  /// `n` frames of `dt` real seconds.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Engine::Frame(dt);
  }
  static engine::HeadlessAdOverlay& View() {
    return *dynamic_cast<engine::HeadlessAdOverlay*>(engine::AdNetwork::overlayView());
  }
  /// An empty folder for a preference store, removed after the test.
  std::string TempFolder() {
    folder_ = (std::filesystem::temp_directory_path() /
               ("brawler-sdk-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    return folder_;
  }

private:
  std::string folder_;
};

}  // namespace sdk_testing
