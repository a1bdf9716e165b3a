/*
 * Holds the enemy in place facing a target within reach, then tries to fire the weak attack.
 * Stopping and turning come first, so they happen even when permission, the timer or the animator
 * holds the strike back.
 */
#include "opponents/fsm/actions/tMeleeAttackAction.h"

#include "character/tAnimatorParameters.h"
#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tControlAICombat.h"
#include "opponents/tIControlAI.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tMeleeAttackAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tMeleeAttackAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType) {
  tIControlAI* ai = fsm->aiController();
  if (!ai || ai->isDead() || !ai->currentTarget().valid() || ai->targetDistance() > attackDistance) return;
  Transform* self = ai->transform();
  Transform* target = ai->currentTarget().transform();
  ai->Stop();
  ai->RotateTo(target->position() - self->position());
  Animator* a = ai->animator();
  // A fighting enemy keeps to the single-attacker rule here too.
  if (auto* fighter = dynamic_cast<tControlAICombat*>(ai); fighter && !fighter->FightPermission()) return;
  // The timer is asked last, so a missing or disabled animator never reaches it.
  if (!a || !a->isActiveAndEnabled() || !InRandomTimer(fsm, minAttackTime, maxAttackTime)) return;
  if (a->GetCurrentAnimatorStateInfo(0).IsTag(tAnimatorTags::Attack) || a->IsInTransition(0)) return;
  if (!a->HasParameter(tAnimatorParameters::WeakAttack)) return;
  auto* manager = self->gameObject()->GetComponent<tMelee::tMeleeManager>();
  // The ID is set before the trigger so that it is in place when the attack starts; without a
  // melee manager it is 0.
  if (a->HasParameter(tAnimatorParameters::AttackID))
    a->SetInteger(tAnimatorParameters::AttackID, manager ? manager->GetAttackID() : 0);
  a->SetTrigger(tAnimatorParameters::WeakAttack);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
