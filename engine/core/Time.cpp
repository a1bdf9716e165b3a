/*
 * Returns the clocks, counters and settings to their declared initial values, so the two sets must
 * stay equal.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
  deltaTime = unscaledDeltaTime = 0.0f;
  fixedDeltaTime = 0.02f;
  timeScale = 1.0f;
  maximumDeltaTime = 1.0f / 3.0f;
  time = fixedTime = unscaledTime = realtimeSinceStartup = 0.0f;
  frameCount = 0;
  inFixedTimeStep = false;
  timeD = unscaledTimeD = fixedTimeD = 0.0;
}

}  // namespace engine
