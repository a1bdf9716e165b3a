#pragma once
/// Blinks a set of objects, faster and faster, and then hides them (pick-ups about to vanish).
#include <vector>

#include "engine/core/GameObject.h"

class FlickerEffect : public engine::Behaviour {
  COMPONENT(FlickerEffect, engine::Behaviour)
public:
  float pauzeBeforeStart = 1.3f;   ///< s before the blinking starts
  float flickerSpeedStart = 15.0f; ///< rad/s of the blink at the start
  float flickerSpeedEnd = 35.0f;   ///< rad/s of the blink at the end
  float Duration = 2.0f;           ///< s of blinking [Limit: > 0]
  bool DestroyOnFinish = false;    ///< destroy this object afterwards
  std::vector<engine::Ref<engine::GameObject>> GFX;  ///< what blinks
  FIELDS(pauzeBeforeStart, flickerSpeedStart, flickerSpeedEnd, Duration, DestroyOnFinish, GFX)

  void Start() override;

private:
  engine::Routine Flicker();
};
