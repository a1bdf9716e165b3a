/*
 * Starts a cross-fade to the configured animator state, provided the enemy has an animator that is
 * active and enabled.
 */
#include "opponents/fsm/actions/tPlayAnimationAction.h"

#include "engine/anim/Animator.h"
#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tPlayAnimationAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tPlayAnimationAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  tIControlAI* ai = fsm->aiController();
  // An empty state name means there is nothing to play, so the animator is left as it is.
  if (!ai || _animationState.empty()) return;
  if (Animator* a = ai->animator(); a && a->isActiveAndEnabled()) a->CrossFadeInFixedTime(_animationState, crossfade, _layer);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
