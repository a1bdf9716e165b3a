/*
 * Keeps the current input device by polling for touch and gamepad activity each frame. Update
 * looks only for devices other than the current one and passes a change to SetInputDevice, which
 * notifies the callback and then the HUD. The holder is shared through a cached static reference
 * that is looked up again when it is empty.
 */
#include "character/tInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include "character/tHUDController.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tInput)

namespace Tarnell::tCharacterController {

tInput* tInput::existing() {
  // A cached holder that sits on a template object does not count, so the world is searched again.
  if (tInput* t = instance_.get(); t && !t->gameObject()->isTemplate()) return t;
  instance_ = engine::World::FindObjectOfType<tInput>(true);
  return instance_.get();
}

tInput* tInput::instance() {
  if (tInput* t = existing()) return t;
  engine::GameObject* go = engine::GameObject::Create("tInputType");
  instance_ = go->AddComponent<tInput>();
  return instance_.get();
}

void tInput::SetInputDevice(InputDevice device) {
  // Setting the same device again ends here, so the callback and the HUD text come only with a
  // real change.
  if (device == _inputType) return;
  _inputType = device;
  if (onChangeInputType) onChangeInputType(device);
  if (tHUDController* hud = tHUDController::instance()) {
    hud->controllerInput = true;
    hud->ShowText(device == InputDevice::Mobile ? "Control scheme changed to Mobile"
                                                : "Control scheme changed to Controller",
                  2, 0.5f);
  }
}

bool tInput::TouchActivity() { return engine::Input::touchCount() > 0; }

bool tInput::GamepadActivity() {
  for (int code = 350; code <= 369; ++code)
    if (engine::Input::GetKey(engine::KeyCode(code))) return true;
  static constexpr const char* axes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "RightAnalogHorizontal",
                                         "RightAnalogVertical", "D-Pad Horizontal", "D-Pad Vertical", "LT", "RT"};
  // The name is checked before the axis is read, so axes that are not defined are skipped.
  for (const char* a : axes)
    if (engine::Input::IsNameDefined(a) && engine::Input::GetAxisRaw(a) != 0) return true;
  return false;
}

void tInput::Update() {
  switch (_inputType) {
    case InputDevice::MouseKeyboard:
      // Gamepad is tested first: if both are active in the same frame, the controller wins.
      if (GamepadActivity()) SetInputDevice(InputDevice::Joystick);
      else if (TouchActivity()) SetInputDevice(InputDevice::Mobile);
      break;
    case InputDevice::Joystick:
      if (TouchActivity()) SetInputDevice(InputDevice::Mobile);
      break;
    case InputDevice::Mobile:
      if (GamepadActivity()) SetInputDevice(InputDevice::Joystick);
      break;
  }
}

}  // namespace Tarnell::tCharacterController
