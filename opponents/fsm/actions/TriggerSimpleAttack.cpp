/*
 * Each update either moves towards the target or, within reach, stops, turns and tries to start
 * the attack state; without a combat controller or valid target it does nothing.
 */
#include "opponents/fsm/actions/TriggerSimpleAttack.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tIControlAICombat.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::TriggerSimpleAttack)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void TriggerSimpleAttack::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType) {
  auto* ai = dynamic_cast<tIControlAICombat*>(fsm->aiController());
  if (!ai || !ai->currentTarget().valid()) return;
  Transform* self = ai->transform();
  const Vector3 to = ai->currentTarget().transform()->position();
  if (ai->targetDistance() > attackDistance) {
    ai->MoveTo(to, attackSpeed);
    return;
  }
  if (ai->isMoving()) ai->Stop();
  Vector3 d = to - self->position();
  d.y = 0;
  // Skips the turn when the target is straight above or below, where there is no direction to
  // normalise. At 5 per second and a 0.02 s frame it covers a tenth of the remaining angle; the
  // clamp prevents overshoot on long frames.
  if (Vec3::SqrMagnitude(d) > 1e-6f)
    self->SetRotation(Quat::Slerp(self->rotation(), Quat::LookRotation(Vec3::Normalized(d)),
                                  Mathf::Clamp01(rotateToTargetSmooth * Time::deltaTime)));
  Animator* a = ai->animator();
  if (!a || animatorStateName.empty() || ai->isAttacking() || !ai->canAttack()) return;
  a->CrossFadeInFixedTime(animatorStateName, 0.1f, 0);
  ai->InitAttackTime();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
