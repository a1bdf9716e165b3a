/*
 * Assigns the shared look its defaults again; the numbers repeat the header's initialisers, so a
 * changed default must be edited in both places.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

void RenderSettings::Reset() {
  ambientLight = {0.45f, 0.47f, 0.52f, 1};
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  skyZenithColor = {0.22f, 0.42f, 0.75f, 1};
  skyHorizonColor = {0.72f, 0.80f, 0.88f, 1};
  skyGroundColor = {0.36f, 0.35f, 0.33f, 1};
}

}  // namespace engine
