/*
 * Runs a melee fight through three phases: entry and exit open and close the combat state on the
 * controller, and update moves the enemy. In an update, canAttack chooses between Engage, which
 * closes in and strikes, and CombatMovement, which keeps the distance. Controllers without the
 * combat interface are ignored.
 */
#include "opponents/fsm/actions/tSimpleCombatAction.h"

#include "character/tAnimatorParameters.h"
#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tIControlAICombat.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tSimpleCombatAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

namespace {
Vector3 FlatDirection(const Vector3& from, const Vector3& to) {
  // Height is removed before normalising, so a target on higher or lower ground doesn't shorten
  // the horizontal step.
  Vector3 d = to - from;
  d.y = 0;
  return Vec3::Normalized(d);
}
}  // namespace

float tSimpleCombatAction::BandOffset(float targetDistance, float minDistance, float combatRange, float stopping) {
  // With a minimum of 2, a combat range of 10 and a stopping distance of 0.5, a target at 1 gives
  // -1.5, at 5 gives 0 and at 9, beyond 8, gives 1.5.
  if (targetDistance <= 0.8f * combatRange) return targetDistance < minDistance ? -(stopping + 1.0f) : 0.0f;
  return stopping + 1.0f;
}

void tSimpleCombatAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  auto* ai = dynamic_cast<tIControlAICombat*>(fsm->aiController());
  if (!ai) return;
  tAITarget& target = ai->currentTarget();
  switch (executionType) {
    case tFSMComponentExecutionType::OnStateEnter:
      ai->InitAttackTime();
      ai->SetIsInCombat(true);
      return;
    case tFSMComponentExecutionType::OnStateExit:
      if (!(target.valid() && !target.isDead() && ai->targetInLineOfSight())) ai->ResetAttackTime();
      ai->SetIsInCombat(false);
      return;
    case tFSMComponentExecutionType::OnStateUpdate:
      break;
  }
  if (!target.valid() || target.isLost) return;
  if (ai->canAttack()) Engage(ai);
  else CombatMovement(ai);
  ai->LookTo(ai->lastTargetPosition(), 1.0f, target.collider() ? -1.0f : 0.0f);
}

void tSimpleCombatAction::Engage(tIControlAICombat* ai) {
  Transform* self = ai->transform();
  const Vector3 to = ai->currentTarget().transform()->position();
  if (ai->targetDistance() > ai->attackDistance()) {
    // An attack, locked movement or custom action still playing keeps the enemy on the spot, so it
    // doesn't slide after the target.
    if (ai->IsAnimatorTag(tAnimatorTags::Attack) || ai->IsAnimatorTag(tAnimatorTags::LockMovement) ||
        ai->IsAnimatorTag(tAnimatorTags::CustomAction)) {
      ai->Stop();
    } else if (engageInStrafe) {
      ai->StrafeMoveTo(to, to - self->position(), engageSpeed);
    } else {
      ai->MoveTo(to, engageSpeed);
    }
    return;
  }
  ai->Stop();
  // Square up before the strike: a punch thrown off to the side never lands.
  ai->RotateTo(to - self->position());
  ai->Attack(false, -1, false);
}

void tSimpleCombatAction::CombatMovement(tIControlAICombat* ai) {
  Transform* self = ai->transform();
  const Vector3 here = self->position();
  const float stopping = ai->stopingDistance();
  const float offset = BandOffset(ai->targetDistance(), ai->minDistanceOfTheTarget(), ai->combatRange(), stopping);
  if (ai->strafeCombatMovement()) {
    const Vector3 last = ai->lastTargetPosition();
    // The step along the target line and the sideways step are added; with a stopping distance of
    // 0.5 the latter is 1.5 times the side value.
    const Vector3 destination = here + FlatDirection(here, last) * offset +
                                self->right() * ((stopping + 1.0f) * float(ai->strafeCombatSide()));
    ai->StrafeMoveTo(destination, last - here, combatSpeed);
  } else {
    const Vector3 to = ai->currentTarget().transform()->position();
    // Inside the band the offset is 0, so the destination is the enemy's own position and it only
    // keeps facing the target.
    ai->StrafeMoveTo(here + FlatDirection(here, to) * offset, to - here, combatSpeed);
  }
  if (ai->canBlockInCombat()) ai->Blocking();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
