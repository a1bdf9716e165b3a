#pragma once
/// Settings for a whole subtree of the user interface: alpha multiplied down the tree, whether
/// its selectables are interactable, and whether its graphics take pointer raycasts.
#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

class CanvasGroup : public Behaviour {
  COMPONENT(CanvasGroup, Behaviour)
public:
  float alpha = 1.0f;  ///< 0..1, multiplied with the groups above unless ignoreParentGroups
  /// False: every Selectable beneath reads as not interactable (disabled colour, no clicks).
  bool interactable = true;
  /// False: nothing beneath takes pointer raycasts; touches pass through to what lies behind.
  bool blocksRaycasts = true;
  /// Start afresh from this group instead of combining with the groups above.
  bool ignoreParentGroups = false;
  FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups)

  void OnEnable() override;
  void OnDisable() override;

private:
  Ref<RectTransform> rect_;
};

}  // namespace engine
