#pragma once
/// What the local ad network puts on the screen: full-screen ads (interstitial, rewarded,
/// app-open) with their close button, the consent form with Accept and Decline, and banners.
/// The network decides (countdowns, rewards, when the close button appears); a view only shows
/// that and passes the player's taps back through AdNetwork::TapClose / TapAd / TapConsent.
/// All calls come on the main thread, from AdNetwork::Pump.
#include <cstdint>
#include <string>

#include "engine/sdk/AdTypes.h"

namespace engine {

/// A full-screen ad as it is to be drawn this frame.
struct FullScreenAdState {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  std::string headline;        ///< "Test interstitial", ...
  bool closeVisible = false;   ///< the close button shows
  bool skipVisible = false;    ///< rewarded before its reward: closing now loses the reward
  float countdown = 0;         ///< rewarded: seconds left until the reward
  bool rewarded = false;       ///< rewarded: the reward was granted
  float elapsed = 0;           ///< real seconds since it opened
};

/// The consent form as it is to be drawn.
struct ConsentFormState {
  std::string title = "Your privacy";
  std::string message =
      "We and our partners use data from this device to show ads and to measure them. "
      "You can change your choice at any time with Privacy in the main menu.";
};

/// A banner as it is to be drawn (sent when it changes).
struct BannerState {
  uint64_t id = 0;             ///< stable for the banner's life
  std::string adUnitId;
  AdSize size;                 ///< resolved for the screen
  AdPosition position = AdPosition::Top;
  bool visible = false;        ///< shown and holding an ad
  bool destroyed = false;      ///< gone for good: the view forgets it
};

class AdOverlayView {
public:
  virtual ~AdOverlayView() = default;
  /// A full-screen ad covers the screen; the game is paused until it closes.
  virtual void OpenFullScreen(const FullScreenAdState& ad) = 0;
  /// Each frame while it shows: countdown, reward, close button.
  virtual void UpdateFullScreen(const FullScreenAdState& ad) = 0;
  virtual void CloseFullScreen() = 0;
  /// The consent form covers the screen until the player answers.
  virtual void OpenConsentForm(const ConsentFormState& form) = 0;
  virtual void CloseConsentForm() = 0;
  /// A banner appeared, moved, was hidden or destroyed.
  virtual void BannerChanged(const BannerState& banner) = 0;
  /// Once per frame with the frame's real seconds, before the taps are taken.
  virtual void Tick(float /*realSeconds*/) {}
};

}  // namespace engine
