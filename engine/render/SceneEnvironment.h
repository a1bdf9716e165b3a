#pragma once
/// Authors a scene's `RenderSettings` (ambient light, fog, sky): copied there when it is
/// enabled, so loading a scene brings its look.
#include "engine/core/Behaviour.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneEnvironment : public Behaviour {
  COMPONENT(SceneEnvironment, Behaviour)
public:
  Color ambientLight = RenderSettings::ambientLight;
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;       ///< per m [Limit: >= 0]
  float fogStartDistance = 0.0f;  ///< m
  float fogEndDistance = 300.0f;  ///< m
  Color skyZenithColor{0.22f, 0.42f, 0.75f, 1};
  Color skyHorizonColor{0.72f, 0.80f, 0.88f, 1};
  Color skyGroundColor{0.36f, 0.35f, 0.33f, 1};
  FIELDS(ambientLight, fog, fogColor, fogMode, fogDensity, fogStartDistance, fogEndDistance, skyZenithColor,
         skyHorizonColor, skyGroundColor)

  /// Copies the fields into RenderSettings (again after changing them in code).
  void Apply() const;
  void OnEnable() override { Apply(); }
};

}  // namespace engine
