/*
 * Drives the enemy from waypoint to waypoint, or home when it has no waypoint area. Each call
 * decides afresh whether to walk, stay or move on. Progress is kept in the controller's target and
 * visited waypoints, not in this action.
 */
#include "opponents/fsm/actions/tPatrolAction.h"

#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tWaypoint.h"

REGISTER_FSM_ACTION(Tarnell::tCharacterController::AI::FSMBehaviour::tPatrolAction)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tPatrolAction::Debug(tIFSMBehaviourController* fsm, const char* message) {
  if (debugMode) fsm->SendDebug(message, name);
}

void tPatrolAction::Go(tIControlAI* ai, const Vector3& to) {
  if (!patrolInStrafe) {
    ai->MoveTo(to, patrolSpeed);
  } else if (updateRotationInStrafe) {
    ai->StrafeMoveTo(to, to - ai->transform()->position(), patrolSpeed);
  } else {
    ai->StrafeMoveTo(to, patrolSpeed);
  }
}

void tPatrolAction::DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType) {
  tIControlAI* ai = fsm->aiController();
  if (!ai || ai->isDead()) return;
  const Vector3 self = ai->transform()->position();

  if (!ai->waypointArea()) {
    // No route: back to the start point, then stand.
    const bool custom = ai->customStartingPoint() != nullptr;
    const Vector3 home = ai->selfStartPosition();
    if (Vec3::Distance(self, home) > ai->stopingDistance()) {
      Debug(fsm, custom ? "MoveTo CustomStartPosition" : "MoveTo SelfStartPosition");
      Go(ai, home);
    } else if (ai->isMoving()) {
      Debug(fsm, "Stop Patrolling");
      ai->Stop();
    }
    return;
  }

  if (!ai->targetWaypoint()) {
    Debug(fsm, "Sort new Waypoint");
    ai->NextWayPoint();
    // NextWayPoint may leave no target; the next call then tries again.
    if (!ai->targetWaypoint()) return;
  }
  tWaypoint* w = ai->targetWaypoint();
  // With a stopping distance of 0.5, an area radius of 1 and a change distance of 1.2, arrive is
  // max(1.5, 1.2) = 1.5.
  const float arrive = Mathf::Max(ai->stopingDistance() + w->areaRadius, ai->changeWaypointDistance());
  Vector3 flat = w->position() - self;
  // Height is dropped, so a point set above or below the enemy's own position still counts as
  // reached.
  flat.y = 0;
  if (Vec3::Magnitude(flat) > arrive) {
    Debug(fsm, "Patrol");
    Go(ai, w->position());
    return;
  }
  // Arrived: stop, face the point's way when it asks, stay, then on to the next point.
  Debug(fsm, "Stay");
  if (ai->isMoving() || ai->movementSpeed() != tAIMovementSpeed::Idle) ai->Stop();
  if (w->rotateTo) ai->RotateTo(w->transform()->forward());
  if (!InTimer(fsm, w->timeToStay)) return;
  Debug(fsm, "Go to new Waypoint");
  // Recorded before NextWayPoint, so the visited list already holds this point when the next one
  // is chosen.
  ai->visitedWaypoints().push_back(Ref<tWaypoint>(w));
  ai->NextWayPoint();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
