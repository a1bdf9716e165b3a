#include "character/tBlockUnarmedAttack.h"

#include "character/tMeleeCombatInput.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tBlockUnarmedAttack)

namespace Tarnell::tCharacterController {

void tBlockUnarmedAttack::Start() {
  meleeCombatInput = GetComponent<tMeleeCombatInput>();
  if (meleeCombatInput) meleeCombatInput->onUpdate.AddListener(this, &tBlockUnarmedAttack::OnInputUpdate);
}

void tBlockUnarmedAttack::OnDestroy() {
  if (meleeCombatInput) meleeCombatInput->onUpdate.RemoveListener(this, &tBlockUnarmedAttack::OnInputUpdate);
}

void tBlockUnarmedAttack::OnInputUpdate() {
  if (useUnarmedAttack || !meleeCombatInput) return;
  bool armed = meleeCombatInput->isArmed();
  meleeCombatInput->weakAttackInput.useInput = armed;
  meleeCombatInput->strongAttackInput.useInput = armed;
}

void tBlockUnarmedAttack::SetActiveUnarmedAttack(bool value) {
  if (value == useUnarmedAttack) return;
  useUnarmedAttack = value;
  if (!meleeCombatInput) return;
  meleeCombatInput->weakAttackInput.useInput = value;
  meleeCombatInput->strongAttackInput.useInput = value;
}

}  // namespace Tarnell::tCharacterController
