#pragma once
/// The overlay of runs without a user interface (tests, the headless runner): it keeps what would
/// be on screen and, when told to, answers like a player would: taps the close button a while
/// after it appears, answers the consent form. Without those settings it waits for explicit
/// AdNetwork::TapClose / TapConsent calls.
#include <map>
#include <string>
#include <vector>

#include "engine/sdk/AdAutoPlayer.h"
#include "engine/sdk/AdOverlayView.h"

namespace engine {

class HeadlessAdOverlay : public AdOverlayView {
public:
  /// `autoClose`: seconds after the close button appears until it is tapped (< 0: never).
  /// `consentAnswer`: "accept", "decline" or "" (never), given `answerAfter` seconds after the
  /// form opens.
  HeadlessAdOverlay(float autoClose = -1, std::string consentAnswer = {}, float answerAfter = 1);

  void OpenFullScreen(const FullScreenAdState& ad) override;
  void UpdateFullScreen(const FullScreenAdState& ad) override;
  void CloseFullScreen() override;
  void OpenConsentForm(const ConsentFormState& form) override;
  void CloseConsentForm() override;
  void BannerChanged(const BannerState& banner) override;
  void Tick(float realSeconds) override;

  bool fullScreenOpen() const { return fullScreenOpen_; }
  const FullScreenAdState& fullScreen() const { return ad_; }
  bool consentFormOpen() const { return formOpen_; }
  /// Banners currently known, by id.
  const std::map<uint64_t, BannerState>& banners() const { return banners_; }
  /// Banners shown right now.
  int visibleBannerCount() const;
  /// What happened, one short line each ("open interstitial", "close", "form open", ...).
  const std::vector<std::string>& history() const { return history_; }

private:
  AdAutoPlayer player_;
  bool fullScreenOpen_ = false;
  bool formOpen_ = false;
  FullScreenAdState ad_;
  std::map<uint64_t, BannerState> banners_;
  std::vector<std::string> history_;
};

}  // namespace engine
