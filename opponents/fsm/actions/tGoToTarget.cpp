/*
 * Sends the enemy toward the last known position of its target, walking or strafing as the
 * settings say.
 */
#include "opponents/fsm/actions/tGoToTarget.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tGoToTarget)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tGoToTarget::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  tIControlAI* ai = fsm->aiController();
  if (!ai) return;
  if (executionType == tFSMComponentExecutionType::OnStateEnter) {
    ai->ForceUpdatePath(2.0f);
    return;
  }
  // The target must be valid here, since the strafe branch below goes through its transform.
  if (executionType != tFSMComponentExecutionType::OnStateUpdate || !ai->currentTarget().valid()) return;
  const Vector3 to = ai->lastTargetPosition();
  if (!useStrafeMovement) {
    ai->MoveTo(to, speed);
  } else if (!updateRotationInStrafe) {
    ai->StrafeMoveTo(to, speed);
  } else if (ai->targetInLineOfSight()) {
    // In sight, the enemy faces the target's live position while still heading for the last known
    // one.
    ai->StrafeMoveTo(to, ai->currentTarget().transform()->position() - ai->transform()->position(), speed);
  } else {
    // Out of sight, it faces its own destination instead.
    ai->StrafeMoveTo(to, to - ai->transform()->position(), speed);
  }
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
