/*
 * Makes the AI search as part of answering, so testing this condition can do work on the enemy,
 * unlike a plain query.
 */
#include "opponents/fsm/decisions/tFindTargetDecision.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tFindTargetDecision)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tFindTargetDecision::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  if (!ai) return false;
  ai->FindTarget(checkForObstacles);
  // The answer is read from the current target after the search, not from the search call.
  return ai->currentTarget().valid();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
