#include "ads/AppOpen_Loading.h"

#include <algorithm>

#include "ads/AdmobAdsManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {
constexpr float kFull = 1.0f - 1e-4f;  // summed frame times fall a hair short of 1
}

void AppOpen_Loading::SetFill(float f) {
  fill_ = std::clamp(f, 0.0f, 1.0f);
  if (Image* bar = Bar.get()) bar->fillAmount = fill_;
}

void AppOpen_Loading::OnEnable() {
  // 1. An empty bar at normal game speed: 1 s, or 0.5 s offline without an ad.
  check = false;
  Loading_Time = 1.0f;
  SetFill(0.0f);
  Time::timeScale = 1.0f;
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) {
    if (ads->appopenLoaded)
      Loading_Time = 1.0f;
    else if (Application::internetReachability() == NetworkReachability::NotReachable)
      Loading_Time = 0.5f;
  }
}

void AppOpen_Loading::Update() {
  // 2. The bar runs on real time; when full, the app-open ad if loaded, then off.
  if (check) return;
  if (fill_ < 1.0f) SetFill(fill_ + (1.0f / Loading_Time) * Time::unscaledDeltaTime);
  if (fill_ < kFull) return;
  SetFill(1.0f);
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  if (ads && ads->appopenLoaded) ads->ShowAppOpenAd();
  gameObject()->SetActive(false);
  check = true;
}

REGISTER_COMPONENT(AppOpen_Loading)
