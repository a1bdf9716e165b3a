#pragma once
/// Scene-wide look the renderer reads every frame: ambient light, fog and the sky gradient.
/// Game code may set these directly; a scene sets them with a `SceneEnvironment` component.
#include "engine/core/Reflect.h"
#include "engine/core/Math.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
ENUM_NAMES(FogMode, Linear, Exponential, ExponentialSquared)

struct RenderSettings {
  /// Light that reaches every surface, from all around.
  static inline Color ambientLight{0.45f, 0.47f, 0.52f, 1};
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;        ///< per m (exponential modes) [Limit: >= 0]
  static inline float fogStartDistance = 0.0f;   ///< m (linear mode)
  static inline float fogEndDistance = 300.0f;   ///< m (linear mode)
  /// The sky a camera with clear flags Skybox draws: straight up, at the horizon, below it.
  static inline Color skyZenithColor{0.22f, 0.42f, 0.75f, 1};
  static inline Color skyHorizonColor{0.72f, 0.80f, 0.88f, 1};
  static inline Color skyGroundColor{0.36f, 0.35f, 0.33f, 1};

  /// Back to the defaults above.
  static void Reset();
};

}  // namespace engine
