/*
 * Keeps a capsule's radius, height and axis within range and passes them on as geometry. Setters
 * signal GeometryChanged on each call, a field visit only after a real change.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetRadius(float r) {
  radius_ = std::max(0.0f, r);
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float h) {
  // Height is not raised to twice the radius here: radius 0.5 with height 0.4 is stored and passed
  // on as given.
  height_ = std::max(0.0f, h);
  GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  GeometryChanged();
}

void CapsuleCollider::GetGeometry(ColliderGeometry& out) const {
  out.type = ColliderGeometry::Type::Capsule;
  out.radius = radius_;
  out.height = height_;
  out.direction = direction_;
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  float r = radius_, h = height_;
  int d = direction_;
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
  radius_ = std::max(0.0f, radius_);
  height_ = std::max(0.0f, height_);
  direction_ = std::clamp(direction_, 0, 2);
  // Compared after clamping, so a visit that writes axis 5 over 2 ends at 2 and signals nothing.
  if (r != radius_ || h != height_ || d != direction_) GeometryChanged();
}

}  // namespace engine
