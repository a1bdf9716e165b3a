#pragma once
/// Surface friction and bounce of a collider, shared by the colliders that use it (an asset:
/// JSON {"type": "PhysicMaterial", ...} or made in code).
#include "engine/core/Asset.h"

namespace engine {

/// How the values of two touching surfaces combine. When the two materials ask for different
/// rules the later one in this list wins (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };
ENUM_NAMES(PhysicMaterialCombine, Average, Minimum, Multiply, Maximum)

class PhysicMaterial : public Asset {
  ASSET(PhysicMaterial, Asset)
public:
  PhysicMaterial() = default;
  PhysicMaterial(float dynamic, float staticF, float bounce = 0.0f,
                 PhysicMaterialCombine friction = PhysicMaterialCombine::Average,
                 PhysicMaterialCombine bounceRule = PhysicMaterialCombine::Average)
      : dynamicFriction(dynamic), staticFriction(staticF), bounciness(bounce), frictionCombine(friction),
        bounceCombine(bounceRule) {}

  float dynamicFriction = 0.6f;  ///< friction while sliding [Limit: >= 0]
  float staticFriction = 0.6f;   ///< friction at rest [Limit: >= 0]
  float bounciness = 0.0f;       ///< 0 no bounce, 1 no energy lost [Limit: 0..1]
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
  FIELDS(dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine)

  /// The material of colliders that have none.
  static const PhysicMaterial& Default();
  /// Two values combined by the rule that wins between `a` and `b`.
  static float Combine(float x, float y, PhysicMaterialCombine a, PhysicMaterialCombine b);
};

}  // namespace engine
