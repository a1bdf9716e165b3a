#pragma once
/// A directional light (the sun): shines along its object's forward axis everywhere at once and
/// casts the scene's shadows from a shadow map that follows the main camera. The renderer uses
/// the first enabled one.
#include "engine/core/Reflect.h"
#include "engine/core/Behaviour.h"

namespace engine {

/// Values as stored in content.
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
ENUM_NAMES(LightShadows, None, Hard, Soft)

class Light : public Behaviour {
  COMPONENT(Light, Behaviour)
public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;          ///< [Limit: >= 0]
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.8f;     ///< 0: no darkening, 1: only ambient light in shadow
  float shadowBias = 0.05f;        ///< m pushed towards the light before comparing depths
  float shadowNormalBias = 0.4f;   ///< shadow-map texels pushed along the surface normal
  float shadowDistance = 40.0f;    ///< m from the camera that shadows reach
  int shadowResolution = 2048;     ///< texels per side [Limit: 256..4096]
  FIELDS(color, intensity, shadows, shadowStrength, shadowBias, shadowNormalBias, shadowDistance,
         shadowResolution)

  /// The light the renderer uses: the first enabled one; nullptr when none.
  static Light* sun();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
