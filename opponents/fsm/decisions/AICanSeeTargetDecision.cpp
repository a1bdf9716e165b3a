/*
 * Tells whether the enemy has a valid target in its line of sight.
 */
#include "opponents/fsm/decisions/AICanSeeTargetDecision.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::AICanSeeTargetDecision)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool AICanSeeTargetDecision::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  // Without a controller or valid target the answer is false and sight is not asked about.
  return ai && ai->currentTarget().valid() && ai->targetInLineOfSight();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
