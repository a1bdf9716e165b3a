#pragma once
/// Marks static geometry the navigation mesh is built from: a box (size and centre in the object's
/// space) or a triangle list, carried into the world by the object's transform. Walkable sources give
/// floor wherever their upward faces are flat enough; the others only block.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct NavMeshBuildInput;

enum class NavMeshSourceShape { Box, Mesh };
ENUM_NAMES(NavMeshSourceShape, Box, Mesh)

class NavMeshSource : public Component {
  COMPONENT(NavMeshSource, Component)
public:
  NavMeshSourceShape shape = NavMeshSourceShape::Box;
  Vector3 size{1.0f};              ///< m, box size in the object's space
  Vector3 center{0.0f};            ///< m, box centre in the object's space
  std::vector<Vector3> vertices;   ///< Mesh: points in the object's space
  std::vector<int> indices;        ///< Mesh: three per triangle
  int area = 0;                    ///< 0..15, the area its floor gets
  bool walkable = true;            ///< false: an obstacle, never floor

  FIELDS(shape, size, center, vertices, indices, area, walkable)

  /// Makes this a Mesh source with these triangles (object space).
  void SetTriangles(std::vector<Vector3> verts, std::vector<int> tris);
  /// Adds this source, in world space, to a build's input.
  void AppendTo(NavMeshBuildInput& input) const;
};

}  // namespace engine
