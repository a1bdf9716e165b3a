#include "ads/PanelDelay.h"

#include <algorithm>

#include "ads/AdmobAdsManager.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
constexpr float kFull = 1.0f - 1e-4f;  // summed frame times fall a hair short of 1
constexpr float kReadyDelay = 0.5f;    // s between an interstitial being ready and its show

bool InterstitialReady() {
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  return ads && ads->interstitial && ads->interstitial->CanShowAd();
}
}  // namespace

void PanelDelay::SetFill(float f) {
  fill_ = std::clamp(f, 0.0f, 1.0f);
  if (Image* bar = Bar.get()) bar->fillAmount = fill_;
}

void PanelDelay::OnEnable() {
  // 1. An empty bar, an interstitial request, both banners.
  check = false;
  SetFill(0.0f);
  fillRate = TimeDelay > 0.0f ? 1.0f / TimeDelay : 1e6f;
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) {
    ads->LoadInterstitial();
    ads->ShowMediumBanner(AdPosition::BottomLeft);
    ads->ShowSmallBanner(AdPosition::Top);
  }
}

void PanelDelay::Update() {
  // 2. The bar runs on real time until it is full or an interstitial is ready.
  if (check) return;
  if (fill_ < 1.0f) SetFill(fill_ + fillRate * Time::unscaledDeltaTime);
  if (fill_ >= kFull) {
    SetFill(1.0f);
    StartRoutine(ShowStep(0.0f));
  } else if (InterstitialReady()) {
    StartRoutine(ShowStep(kReadyDelay));
  }
}

Routine PanelDelay::ShowStep(float delay) {
  // 3. Once per enabling: wait, show what is ready, switch off.
  check = true;
  co_await Wait::RealSeconds(delay);
  if (InterstitialReady()) AdmobAdsManager::Instance->ShowInterstitial();
  gameObject()->SetActive(false);
}

void PanelDelay::OnDisable() {
  // 4. The medium banner goes with the overlay when asked to.
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance; ads && HideBanner) ads->HideMediumBannerEvent();
}

REGISTER_COMPONENT(PanelDelay)
