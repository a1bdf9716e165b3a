#pragma once
/// The lock-on of a melee fighter: while the player attacks, the camera frames the current target
/// and the character turns to it at once; otherwise the camera's lock is let go.
#include "opponents/skLockOn.h"

namespace Tarnell::tMelee {
class tMeleeManager;
}

namespace com::skelmor::games {

class skMeleeCombatInput;

class skLockOnMelee : public skLockOn {
  COMPONENT(skLockOnMelee, skLockOn)
public:
  bool rotateTowardsTarget = true;
  float lockCameraSpeed = 1;  ///< blend speed of the camera into the lock framing
  FIELDS(rotateTowardsTarget, lockCameraSpeed)

  engine::Ref<skMeleeCombatInput> meleeCombatInput;
  engine::Ref<Tarnell::tMelee::tMeleeManager> meleeManager;

  void Update() override;
  /// A weapon of the melee manager is present and active.
  bool HasWeapon() const override;

protected:
  void SetUp() override;
};

}  // namespace com::skelmor::games
