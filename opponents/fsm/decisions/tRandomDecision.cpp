/*
 * Gives a random yes or no, optionally held back by a timer; between throws the answer is false,
 * not the last result.
 */
#include "opponents/fsm/decisions/tRandomDecision.h"

#include "engine/core/Random.h"
#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tRandomDecision)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tRandomDecision::Decide(tIFSMBehaviourController* fsm) {
  if (frequency > 0 && !InTimer(fsm, frequency)) return false;
  // With randomTrueFalse 30, a draw of 29 is true and a draw of 30 is false.
  return Random::Range(0, 100) < randomTrueFalse;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
