/*
 * Asks the AI controller for its waypoint area and turns the result into yes or no; a missing
 * controller means no.
 */
#include "opponents/fsm/decisions/tHasWayPointArea.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tHasWayPointArea)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tHasWayPointArea::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  return ai && ai->waypointArea();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
