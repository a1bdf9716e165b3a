#pragma once
/// What an enemy knows of one target: its object, collider, tag and health, whether it was
/// assigned in the editor (fixed) and whether it is lost. Valid while its transform is set.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Tarnell {
class tIHealthController;
}

namespace Tarnell::tCharacterController::AI {

struct tAITarget {
  std::string _tag;                        ///< the target object's tag
  engine::Ref<engine::Transform> _transform;  ///< the target
  engine::Ref<engine::Collider> _collider;    ///< its collider
  bool isFixedTarget = false;              ///< assigned in the editor; the enemy keeps it
  bool isLost = false;
  RECORD_FIELDS(_transform, isFixedTarget)

  tAITarget() = default;
  explicit tAITarget(engine::Transform* t) { InitTarget(t); }

  /// Takes collider, tag and health controller from the target's object.
  void InitTarget(engine::Transform* t);
  /// Forgets the target (transform and collider).
  void ClearTarget();
  bool valid() const { return bool(_transform); }
  engine::Transform* transform() const { return _transform.get(); }
  engine::Collider* collider() const { return _collider.get(); }
  const std::string& tag() const { return _tag; }
  /// The health controller's answer; without one, dead when inactive or its collider is disabled.
  bool isDead() const;
  /// Same target transform.
  bool operator==(const tAITarget& o) const { return _transform.get() == o._transform.get(); }

private:
  engine::Ref<engine::Component> healthComponent_;
  Tarnell::tIHealthController* health_ = nullptr;  // valid while healthComponent_ lives
};

}  // namespace Tarnell::tCharacterController::AI
