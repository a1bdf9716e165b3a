#pragma once
/// A capsule collider: a cylinder with half-sphere caps along one axis of its object.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  COMPONENT(CapsuleCollider, Collider)
public:
  /// m [Limit: >= 0]; scaled by the larger scale of the two axes across the capsule.
  float radius() const { return radius_; }
  void SetRadius(float r);
  /// m, total length with both caps; never less than 2 x radius (then it is a sphere).
  float height() const { return height_; }
  void SetHeight(float h);
  /// Axis of the capsule: 0 X, 1 Y, 2 Z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

  void GetGeometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
