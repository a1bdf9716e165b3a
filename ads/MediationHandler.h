#pragma once
/// The abstract ad interface the game programs against: the ad operations in slot order, the
/// per-format load statuses and the reward callback type. AdmobAdsManager is its implementation.
#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/sdk/AdTypes.h"

/// Load status of one ad format.
enum class AdLoadingStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

class MediationHandler : public engine::Behaviour {
  COMPONENT(MediationHandler, engine::Behaviour)
public:
  /// The reward notification: no arguments, no result.
  using RewardUserDelegate = std::function<void()>;
  /// The show notification type of SM_ShowEvent.
  using SM_Showdelegate = std::function<void()>;

  // Load statuses; SDK callbacks write some of them off the main thread, hence atomic.
  static inline std::atomic<AdLoadingStatus> iAdStatus{AdLoadingStatus::NotLoaded};        ///< interstitial
  static inline std::atomic<AdLoadingStatus> iAdStatusStatic{AdLoadingStatus::NotLoaded};  ///< static interstitial; never written
  static inline std::atomic<AdLoadingStatus> smallBannerStatus{AdLoadingStatus::NotLoaded};
  static inline std::atomic<AdLoadingStatus> mediumBannerStatus{AdLoadingStatus::NotLoaded};
  static inline std::atomic<AdLoadingStatus> rAdStatus{AdLoadingStatus::NotLoaded};        ///< rewarded video
  static inline std::atomic<AdLoadingStatus> riAdStatus{AdLoadingStatus::NotLoaded};       ///< rewarded interstitial; never written
  static inline std::atomic<AdLoadingStatus> aoAdStatus{AdLoadingStatus::NotLoaded};       ///< app-open

  // ---- slot order ----
  virtual bool IsRewardedAdReady() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual bool IsSmallBannerReady() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual void LoadSmallBanner() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void LoadAppOpenAd() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowSmallBanner(engine::AdPosition position) = 0;
  virtual void ShowMediumBanner(engine::AdPosition position) = 0;
  virtual void HideSmallBannerEvent() = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual void ShowRewardedVideo(RewardUserDelegate notify) = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void ShowAppOpenAd() = 0;

  // ---- forwarding ----
  void ShowSbanner(engine::AdPosition position) { ShowSmallBanner(position); }
  void ShowMbanner(engine::AdPosition position) { ShowMediumBanner(position); }
  void hideSmallBanner() { HideSmallBannerEvent(); }
  void hideMediumBanner() { HideMediumBannerEvent(); }

  OPERATIONS(ShowSbanner, ShowMbanner, hideSmallBanner, hideMediumBanner)
};
