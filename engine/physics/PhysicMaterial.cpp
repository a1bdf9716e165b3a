/*
 * Supplies one shared default surface and blends the values of two touching surfaces into one.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace engine {

REGISTER_ASSET(PhysicMaterial)

const PhysicMaterial& PhysicMaterial::Default() {
  static const PhysicMaterial m;
  return m;
}

float PhysicMaterial::Combine(float x, float y, PhysicMaterialCombine a, PhysicMaterialCombine b) {
  // The enum's order is its priority: Average with Multiply picks Multiply, so 0.6 and 0.5 give
  // 0.3.
  switch (std::max(a, b)) {
    case PhysicMaterialCombine::Average: return (x + y) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(x, y);
    case PhysicMaterialCombine::Multiply: return x * y;
    case PhysicMaterialCombine::Maximum: return std::max(x, y);
  }
  // Reached only by a value outside the enum.
  return (x + y) * 0.5f;
}

}  // namespace engine
