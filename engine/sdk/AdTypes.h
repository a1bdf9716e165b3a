#pragma once
/// Small records of the local ad network: formats, banner sizes and positions, requests, errors,
/// paid values, rewards and response information.
#include "engine/core/Reflect.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The ad formats the network serves.
enum class AdFormat { Banner = 0, MediumRectangle = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };
ENUM_NAMES(AdFormat, Banner, MediumRectangle, Interstitial, Rewarded, AppOpen)
constexpr int kAdFormatCount = 5;
/// "banner", "mrec", "interstitial", "rewarded", "appopen" (settings keys and switch values).
const char* AdFormatName(AdFormat f);
/// The format of a name above; false when there is none.
bool AdFormatFromName(const std::string& name, AdFormat& out);

/// Where a banner sits on the screen.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
ENUM_NAMES(AdPosition, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center)

/// A banner's size in density-independent pixels (dp).
struct AdSize {
  /// Width meaning "the whole width of the screen".
  static constexpr int FullWidth = -1;
  int width = 320;        ///< dp, or FullWidth
  int height = 50;        ///< dp; 0 for an adaptive size (chosen from the width)
  bool adaptive = false;

  static AdSize Banner() { return {320, 50, false}; }
  /// The 300x250 medium rectangle.
  static AdSize MediumRectangle() { return {300, 250, false}; }
  /// An anchored adaptive banner for the current orientation, `width` dp wide (FullWidth: the screen's).
  static AdSize AnchoredAdaptive(int width) { return {width, 0, true}; }
  /// The size on a screen `screenWidthDp` wide: full width resolved, adaptive height chosen.
  AdSize ResolvedFor(int screenWidthDp) const;
  bool operator==(const AdSize&) const = default;
};

/// A fresh request for an ad.
struct AdRequest {
  std::vector<std::string> keywords;
  /// Ads chosen without data from this device: the player declined personalised ads.
  bool nonPersonalized = false;
};

/// Error codes the network reports.
enum AdErrorCode : int {
  kAdErrorInternal = 0,
  kAdErrorInvalidRequest = 1,
  kAdErrorNetwork = 2,
  kAdErrorNoFill = 3,
  kAdErrorAlreadyShown = 4,
  kAdErrorNotReady = 5,
  kAdErrorShowFailed = 6,
};

/// A load or show failure.
struct AdError {
  int code = kAdErrorInternal;
  std::string domain = "local.ads";
  std::string message;
  /// "No fill. (code 3, local.ads)".
  std::string ToString() const;
};

/// What an impression earned.
struct AdValue {
  int64_t valueMicros = 0;         ///< value in millionths of the currency unit
  std::string currencyCode = "USD";
};

/// A rewarded ad's reward.
struct Reward {
  double amount = 0;
  std::string type;
};

/// Where an ad came from.
struct ResponseInfo {
  std::string responseId;
  std::string adapterClassName;
  std::string adUnitId;
  /// One readable line: response id, adapter and ad unit.
  std::string ToString() const;
};

}  // namespace engine
