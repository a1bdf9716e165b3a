/*
 * Turns the enemy along the line from its own position to the last known position of a valid
 * target.
 */
#include "opponents/fsm/actions/tRotateToTargetAction.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tRotateToTargetAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tRotateToTargetAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  tIControlAI* ai = fsm->aiController();
  if (!ai || !ai->currentTarget().valid()) return;
  // With onlyInSight off, the enemy goes on turning to the remembered position after losing sight.
  if (onlyInSight && !ai->targetInLineOfSight()) return;
  ai->RotateTo(ai->lastTargetPosition() - ai->transform()->position());
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
