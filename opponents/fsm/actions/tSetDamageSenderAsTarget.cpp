/*
 * Makes the sender of the last received damage the controller's current target.
 */
#include "opponents/fsm/actions/tSetDamageSenderAsTarget.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tSetDamageSenderAsTarget)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tSetDamageSenderAsTarget::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  tIControlAI* ai = fsm->aiController();
  if (!ai) return;
  // With no sender recorded the pointer is null, and the present target is kept rather than
  // cleared.
  if (Transform* sender = ai->receivedDamage().lastSender.get()) ai->SetCurrentTarget(sender);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
