/*
 * Declares an action that asks to run on state update, because arrival must be checked repeatedly
 * before the next point is chosen.
 */
#pragma once
/// Walks to random points ahead of the enemy, one after the other.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tWanderAction : public tStateAction {
  FSM_ACTION(tWanderAction, tStateAction)
public:
  tAIMovementSpeed speed = tAIMovementSpeed::Walking;
  // When set, the enemy strafes facing its chosen direction; otherwise it uses MoveTo at the same
  // speed.
  bool wanderInStrafe = false;
  FIELDS(speed, wanderInStrafe)

  tWanderAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Wander"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
