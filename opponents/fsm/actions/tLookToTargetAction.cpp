/*
 * Points the head at the last known target position, as long as a valid target is in line of
 * sight.
 */
#include "opponents/fsm/actions/tLookToTargetAction.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tLookToTargetAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tLookToTargetAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  tIControlAI* ai = fsm->aiController();
  // The order matters: sight is asked about only after the controller and target are known to
  // exist.
  if (!ai || !ai->currentTarget().valid() || !ai->targetInLineOfSight()) return;
  ai->LookTo(ai->lastTargetPosition(), 3.0f, -1.0f);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
