#pragma once
/// A banner: a strip (adaptive, full width) or a 300x250 medium rectangle at a screen position.
/// A new view is visible; LoadAd fills it after the banner delay and the network then refreshes
/// it every `bannerRefresh` seconds. A failed refresh keeps the ad it had. Events are raised on the
/// SDK worker thread; the other calls are made on the main thread.
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "engine/sdk/AdOverlayView.h"
#include "engine/sdk/AdTypes.h"
#include "engine/sdk/SdkEvent.h"

namespace engine {

class BannerView : public std::enable_shared_from_this<BannerView> {
  struct Token {};

public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(Token, std::string adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  /// Requests an ad (a refresh when it holds one already).
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  /// Removes it from the screen for good; no more events.
  void Destroy();

  bool isVisible() const;
  bool hasAd() const;
  bool isLoading() const;
  bool isDestroyed() const;
  AdPosition position() const;
  AdSize size() const { return size_; }
  const std::string& adUnitId() const { return adUnitId_; }
  uint64_t id() const { return id_; }
  ResponseInfo GetResponseInfo() const;

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<AdError> OnBannerAdLoadFailed;
  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;

  // ---- the network's side ----
  /// Starts a refresh when one is due at real time `now`.
  void RefreshIfDue(double now);
  /// The state to draw, and whether it changed since the last call.
  bool TakeChange(BannerState& out);

private:
  void StartLoad();
  void Finish(uint64_t generation, bool success, const AdError& error, const ResponseInfo& response,
              double nextRefresh);
  void CountImpression();  // holds the lock
  BannerState StateLocked() const;

  const std::string adUnitId_;
  const AdSize size_;
  const uint64_t id_;
  AdFormat format_;
  AdRequest request_;  // the last request asked for (main thread)
  mutable std::mutex mutex_;
  AdPosition position_;
  bool visible_ = true;
  bool hasAd_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
  bool impressionCounted_ = false;
  uint64_t generation_ = 0;
  uint64_t revision_ = 1;
  uint64_t presented_ = 0;
  double nextRefresh_ = std::numeric_limits<double>::infinity();
  ResponseInfo response_;
};

}  // namespace engine
