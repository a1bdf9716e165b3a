#pragma once
/// Punches the target when it is within reach: stops, turns to it and fires the enemy's weak
/// attack through its melee manager's attack selector, at a random interval (a fighting enemy
/// only while the single-attacker rule lets it strike). The attack itself
/// (damage window, hit boxes, damage) is the same as the player's.
#include "opponents/fsm/tStateAction.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tMeleeAttackAction : public tStateAction {
  FSM_ACTION(tMeleeAttackAction, tStateAction)
public:
  float attackDistance = 1.3f;  ///< m from the enemy to its target [Limit: > 0]
  float minAttackTime = 1.0f;   ///< s between attacks, shortest
  float maxAttackTime = 1.8f;   ///< s between attacks, longest
  FIELDS(attackDistance, minAttackTime, maxAttackTime)

  tMeleeAttackAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Combat"; }
  std::string_view defaultName() const override { return "Melee Attack"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
