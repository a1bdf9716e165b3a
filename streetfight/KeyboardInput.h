#pragma once
/// Keys and gamepad for the street fight, through the same hub as the touch controls:
/// arrows/WASD and the left stick send the direction (a double tap of a direction runs),
/// J/X punch, K/Y kick, Space/A jump, L/RB defend (held), LeftShift/LB run.
#include "streetfight/InputManager.h"

class KeyboardInput : public engine::Behaviour {
  COMPONENT(KeyboardInput, engine::Behaviour)
public:
  float stickDeadZone = 0.3f;  ///< stick deflection below which it counts as centred [Limit: 0..1]
  engine::Ref<InputManager> inputmanager;  ///< the hub on the same object when empty
  FIELDS(stickDeadZone, inputmanager)

  void Awake() override;
  void Update() override;

private:
  engine::Vector2 ReadDirection() const;
  engine::Vector2 lastDir_{0.0f};
  bool doubleTap_ = false;
};
