/*
 * Passes the question on to the enemy's AI controller and keeps no state; without a controller the
 * enemy counts as not arrived.
 */
#include "opponents/fsm/decisions/tAIIsInDestination.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tAIIsInDestination)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tAIIsInDestination::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  return ai && ai->isInDestination();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
