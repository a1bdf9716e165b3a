#pragma once
/// A box collider, axis-aligned in its object's space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  COMPONENT(BoxCollider, Collider)
public:
  /// m, full size in the object's space (scaled by the object's scale).
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s);

  void GetGeometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  Vector3 size_{1.0f};
};

}  // namespace engine
