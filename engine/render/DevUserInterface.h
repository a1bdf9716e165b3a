#pragma once
/// Puts the developer canvas (engine/ui/DevUI.h: a text label, a slider, a button and a
/// joystick-sized image) under its object when it wakes, so the developer scene can name it in
/// content.
#include "engine/core/Behaviour.h"

namespace engine {

class DevUserInterface : public Behaviour {
  COMPONENT(DevUserInterface, Behaviour)
public:
  /// The canvas it built ("DevCanvas"), or nullptr before it woke.
  GameObject* canvas() const { return canvas_; }
  void Awake() override;

private:
  GameObject* canvas_ = nullptr;
};

}  // namespace engine
