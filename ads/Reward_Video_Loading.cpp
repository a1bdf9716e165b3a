#include "ads/Reward_Video_Loading.h"

#include <algorithm>

#include "ads/AdmobAdsManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {
constexpr float kFull = 1.0f - 1e-4f;  // summed frame times fall a hair short of 1
constexpr float kWaitAtMost = 8.0f;    // s
}  // namespace

void Reward_Video_Loading::SetFill(float f) {
  fill_ = std::clamp(f, 0.0f, 1.0f);
  if (Image* bar = Bar.get()) bar->fillAmount = fill_;
}

void Reward_Video_Loading::OnEnable() {
  // 1. An empty bar at normal game speed, and a request when online.
  check = false;
  Loading_Time = kWaitAtMost;
  SetFill(0.0f);
  Time::timeScale = 1.0f;
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  if (ads && Application::internetReachability() != NetworkReachability::NotReachable) {
    ads->LoadRewardedVideo();
    Loading_Time = kWaitAtMost;
  }
}

void Reward_Video_Loading::Update() {
  // 2. The bar runs on real time; the video ends the wait as soon as it is ready.
  if (check) return;
  if (fill_ < 1.0f) SetFill(fill_ + (1.0f / Loading_Time) * Time::unscaledDeltaTime);
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  bool ready = ads && ads->IsRewardedAdReady();
  if (fill_ < kFull && !ready) return;
  // 3. Show it (the caller's reward callback stays), switch off.
  if (ads) ads->ShowRewardedVideo();
  gameObject()->SetActive(false);
  check = true;
}

REGISTER_COMPONENT(Reward_Video_Loading)
