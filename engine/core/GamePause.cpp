/*
 * Yields the game-time scale: zero while paused, with negative scales raised to zero.
 */
#include "engine/core/GamePause.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

float GamePause::EffectiveTimeScale() { return paused_ ? 0.0f : std::max(0.0f, Time::timeScale); }

}  // namespace engine
