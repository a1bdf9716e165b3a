/*
 * Gathers a patrol route's usable points from the transform's children at each call, so a point
 * switched off drops out without any bookkeeping.
 */
#include "opponents/tWaypointArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::tWaypointArea)

using namespace engine;

namespace Tarnell::tCharacterController::AI {

const std::vector<tWaypoint*>& tWaypointArea::GetValidPoints(bool inverted) const {
  // The one buffer is refilled in place, so a reference kept from an earlier call shows the new
  // result.
  scratch_.clear();
  for (Transform* child : transform()->children())
    if (auto* w = child->gameObject()->GetComponent<tWaypoint>(); w && w->isValid()) scratch_.push_back(w);
  if (inverted) std::reverse(scratch_.begin(), scratch_.end());
  return scratch_;
}

bool tWaypointArea::HasValidPoint() const {
  for (Transform* child : transform()->children())
    if (auto* w = child->gameObject()->GetComponent<tWaypoint>(); w && w->isValid()) return true;
  return false;
}

}  // namespace Tarnell::tCharacterController::AI
