#pragma once
/// The scene-wide holder of objects that must move independently of their owners: a ragdolled
/// body's skeleton waits under it while the character's root follows the tumbling hips.
#include "engine/core/Behaviour.h"

namespace Tarnell {

class tObjectContainer : public engine::Behaviour {
  COMPONENT(tObjectContainer, engine::Behaviour)
public:
  /// The object named "Object Container" in the active scenes, created (with this component) when
  /// there is none yet. Called at a ragdoll's first frame, never per frame.
  static tObjectContainer* Instance();
};

}  // namespace Tarnell
