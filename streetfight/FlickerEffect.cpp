/*
 * After an initial pause, switches the objects on and off by the sign of a sine whose speed is
 * eased from start to end value, then leaves them hidden.
 */
#include "streetfight/FlickerEffect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "streetfight/MathUtilities.h"

using namespace engine;

REGISTER_COMPONENT(FlickerEffect)

void FlickerEffect::Start() { StartRoutine(Flicker()); }

Routine FlickerEffect::Flicker() {
  co_await Wait::Seconds(pauzeBeforeStart);
  float t = 0.0f;
  while (t < 1.0f) {
    float speed = MathUtilities::Lerp(flickerSpeedStart, flickerSpeedEnd, MathUtilities::Coserp(0, 1, t));
    bool on = std::sin(speed * Time::time) > 0.0f;
    for (auto& g : GFX)
      if (g) g->SetActive(on);
    // With Duration 2, a 0.02 s frame adds 0.01, so blinking lasts about 100 frames.
    t += Time::deltaTime / Duration;
    co_await Wait::NextFrame();
  }
  for (auto& g : GFX)
    if (g) g->SetActive(false);
  if (DestroyOnFinish) World::Destroy(gameObject());
}
