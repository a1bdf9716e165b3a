#pragma once
/// Blinks a button's text for a moment after it was pressed.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class ButtonFlicker : public engine::Behaviour {
  COMPONENT(ButtonFlicker, engine::Behaviour)
public:
  engine::Ref<engine::Text> buttonText;
  float flickerSpeed = 40.0f;    ///< rad/s of the blink wave
  float flickerDuration = 1.0f;  ///< s
  FIELDS(buttonText, flickerSpeed, flickerDuration)

  void StartButtonFlicker();
  void OnDisable() override;
  OPERATIONS(StartButtonFlicker)

private:
  engine::Routine Flicker();
};
