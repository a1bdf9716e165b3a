/*
 * Blinks a text by the sign of a sine over game time, then leaves it shown.
 */
#include "streetfight/ButtonFlicker.h"

#include <cmath>

#include "engine/core/Time.h"

using namespace engine;

REGISTER_COMPONENT(ButtonFlicker)

void ButtonFlicker::StartButtonFlicker() { StartRoutine(Flicker()); }

Routine ButtonFlicker::Flicker() {
  float t = 0.0f;
  while (t < flickerDuration) {
    // At 40 rad/s each on or off phase lasts pi / 40, about 0.079 s.
    if (Text* text = buttonText.get()) text->SetEnabled(std::sin(Time::time * flickerSpeed) > 0.0f);
    t += Time::deltaTime;
    co_await Wait::NextFrame();
  }
  if (Text* text = buttonText.get()) text->SetEnabled(true);
}

void ButtonFlicker::OnDisable() {
  if (Text* text = buttonText.get()) text->SetEnabled(true);
}
