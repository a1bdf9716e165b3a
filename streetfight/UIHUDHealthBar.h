#pragma once
/// A health bar of the street-fight screen: the player's (name, portrait and fill), or the
/// enemies' one, which shows whichever enemy was hit last and hides 2 s after it drops to 0
/// (unless another enemy is hit meanwhile).
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UIHUDHealthBar : public engine::Behaviour {
  COMPONENT(UIHUDHealthBar, engine::Behaviour)
public:
  engine::Ref<engine::Text> nameField;
  engine::Ref<engine::Image> playerPortrait;
  engine::Ref<engine::Image> HpSlider;  ///< its fill amount shows the health
  bool isPlayer = false;                ///< follows the player; otherwise the enemies
  FIELDS(nameField, playerPortrait, HpSlider, isPlayer)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void UpdateHealth(float percentage, engine::GameObject* unit);
  void HideOnDestroy();
  OPERATIONS(HideOnDestroy)

private:
  engine::Ref<engine::GameObject> shownUnit_;  ///< the enemy the bar shows
};
