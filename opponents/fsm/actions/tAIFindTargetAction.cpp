/*
 * Passes the target search on to the AI controller, together with this action's sight setting,
 * whichever phase it is called for.
 */
#include "opponents/fsm/actions/tAIFindTargetAction.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tAIFindTargetAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tAIFindTargetAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  // Without a controller the call does nothing.
  if (tIControlAI* ai = fsm->aiController()) ai->FindTarget(checkForObstacles);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
