#pragma once
/// Exact geometry of the primitive shapes (private to engine/physics): rays, containment,
/// nearest points and bounds, in engine types. Queries use it instead of Bullet's iterative
/// ray tests so that distances and normals are exact.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {
class Transform;
}

namespace engine::detail {

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

/// A collider's shape with its object's scale applied, in its own frame (centred, unrotated).
struct ScaledShape {
  ShapeType type = ShapeType::Box;
  Vector3 halfExtents{0.5f};  ///< Box
  float radius = 0.5f;        ///< Sphere, Capsule
  float halfSegment = 0.0f;   ///< Capsule: half the distance between the cap centres
  int axis = 1;               ///< Capsule
  /// m³ (0 for meshes).
  float Volume() const;
};

/// Where a shape's frame sits in the world.
struct ShapePose {
  Vector3 position{0.0f};
  Quaternion rotation{1, 0, 0, 0};
};

/// The shape of `g` under the absolute world scale `absScale`.
ScaledShape ScaleGeometry(const ColliderGeometry& g, const Vector3& absScale);
/// The frame of a collider with centre `center` on transform `t`.
ShapePose PlaceCollider(const Transform* t, const Vector3& center);

/// Ray (unit `d`) against a shape in its frame: entry distance and outward normal. False when
/// the origin is inside, the shape is behind, or the entry is past tMax.
bool RayLocal(const ScaledShape& s, const Vector3& o, const Vector3& d, float tMax, float& t, Vector3& n);
/// Strictly inside (points on the surface are outside).
bool ContainsLocal(const ScaledShape& s, const Vector3& p);
/// Nearest point of the solid shape (p itself when inside).
Vector3 ClosestLocal(const ScaledShape& s, const Vector3& p);
/// Half size of the world-axis box around the shape turned by `r`.
Vector3 WorldExtents(const ScaledShape& s, const Quaternion& r);

/// Ray against the front face of a triangle (front: cross(b - a, c - a) faces the ray).
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float tMax,
                 float& t, Vector3& n);
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);

}  // namespace engine::detail
