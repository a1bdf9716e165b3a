#pragma once
/// Draws every playing particle system as squares that face the camera, blended over the
/// scene (or added, for `additive` systems) without writing depth. The vertex array grows to
/// the largest frame seen and is reused.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Camera;

class ParticlePass {
public:
  bool Create(bool es, std::string& error);
  void Destroy();
  /// Draws for one camera; returns the number of particles drawn. `draws` counts draw calls.
  int Draw(const Camera& camera, const Matrix4x4& viewProjection, int& draws);

private:
  struct Vertex {
    Vector3 position;
    Vector2 corner;
    Color color;
  };
  void EnsureQuads(size_t quads);

  ShaderProgram program_;
  int uViewProj_ = -1;
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t quadCapacity_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indexScratch_;
};

}  // namespace engine
