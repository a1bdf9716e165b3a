#pragma once
/// The interstitial pacing overlay (the AdLoadingPanel of the menu and of the gameplay scene):
/// when switched on it requests an interstitial and shows both banners, runs its bar for at most
/// TimeDelay seconds of real time, shows the interstitial if one is ready (0.5 s after it became
/// ready) and switches itself off.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class PanelDelay : public engine::Behaviour {
  COMPONENT(PanelDelay, engine::Behaviour)
public:
  bool check = false;               ///< the show step has started
  bool HideBanner = false;          ///< hide the medium banner when the overlay goes away
  engine::Ref<engine::Image> Bar;   ///< the progress bar (its fill amount)
  float TimeDelay = 3.0f;           ///< s of real time for the bar to fill [Limit: > 0]
  float fillRate = 0.0f;            ///< 1 / TimeDelay, per second
  FIELDS(check, HideBanner, Bar, TimeDelay, fillRate)

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  /// The bar's fill, 0..1 (kept even without a Bar image).
  float fill() const { return fill_; }

private:
  engine::Routine ShowStep(float delay);
  void SetFill(float f);
  float fill_ = 0.0f;
};
