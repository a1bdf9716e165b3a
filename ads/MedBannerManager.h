#pragma once
/// Placed on panels that carry banners: shows the small banner at the top and the medium banner
/// at bottom-left while the panel is shown and hides the medium one when it goes. With PauseInter
/// (a gameplay panel such as the pause panel) it also switches on the gameplay scene's
/// AdLoadingPanel, which paces an interstitial.
#include "engine/core/GameObject.h"
#include "engine/sdk/AdTypes.h"

class MedBannerManager : public engine::Behaviour {
  COMPONENT(MedBannerManager, engine::Behaviour)
public:
  bool PauseInter = false;  ///< also switch on the gameplay scene's AdLoadingPanel
  FIELDS(PauseInter)

  void OnEnable() override;
  void OnDisable() override;
  /// Both banners at their positions; with PauseInter the gameplay ad-pacing overlay too.
  void ShowBanner(engine::AdPosition smallBannerPosition, engine::AdPosition mediumBannerPosition);

  /// The AdLoadingPanel of the gameplay scene controller (GameManager), or nullptr. The
  /// controller lives in the shell, which builds on this layer, so it is found by its type and
  /// field names.
  static engine::GameObject* GamePlayAdLoadingPanel();
};
