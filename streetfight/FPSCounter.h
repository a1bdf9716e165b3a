#pragma once
/// The frame-rate display, kept only when "GameSettings" asks for it.
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

class FPSCounter : public engine::Behaviour {
  COMPONENT(FPSCounter, engine::Behaviour)
public:
  float frequency = 0.5f;  ///< s of game time between readings [Limit: > 0]
  int FramesPerSec = 0;    ///< the last reading
  engine::Ref<engine::Text> text;  ///< the label, taken at first frame
  FIELDS(frequency, FramesPerSec, text)

  void Start() override;

private:
  engine::Routine FPS();
};
