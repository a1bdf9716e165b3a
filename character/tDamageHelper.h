#pragma once
/// Delivers damage records to every receiver of a scene object, and measures hit angles.
#include "character/tDamage.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tarnell {

class tDamageHelper {
public:
  /// TakeDamage on every component of `receiver` that takes damage.
  static void ApplyDamage(engine::GameObject* receiver, const tDamage& damage);
  /// The object has a component that takes damage.
  static bool CanReceiveDamage(const engine::GameObject* receiver);
  /// Degrees from the transform's facing to the point, truncated (right positive). Normalized:
  /// 0 front (-45..45), 90 right (46..134), -90 left (-134..-46), 180 behind.
  static float HitAngle(const engine::Transform* transform, const engine::Vector3& hitPoint, bool normalized);
};

}  // namespace Tarnell
