#pragma once
/// A half-line from an origin along a unit direction (screen picking, physics queries).
#include "engine/core/Math.h"

namespace engine {

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0, 0, 1};  ///< unit length
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Vec3::Normalized(d)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
