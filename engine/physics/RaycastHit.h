#pragma once
/// What a ray or a shape cast hit.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point{0.0f};   ///< world point on the surface that was hit
  Vector3 normal{0.0f};  ///< unit surface normal there, facing the query
  /// m from the origin: along the ray, or the distance the cast shape travelled before touching.
  float distance = 0.0f;
  Collider* collider = nullptr;
  /// The rigid body the collider belongs to, or nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
  /// The rigid body's transform when there is one, else the collider's.
  Transform* transform = nullptr;
  /// Triangle of a mesh collider, -1 for other shapes.
  int triangleIndex = -1;
};

}  // namespace engine
