/*
 * Reports the exit of a flagged animation state as a "Ready" message to the object holding the
 * animator.
 */
#include "streetfight/StateMachineFunctions.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

REGISTER_STATE_BEHAVIOUR(StateMachineFunctions)

void StateMachineFunctions::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
  if (NotifyAnimatorOnFinish && animator) animator->gameObject()->SendMessage("Ready");
}
