/*
 * Stores a box size made non-negative, reports it as geometry, and signals GeometryChanged when
 * the setter runs or a field visit alters the size.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

REGISTER_COMPONENT(BoxCollider)

void BoxCollider::SetSize(const Vector3& s) {
  size_ = glm::abs(s);
  GeometryChanged();
}

void BoxCollider::GetGeometry(ColliderGeometry& out) const {
  out.type = ColliderGeometry::Type::Box;
  out.size = size_;
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  Vector3 old = size_;
  v.Field("size", size_);
  size_ = glm::abs(size_);
  if (old != size_) GeometryChanged();
}

}  // namespace engine
