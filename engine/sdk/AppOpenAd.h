#pragma once
/// An app-open ad: a full-screen ad shown when the player returns to the game.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/FullScreenAd.h"

namespace engine {

class AppOpenAd final : public FullScreenAd {
public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
  /// Loads one; `done` runs on the worker with the ad, or an error, or (faulty network) neither.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  /// Opens the overlay at the next frame (once).
  void Show() { ShowAd(nullptr); }

  AppOpenAd(const std::string& adUnitId, const ResponseInfo& response)
      : FullScreenAd(AdFormat::AppOpen, adUnitId, response) {}
};

}  // namespace engine
