#pragma once
/// One point of a patrol route: where to go, how near counts as arrived, how long to stay and
/// whether to face the point's own forward while staying.
#include "engine/core/Behaviour.h"

namespace Tarnell::tCharacterController::AI {

class tWaypoint : public engine::Behaviour {
  COMPONENT(tWaypoint, engine::Behaviour)
public:
  float areaRadius = 0.5f;  ///< m; arrival is within the stopping distance plus this [Limit: >= 0]
  float timeToStay = 2.0f;  ///< s spent at the point [Limit: >= 0]
  bool rotateTo = false;    ///< face the point's forward while staying
  FIELDS(areaRadius, timeToStay, rotateTo)

  /// A point the patrol may use: switched on and enabled.
  bool isValid() const { return isActiveAndEnabled(); }
  engine::Vector3 position() const;
};

}  // namespace Tarnell::tCharacterController::AI
