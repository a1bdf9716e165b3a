#pragma once
/// The physics queries over the Bullet world (private to engine/physics; Physics is the door).
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Collider;
}

namespace engine::detail {

class PhysicsWorld;
struct ColliderState;

/// Which colliders a query counts.
struct QueryFilter {
  int mask = -1;
  bool triggers = true;
  bool Accept(const ColliderState* c) const;
};

class SceneQuery {
public:
  /// Nearest hit of a ray (unit `d`) within maxDist; `hit` may be nullptr.
  static bool Ray(PhysicsWorld& w, const Vector3& o, const Vector3& d, float maxDist, const QueryFilter& f,
                  RaycastHit* hit);
  /// Nearest hit of each collider along the ray, nearest first, at most `max`.
  static int RayAll(PhysicsWorld& w, const Vector3& o, const Vector3& d, float maxDist, const QueryFilter& f,
                    RaycastHit* out, int max);
  /// Nearest hit of `shape` swept from `from` along unit `d`; `hit` may be nullptr.
  static bool Sweep(PhysicsWorld& w, const btConvexShape& shape, const btTransform& from, const Vector3& d,
                    float maxDist, float shapeRadius, const QueryFilter& f, RaycastHit* hit);
  /// Colliders touching `shape` at `pose`, at most `max`; `out` may be nullptr (count only).
  static int Overlap(PhysicsWorld& w, const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                     Collider** out, int max);
  /// A ray against one collider as physics has it (t, normal, triangle index or -1).
  static bool RayCollider(const ColliderState* c, const Vector3& o, const Vector3& d, float tMax, float& t,
                          Vector3& n, int& tri);
  /// Fills a hit record for collider `c`.
  static void Fill(RaycastHit& h, const ColliderState* c, const Vector3& point, const Vector3& normal, float distance,
                   int tri);
};

}  // namespace engine::detail
