#pragma once
/// Strikes the target: within the attack distance the enemy turns to it and strikes whenever it
/// may; farther, it walks up. Entering starts an attack series (and may force a first strike);
/// leaving cancels it.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tAIAttack : public tStateAction {
  FSM_ACTION(tAIAttack, tStateAction)
public:
  bool overrideAttackDistance = false;
  float attackDistance = 1;  ///< m, with overrideAttackDistance
  bool overrideAttackID = false;
  int attackID = 0;
  bool overrideStrongAttack = false;
  bool strongAttack = false;
  bool forceFirstAttack = false;  ///< one strike on entering, permitted or not
  tAIMovementSpeed attackSpeed = tAIMovementSpeed::Walking;
  FIELDS(overrideAttackDistance, attackDistance, overrideAttackID, attackID, overrideStrongAttack, strongAttack,
         forceFirstAttack, attackSpeed)

  tAIAttack() {
    executionType = int(tFSMComponentExecutionType::OnStateEnter) | int(tFSMComponentExecutionType::OnStateUpdate) |
                    int(tFSMComponentExecutionType::OnStateExit);
  }
  std::string_view categoryName() const override { return "Combat"; }
  std::string_view defaultName() const override { return "Trigger MeleeAttack"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
