/*
 * Turns particles into camera-facing quads on the CPU and draws them in at most two calls, one for
 * each blend mode. Create must succeed, with a GL context current, before Draw is used. Draw
 * gathers the quads of both modes into one vertex array, uploads it once and draws each mode as a
 * range of a shared index buffer that EnsureQuads grows on demand.
 */
#include "engine/render/ParticlePass.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Shaders.h"

namespace engine {

bool ParticlePass::Create(bool es, std::string& error) {
  if (!program_.Build("particles", Shaders::particleVertex, Shaders::particleFragment, es, error)) return false;
  uViewProj_ = program_.Uniform("uViewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array object must be bound first, because it records the attribute layout, the
  // vertex buffer each attribute reads and the index buffer binding.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, corner));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
  glBindVertexArray(0);
  // A fresh index buffer has no storage, so the capacity is reset to stop EnsureQuads from
  // returning early.
  quadCapacity_ = 0;
  EnsureQuads(1024);
  return true;
}

void ParticlePass::Destroy() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // Zeroed names make a repeated call skip the deletes.
  vbo_ = ibo_ = vao_ = 0;
  quadCapacity_ = 0;
  program_.Destroy();
}

void ParticlePass::EnsureQuads(size_t quads) {
  if (quads <= quadCapacity_) return;
  // Growing at least twofold keeps refills rare: from 1024, a need for 1100 gives 2048, while a
  // need for 5000 gives exactly 5000.
  size_t cap = std::max<size_t>(quads, quadCapacity_ * 2);
  indexScratch_.resize(cap * 6);
  for (size_t q = 0; q < cap; ++q) {
    // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10, 8, 10, 11. The pattern never
    // depends on the particles, so it is rewritten only on growth.
    uint32_t b = uint32_t(q * 4);
    uint32_t* i = &indexScratch_[q * 6];
    i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch_.size() * sizeof(uint32_t)), indexScratch_.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  vertices_.reserve(cap * 4);
  quadCapacity_ = cap;
}

int ParticlePass::Draw(const Camera& camera, const Matrix4x4& viewProjection, int& draws) {
  auto& systems = RenderRegistry::particleSystems().Live();
  // This is an upper bound: it includes systems the camera's mask hides and particles of zero
  // size, which are left out below.
  size_t total = 0;
  for (auto& r : systems)
    if (r->isActiveAndEnabled()) total += size_t(r->particleCount());
  if (total == 0) return 0;
  EnsureQuads(total);

  // 1. Corners of every particle, system after system (alpha-blended ones first).
  const Transform* ct = camera.transform();
  Vector3 right = ct->right(), up = ct->up();
  vertices_.clear();
  struct Range {
    size_t first, count;
    bool additive;
  };
  Range ranges[2] = {{0, 0, false}, {0, 0, true}};
  int mask = camera.cullingMask;
  for (int pass = 0; pass < 2; ++pass) {
    // Ranges count quads, not vertices, and the two modes lie back to back in the array.
    ranges[pass].first = vertices_.size() / 4;
    for (auto& r : systems) {
      ParticleSystem* ps = r.get();
      if (!ps->isActiveAndEnabled() || ps->additive != (pass == 1) || ps->particleCount() == 0) continue;
      if (!(mask & (1 << (ps->gameObject()->layer & 31)))) continue;
      bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
      const Matrix4x4& m = ps->transform()->localToWorldMatrix();
      const Particle* p = ps->particles();
      for (int i = 0, n = ps->particleCount(); i < n; ++i) {
        // Local particles follow the object through its matrix; world ones are already placed.
        // Only the centre is transformed, so the object's scale does not resize the quad.
        Vector3 c = local ? Vector3(m * Vector4(p[i].position, 1.0f)) : p[i].position;
        float h = 0.5f * ps->SizeOf(i);
        if (h <= 0) continue;
        Color col = ps->ColorOf(i);
        Vector3 dx = right * h, dy = up * h;
        // The corners go round from lower left, as the two triangles in the index pattern expect.
        vertices_.push_back({c - dx - dy, {-1, -1}, col});
        vertices_.push_back({c + dx - dy, {1, -1}, col});
        vertices_.push_back({c + dx + dy, {1, 1}, col});
        vertices_.push_back({c - dx + dy, {-1, 1}, col});
      }
    }
    ranges[pass].count = vertices_.size() / 4 - ranges[pass].first;
  }
  size_t quads = vertices_.size() / 4;
  if (quads == 0) return 0;

  // 2. One upload, one draw per blend mode.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Respecifying the whole buffer lets the driver hand out new storage instead of waiting for an
  // earlier draw to finish with the old one.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  program_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_DEPTH_TEST);
  // Scene geometry still hides particles through the depth test, but particles must not hide each
  // other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  for (const Range& rg : ranges) {
    if (rg.count == 0) continue;
    // With colour 0.8 at alpha 0.5 over 0.3, adding gives 0.7 and blending gives 0.55. The
    // additive mode leaves the target's alpha as it was.
    if (rg.additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The offset is in bytes: a range starting at quad 10 begins at 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, GLsizei(rg.count * 6), GL_UNSIGNED_INT,
                   (void*)(uintptr_t(rg.first) * 6 * sizeof(uint32_t)));
    ++draws;
  }
  glDisable(GL_BLEND);
  // The depth mask also governs clears, so leaving it off would keep a later glClear from
  // resetting depth.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return int(quads);
}

}  // namespace engine
