/*
 * Drops the controller's current target as its state is entered and does nothing when called for
 * another phase.
 */
#include "opponents/fsm/actions/tAIClearTarget.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tAIClearTarget)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tAIClearTarget::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  // The parameter is the phase now running; it hides the inherited member, which holds the phases
  // asked for.
  if (executionType != tFSMComponentExecutionType::OnStateEnter) return;
  if (tIControlAI* ai = fsm->aiController()) ai->RemoveCurrentTarget();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
