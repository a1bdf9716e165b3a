#pragma once
/// The HUD line of the weapon the player carries and the uses it has left ("PIPE x3"); hidden
/// while the player carries none.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class PlayerCombat;

class UIWeaponUses : public engine::Behaviour {
  COMPONENT(UIWeaponUses, engine::Behaviour)
public:
  engine::Ref<engine::Text> usesText;
  engine::Ref<engine::Image> background;  ///< shown with the text
  FIELDS(usesText, background)

  void Start() override;
  /// Rewrites the line only when the weapon or its uses change.
  void Update() override;

private:
  void Show(bool on);
  engine::Ref<PlayerCombat> combat_;
  int shownUses_ = -1;  ///< -1: no weapon shown
  int lookups_ = 0;     ///< frames since the player was last looked for
};
