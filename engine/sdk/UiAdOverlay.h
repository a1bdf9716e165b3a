#pragma once
/// The overlay drawn with the user interface: a canvas above everything (kept across scene loads)
/// with the full-screen ad panel (headline, countdown, close and skip buttons, the ad itself as
/// a button that counts a click), the consent form (title, message, Accept, Decline) and one box
/// per visible banner. Its buttons answer through AdNetwork::TapClose / TapAd / TapConsent, so
/// a player's taps (or the headless runner's taps by object path) drive it, and so do a pad and
/// keys: the focus starts on the ad's way out (close or skip) or the form's first answer, moves
/// only among the overlay's buttons, back (Escape, pad B) closes an ad, and the game's focus
/// comes back when the overlay goes:
///   AdOverlay/FullScreen/Close, AdOverlay/FullScreen/Skip, AdOverlay/FullScreen/Ad,
///   AdOverlay/ConsentForm/Accept, AdOverlay/ConsentForm/Decline.
#include <cstdint>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/sdk/AdAutoPlayer.h"
#include "engine/sdk/AdOverlayView.h"
#include "engine/input/Screen.h"

namespace engine {

class Text;

class UiAdOverlay : public AdOverlayView {
public:
  /// Canvas units of the reference canvas per banner dp (1920 units across `screenWidthDp`).
  /// `player`: who answers by itself in scripted runs (`--ads-autoclose`, `--consent-answer`);
  /// by default nobody does and the buttons wait for taps.
  explicit UiAdOverlay(int screenWidthDp = 960, AdAutoPlayer player = {});
  /// The overlay's draw order among the game's canvases: above every game canvas (HUD, panels,
  /// pacing overlays); inside it banners, then the full-screen ad (opaque), then the form.
  static constexpr int kSortingOrder = 1000;

  void OpenFullScreen(const FullScreenAdState& ad) override;
  void UpdateFullScreen(const FullScreenAdState& ad) override;
  void CloseFullScreen() override;
  void OpenConsentForm(const ConsentFormState& form) override;
  void CloseConsentForm() override;
  void BannerChanged(const BannerState& banner) override;
  void Tick(float realSeconds) override;

  /// The overlay's root object (built on first use, again after a reset of the world).
  GameObject* root();

private:
  void Build();
  void Show(const FullScreenAdState& ad);
  /// Keeps the game's focus while the overlay has the pad and keys, and gives it back after.
  void TakeFocus();
  void GiveFocusBack();

  float unitsPerDp_;
  AdAutoPlayer player_;
  Ref<GameObject> root_, fullScreen_, closeButton_, skipButton_, form_, banners_, adButton_, decline_, focusBefore_;
  Ref<Text> headline_, countdown_, formTitle_, formMessage_;
  std::map<uint64_t, Ref<GameObject>> bannerBoxes_;
  std::map<uint64_t, BannerState> bannerStates_;  // to place again when the safe area changes
  Screen::Insets placedFor_;
};

}  // namespace engine
