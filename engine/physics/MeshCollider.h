#pragma once
/// A static triangle mesh collider: the level's floors, ramps and walls. It never moves with a
/// Rigidbody (it ignores one on its object or a parent) but follows its own transform. Front
/// faces wind so that cross(b - a, c - a) points out; rays do not hit back faces.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
  COMPONENT(MeshCollider, Collider)
public:
  /// Points in the object's space and three indices per triangle.
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  /// Replaces the triangles; indices out of range or a count not divisible by 3 are refused
  /// with an error and leave the mesh as it was.
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  /// One of the shared primitives by name: "plane" (10 x 10 m in XZ, facing +Y), "quad"
  /// (1 x 1 m in XY, facing -Z), "box" or "cube" (1 m, centred). False for other names.
  bool SetPrimitive(const std::string& name);

  void GetGeometry(ColliderGeometry& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  std::vector<Vector3> vertices_;
  std::vector<int> indices_;
  std::string primitive_;
};

}  // namespace engine
