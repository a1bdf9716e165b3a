/*
 * Reads a patrol point's position from its transform, so moving the object moves the point.
 */
#include "opponents/tWaypoint.h"

#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::tWaypoint)

namespace Tarnell::tCharacterController::AI {

engine::Vector3 tWaypoint::position() const { return transform()->position(); }

}  // namespace Tarnell::tCharacterController::AI
