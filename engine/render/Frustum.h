#pragma once
/// The six planes of a view volume, taken from a view-projection matrix, for culling boxes.
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Frustum {
  /// Planes as (normal, distance) with the inside where dot(normal, p) + distance >= 0.
  Vector4 planes[6];

  explicit Frustum(const Matrix4x4& viewProjection);
  /// False only when the box lies wholly outside one plane (near misses count as inside).
  bool Intersects(const Bounds& b) const;
};

}  // namespace engine
