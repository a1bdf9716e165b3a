#pragma once
/// A sphere collider; under a non-uniform scale the largest axis scales the radius.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  COMPONENT(SphereCollider, Collider)
public:
  /// m [Limit: >= 0]
  float radius() const { return radius_; }
  void SetRadius(float r);

  void GetGeometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  float radius_ = 0.5f;
};

}  // namespace engine
