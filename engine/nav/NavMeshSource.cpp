/*
 * Turns a component's box or triangle list into world-space build input, with one area value for
 * the whole source.
 */
#include "engine/nav/NavMeshSource.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

REGISTER_COMPONENT(NavMeshSource)

void NavMeshSource::SetTriangles(std::vector<Vector3> verts, std::vector<int> tris) {
  shape = NavMeshSourceShape::Mesh;
  vertices = std::move(verts);
  indices = std::move(tris);
}

void NavMeshSource::AppendTo(NavMeshBuildInput& input) const {
  // Clamping keeps a walkable area from reaching the kNotWalkable value: area 20 becomes 15.
  const unsigned char a = walkable ? static_cast<unsigned char>(std::clamp(area, 0, NavMesh::kMaxAreas - 1))
                                   : NavMeshBuildInput::kNotWalkable;
  const Matrix4x4& toWorld = transform()->localToWorldMatrix();
  if (shape == NavMeshSourceShape::Mesh) {
    input.AddTriangles(vertices, indices, a, toWorld);
    return;
  }
  // Written as a negated test so that a NaN size is rejected along with zero and negative ones.
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) return;
  NavMeshBuildInput::Box box;
  // Scale acts first, then the centre offset, then the object's transform: with size 4 and centre
  // 1, the cube's edge at 0.5 lands at 3 in object space.
  box.unitToWorld = glm::scale(glm::translate(toWorld, center), size);
  box.area = a;
  input.boxes.push_back(box);
}

}  // namespace engine
