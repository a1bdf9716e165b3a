#pragma once
/// Base of the shapes physics sees on a scene object. A collider is part of the nearest
/// Rigidbody on its object or a parent (several form one compound body); without one it is
/// static. Derives from Behaviour, so `enabled` and switching the object off take it out of the
/// world at once; a trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Bounds.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
struct ColliderState;
}  // namespace detail

/// The geometry a collider stands for, in its object's space before the object's scale.
struct ColliderGeometry {
  enum class Type { Box, Sphere, Capsule, Mesh };
  Type type = Type::Box;
  Vector3 size{1.0f};   ///< Box: m, full size
  float radius = 0.5f;  ///< Sphere, Capsule: m
  float height = 2.0f;  ///< Capsule: m, total length with both caps
  int direction = 1;    ///< Capsule: axis 0 X, 1 Y, 2 Z
  const std::vector<Vector3>* vertices = nullptr;  ///< Mesh: points
  const std::vector<int>* indices = nullptr;       ///< Mesh: three per triangle
};

class Collider : public Behaviour {
  COMPONENT(Collider, Behaviour)
public:
  /// A trigger reports overlaps and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  /// m, the shape's centre in the object's space.
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  /// Friction and bounce; nullptr uses PhysicMaterial::Default(). Shared, not copied.
  const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> m);

  /// The rigid body this collider moves with, or nullptr when it is static.
  Rigidbody* attachedRigidbody() const;
  /// World-space box around the shape where its transform puts it now.
  Bounds bounds() const;
  /// The point of the shape nearest to `p` (p itself when inside; meshes: nearest surface point).
  Vector3 ClosestPoint(const Vector3& p) const;
  /// A ray against this collider alone (layers and the trigger flag do not matter).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;

  /// The shape, for physics: filled by each collider type.
  virtual void GetGeometry(ColliderGeometry& out) const = 0;

  void VisitFields(FieldVisitor& v) override;
  /// Enters the physics world (built at the next step or query).
  void OnEnable() override;
  /// Leaves the physics world; touching colliders get their Exit callbacks at once.
  void OnDisable() override;
  ~Collider() override;

protected:
  /// Subclasses call this after changing a field of their shape.
  void GeometryChanged();

private:
  friend class detail::PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_{0.0f};
  std::shared_ptr<PhysicMaterial> material_;
  detail::ColliderState* state_ = nullptr;
  /// Its record while switched off, taken back when it is switched on again.
  detail::ColliderState* parked_ = nullptr;
};

}  // namespace engine
