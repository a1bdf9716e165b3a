#pragma once
/// A patrol route: the tWaypoint components on the children of its object, in child order.
#include <vector>

#include "engine/core/Behaviour.h"
#include "opponents/tWaypoint.h"

namespace Tarnell::tCharacterController::AI {

class tWaypointArea : public engine::Behaviour {
  COMPONENT(tWaypointArea, engine::Behaviour)
public:
  /// The usable points in route order (reversed with `inverted`). Valid until the next call.
  const std::vector<tWaypoint*>& GetValidPoints(bool inverted = false) const;
  /// At least one usable point (an area without one is no area at all).
  bool HasValidPoint() const;

private:
  mutable std::vector<tWaypoint*> scratch_;
};

}  // namespace Tarnell::tCharacterController::AI
