/*
 * Asks the controller to look around on each call and keeps no state of its own.
 */
#include "opponents/fsm/actions/tLookAroundAction.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tLookAroundAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tLookAroundAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  // Without a controller there is nothing to turn, so the call is skipped.
  if (tIControlAI* ai = fsm->aiController()) ai->LookAround();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
