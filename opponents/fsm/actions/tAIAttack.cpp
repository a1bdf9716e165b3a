/*
 * The state's enter, update and exit calls all arrive in one method, which opens the attack
 * series, approaches or strikes, and finally resets the attack timing.
 */
#include "opponents/fsm/actions/tAIAttack.h"

#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tIControlAICombat.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tAIAttack)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tAIAttack::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  auto* ai = dynamic_cast<tIControlAICombat*>(fsm->aiController());
  if (!ai) return;
  const bool strong = overrideStrongAttack && strongAttack;
  // An id of -1 is passed when no override is set.
  const int id = overrideAttackID ? attackID : -1;
  if (executionType == tFSMComponentExecutionType::OnStateEnter) {
    ai->InitAttackTime();
    if (forceFirstAttack) ai->Attack(strong, id, true);
    return;
  }
  // Enter and exit are handled before the target check, so the timing is reset even if the target
  // has gone.
  if (executionType == tFSMComponentExecutionType::OnStateExit) {
    ai->ResetAttackTime();
    return;
  }
  if (!ai->currentTarget().valid()) return;
  const Vector3 to = ai->currentTarget().transform()->position();
  const float reach = overrideAttackDistance ? attackDistance : ai->attackDistance();
  if (ai->targetDistance() <= reach) {
    ai->RotateTo(to - ai->transform()->position());
    // Turning continues during a strike, but a new one waits until the current attack ends and
    // canAttack allows it.
    if (!ai->isAttacking() && ai->canAttack()) ai->Attack(strong, id, false);
  } else {
    ai->MoveTo(to, attackSpeed);
  }
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
