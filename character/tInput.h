#pragma once
/// The scene's input device: keyboard and mouse until the first touch (mobile) or gamepad
/// activity (controller); afterwards it switches between those two only.
#include <functional>

#include "character/GenericInput.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Tarnell::tCharacterController {

class tHUDController;

class tInput : public engine::Behaviour {
  COMPONENT(tInput, engine::Behaviour)
public:
  InputDevice _inputType = InputDevice::MouseKeyboard;
  FIELDS(_inputType)

  /// Called with the new device when it changes.
  std::function<void(InputDevice)> onChangeInputType;
  /// The scene's device holder; made (as "tInputType") when the scene has none.
  static tInput* instance();
  /// The holder if one exists, without making one.
  static tInput* existing();

  InputDevice inputDevice() const { return _inputType; }
  void SetInputDevice(InputDevice device);

  /// Looks at the devices once per frame.
  void Update() override;
  /// Touch activity: a finger on the screen.
  static bool TouchActivity();
  /// A gamepad button held or a gamepad axis off centre.
  static bool GamepadActivity();

private:
  static inline engine::Ref<tInput> instance_;
};

}  // namespace Tarnell::tCharacterController
