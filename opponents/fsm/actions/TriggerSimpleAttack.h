#pragma once
/// Strikes the target with one named animation state: within `attackDistance` the enemy stops,
/// turns smoothly to the target and, when it may strike, plays the state and starts a new series;
/// farther, it walks up.
#include <string>

#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class TriggerSimpleAttack : public tStateAction {
  FSM_ACTION(TriggerSimpleAttack, tStateAction)
public:
  std::string animatorStateName;
  float attackDistance = 1;        ///< m
  float rotateToTargetSmooth = 5;  ///< turning factor per second
  tAIMovementSpeed attackSpeed = tAIMovementSpeed::Walking;
  FIELDS(animatorStateName, attackDistance, rotateToTargetSmooth, attackSpeed)

  TriggerSimpleAttack() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Combat"; }
  std::string_view defaultName() const override { return "Trigger Generic Attack"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
