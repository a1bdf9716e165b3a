/*
 * Pushes one component's whole look into the global RenderSettings, so the component applied last
 * decides every value.
 */
#include "engine/render/SceneEnvironment.h"

namespace engine {

REGISTER_COMPONENT(SceneEnvironment)

void SceneEnvironment::Apply() const {
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  // Scene data or code may hold a negative density; -0.5 is stored as 0.
  RenderSettings::fogDensity = std::max(0.0f, fogDensity);
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::skyZenithColor = skyZenithColor;
  RenderSettings::skyHorizonColor = skyHorizonColor;
  RenderSettings::skyGroundColor = skyGroundColor;
}

}  // namespace engine
