/*
 * Tells whether there is no living target left to deal with.
 */
#include "opponents/fsm/decisions/AICheckTargetDead.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::AICheckTargetDead)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool AICheckTargetDead::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  // A missing controller also counts as true, and validity is tested before isDead.
  return !ai || !ai->currentTarget().valid() || ai->currentTarget().isDead();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
