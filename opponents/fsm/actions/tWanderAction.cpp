/*
 * Chooses a random point each time the previous destination is reached, then walks or strafes to
 * it.
 */
#include "opponents/fsm/actions/tWanderAction.h"

#include "engine/core/Random.h"
#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tWanderAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tWanderAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) {
  (void)executionType;
  tIControlAI* ai = fsm->aiController();
  if (!ai || ai->isDead()) return;
  const Vector3 self = ai->transform()->position();
  const bool arrived = ai->isInDestination() || Vec3::Distance(self, ai->destination()) <= ai->stopingDistance() + 0.5f;
  if (!arrived) return;
  // A turn of at most 90 degrees either way keeps the new point from falling behind the enemy.
  const Vector3 dir = Quat::AngleAxis(Random::Range(-90.0f, 90.0f), Vec3::up) * ai->transform()->forward();
  // The stopping distance is added so the point lies outside the arrival radius: with 1, it is 2
  // to 5 away against a radius of 1.5.
  const Vector3 to = self + dir * (Random::Range(1.0f, 4.0f) + ai->stopingDistance());
  if (wanderInStrafe) ai->StrafeMoveTo(to, dir, speed);
  else ai->MoveTo(to, speed);
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
