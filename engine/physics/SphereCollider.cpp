/*
 * Keeps a sphere's radius at zero or above, whether a setter or a field visitor writes it, and
 * reports changes.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

REGISTER_COMPONENT(SphereCollider)

void SphereCollider::SetRadius(float r) {
  radius_ = std::max(0.0f, r);
  GeometryChanged();
}

void SphereCollider::GetGeometry(ColliderGeometry& out) const {
  out.type = ColliderGeometry::Type::Sphere;
  out.radius = radius_;
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  float old = radius_;
  v.Field("radius", radius_);
  // A visitor may have written a negative value: -2 becomes 0.
  radius_ = std::max(0.0f, radius_);
  if (old != radius_) GeometryChanged();
}

}  // namespace engine
