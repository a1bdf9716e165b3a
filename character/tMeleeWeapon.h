#pragma once
/// A weapon held in a hand: an attack object with what it is used for (attack, defence or both),
/// its attack and block selectors, costs, blocking rate and arc, and whether a block with it
/// breaks the attacker's attack.
#include "character/tMeleeAttackObject.h"

namespace Tarnell::tMelee {

class tMeleeWeapon : public tMeleeAttackObject {
  COMPONENT(tMeleeWeapon, tMeleeAttackObject)
public:
  tMeleeType meleeType = tMeleeType::OnlyAttack;
  bool useStrongAttack = true;
  float distanceToAttack = 1;    ///< m
  int attackID = 0;
  int movesetID = 0;
  float staminaCost = 0;
  float staminaRecoveryDelay = 0;  ///< s
  int defenseRate = 100;           ///< % of the damage a block takes away
  float defenseRange = 90;         ///< degrees of the blocking arc
  int defenseID = 0;
  int recoilID = 0;                ///< recoil the attacker plays when this weapon parries
  bool breakAttack = false;        ///< a block with it breaks the attacker's attack
  engine::EventList<> onDefense;
  FIELDS(meleeType, useStrongAttack, distanceToAttack, attackID, movesetID, staminaCost, staminaRecoveryDelay,
         defenseRate, defenseRange, defenseID, recoilID, breakAttack, onDefense)

  virtual bool IsEquipped() const { return isEquipped_; }
  virtual void SetIsEquipped(bool value) { isEquipped_ = value; }
  virtual void OnDefense() { onDefense.Invoke(); }

private:
  bool isEquipped_ = false;
};

}  // namespace Tarnell::tMelee
