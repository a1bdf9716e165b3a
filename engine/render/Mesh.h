#pragma once
/// Triangles to draw: positions, normals, texture coordinates and indices. Made in code, loaded
/// from JSON ({"type": "Mesh", "vertices": [[x, y, z]...], "indices": [...]}) or one of the
/// shared primitives, with the sizes game content expects:
///   box       1 m cube, centred
///   sphere    1 m across, centred
///   capsule   2 m tall, 1 m across, along Y, centred
///   cylinder  2 m tall, 1 m across, along Y, centred, capped
///   plane     10 x 10 m in XZ, facing +Y
///   quad      1 x 1 m in XY, facing -Z (towards a camera that looks along +Z)
/// Front faces wind clockwise as seen from outside: cross(b - a, c - a) points out.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Bounds.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh : public Asset {
  ASSET(Mesh, Asset)
public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  ///< one per vertex; computed from the faces when left empty
  std::vector<Vector2> uvs;      ///< one per vertex, or empty
  std::vector<int> indices;      ///< three per triangle
  FIELDS(vertices, normals, uvs, indices)

  ~Mesh() override;

  /// Checks indices and per-vertex arrays, fills missing normals and the bounds.
  bool OnLoaded(std::string& error) override;
  /// Call after changing the arrays in code: bounds again, and a new upload on the next draw.
  void MarkChanged();
  /// Smooth normals from the faces around each vertex.
  void RecalculateNormals();
  void RecalculateBounds();
  /// Local-space bounds of the vertices.
  const Bounds& bounds() const { return bounds_; }
  int triangleCount() const { return int(indices.size() / 3); }
  /// Bumped by MarkChanged.
  uint32_t version() const { return version_; }

  /// The shared primitive (built once; do not modify).
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  /// "box" (or "cube"), "sphere", "capsule", "cylinder", "plane", "quad"; nullptr for others.
  static std::shared_ptr<Mesh> Primitive(std::string_view name);
  static bool PrimitiveFromName(std::string_view name, PrimitiveType& out);

  /// GPU copy, owned by the renderer (names of GL objects and the context they belong to).
  struct GpuHandles {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    uint32_t context = 0;  ///< renderer context generation; 0: not uploaded
    uint32_t version = 0;
    bool drawable = false;
  };
  GpuHandles& gpu() const { return gpu_; }
  /// What the shadow map is drawn from: a coarser copy for the round primitives, else the mesh.
  const Mesh* shadowCaster() const { return caster_ ? caster_.get() : this; }
  /// Set by the renderer: frees a mesh's GPU copy when the mesh goes away.
  static inline void (*releaseGpu)(GpuHandles&) = nullptr;

private:
  std::shared_ptr<Mesh> caster_;
  Bounds bounds_;
  uint32_t version_ = 1;
  mutable GpuHandles gpu_;
};

}  // namespace engine
