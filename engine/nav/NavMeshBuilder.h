#pragma once
/// Turns world geometry into navigation-mesh data (voxelise, filter, regions, polygons, detail).
/// The input is gathered by NavMeshSurface or given by NavMesh::Build; the output is the serialised
/// mesh the runtime loads, which the cache keeps.
#include <atomic>
#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

/// World-space geometry for one build.
struct NavMeshBuildInput {
  static constexpr unsigned char kNotWalkable = 0xFF;

  /// Triangle soup: x, y, z per vertex; three indices per triangle; an area (or kNotWalkable) each.
  std::vector<float> vertices;
  std::vector<int> indices;
  std::vector<unsigned char> triangleAreas;
  /// Solid boxes: the unit cube (-0.5..0.5) carried into the world by `unitToWorld`.
  struct Box {
    Matrix4x4 unitToWorld{1.0f};
    unsigned char area = 0;  ///< area of its upward faces, or kNotWalkable
  };
  std::vector<Box> boxes;
  std::vector<NavMeshLinkData> links;

  void AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris, unsigned char area,
                    const Matrix4x4& toWorld = Matrix4x4(1.0f));
  bool empty() const { return indices.empty() && boxes.empty(); }
  /// Hash of the geometry, links and settings: equal inputs build equal meshes.
  uint64_t Hash(const NavMeshBuildSettings& settings) const;
};

/// What a build produced.
struct NavMeshBuildResult {
  uint64_t hash = 0;
  NavMeshBuildSettings settings;
  std::vector<unsigned char> data;  ///< the serialised single-tile mesh
  int polygonCount = 0;
};

class NavMeshBuilder {
public:
  /// Runs the whole pipeline; nullptr (and a warning naming the failing step) when nothing walkable results.
  static std::shared_ptr<NavMeshBuildResult> Build(const NavMeshBuildInput& input,
                                                   const NavMeshBuildSettings& settings);
  /// The same, safe off the main thread: the warning is handed back instead of logged, and
  /// `progress` (when given) goes from 0 to 1 as the steps finish.
  static std::shared_ptr<NavMeshBuildResult> Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings,
                                                   std::string& warning, std::atomic<float>* progress);
};

}  // namespace engine
