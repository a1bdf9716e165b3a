#pragma once
/// What interstitial, rewarded and app-open ads share: a loaded ad that can be shown once, its
/// response information and its events. Events are raised on the SDK worker thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/AdTypes.h"
#include "engine/sdk/SdkEvent.h"

namespace engine {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  /// Loaded, not shown yet and not destroyed. Any thread.
  bool CanShowAd() const { return !shown_.load() && !destroyed_.load(); }
  bool wasShown() const { return shown_.load(); }
  bool isDestroyed() const { return destroyed_.load(); }
  /// Releases the ad; it cannot be shown afterwards.
  void Destroy() { destroyed_.store(true); }
  ResponseInfo GetResponseInfo() const { return response_; }

  /// The impression earned something.
  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  /// The overlay opened.
  SdkEvent<> OnAdFullScreenContentOpened;
  /// The player closed it.
  SdkEvent<> OnAdFullScreenContentClosed;
  /// It could not be shown.
  SdkEvent<AdError> OnAdFullScreenContentFailed;

protected:
  FullScreenAd(AdFormat format, std::string adUnitId, ResponseInfo response)
      : format_(format), adUnitId_(std::move(adUnitId)), response_(std::move(response)) {}

  /// Shows it (once); a second show or a destroyed ad fails to open. Main thread.
  void ShowAd(std::function<void(Reward)> onReward);

  using Make = std::function<std::shared_ptr<FullScreenAd>(const std::string& adUnitId, const ResponseInfo&)>;
  using Loaded = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
  /// Loads an ad of `format`: after the format's delay `done` gets the ad or an error (or, on a
  /// faulty network, neither) on the worker thread. Main thread.
  static void LoadAd(AdFormat format, const std::string& adUnitId, const AdRequest& request, Make make,
                     Loaded done);

private:
  AdFormat format_;
  std::string adUnitId_;
  ResponseInfo response_;
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};
};

}  // namespace engine
