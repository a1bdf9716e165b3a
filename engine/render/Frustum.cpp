/*
 * Takes six inward-facing planes from a clip-space matrix and tests boxes against them.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
  auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  planes[0] = r3 + r0;  // left
  planes[1] = r3 - r0;  // right
  planes[2] = r3 + r1;  // bottom
  planes[3] = r3 - r1;  // top
  planes[4] = r3 + r2;  // near
  planes[5] = r3 - r2;  // far
  for (auto& p : planes) {
    // Unit normals turn plane values into distances.
    float len = glm::length(Vector3(p));
    if (len > 0) p /= len;
  }
}

// Rejects a box wholly behind one plane; one outside near a corner may still pass.
bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes) {
    Vector3 n(p);
    // The box's half-size along the normal.
    float reach = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w + reach < 0) return false;
  }
  return true;
}

}  // namespace engine
