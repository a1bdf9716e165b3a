/*
 * Reports that the enemy has nothing left to pursue; unlike most conditions here, a missing AI
 * controller answers true.
 */
#include "opponents/fsm/decisions/tTargetLost.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tTargetLost)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tTargetLost::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  // The order matters: isLost is read only once the target is known to be valid.
  return !ai || !ai->currentTarget().valid() || ai->currentTarget().isLost;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
