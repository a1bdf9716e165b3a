#pragma once
/// An interstitial: a full-screen ad with a close button.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/FullScreenAd.h"

namespace engine {

class InterstitialAd final : public FullScreenAd {
public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  /// Loads one; `done` runs on the worker with the ad, or an error, or (faulty network) neither.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  /// Opens the overlay at the next frame (once).
  void Show() { ShowAd(nullptr); }

  InterstitialAd(const std::string& adUnitId, const ResponseInfo& response)
      : FullScreenAd(AdFormat::Interstitial, adUnitId, response) {}
};

}  // namespace engine
