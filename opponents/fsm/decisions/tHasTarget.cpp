/*
 * Reads the AI's current target without starting a search; a missing controller counts as having
 * no target.
 */
#include "opponents/fsm/decisions/tHasTarget.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tHasTarget)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tHasTarget::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  return ai && ai->currentTarget().valid();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
