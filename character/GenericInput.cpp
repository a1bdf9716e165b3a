/*
 * Each read picks the name, axis flag and invert flag of the current device, checks that the name
 * can be read, then goes to the virtual controls, a key code or the named input map. Axes read as
 * buttons go through the raw axis value and share one in-use flag, while double taps and hold
 * timers build on the button reads and keep their own times. These edge, tap and timer states
 * advance only when polled, so they belong in a per-frame update.
 */
#include "character/GenericInput.h"

#include "character/tInput.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

namespace Tarnell::tCharacterController {

using engine::Input;
using engine::VirtualInput;

// The axis and invert flags keep their false defaults, so all three names read as plain buttons.
GenericInput::GenericInput(std::string k, std::string j, std::string m)
    : keyboard(std::move(k)), joystick(std::move(j)), mobile(std::move(m)) {}

GenericInput::GenericInput(std::string k, bool kAxis, std::string j, bool jAxis, std::string m, bool mAxis)
    : keyboard(std::move(k)), keyboardAxis(kAxis), joystick(std::move(j)), joystickAxis(jAxis), mobile(std::move(m)),
      mobileAxis(mAxis) {}

// The flags are all bools, so swapping an axis flag with its invert flag still compiles; the order
// is axis, then invert, for each device.
GenericInput::GenericInput(std::string k, bool kAxis, bool kInvert, std::string j, bool jAxis, bool jInvert,
                           std::string m, bool mAxis, bool mInvert)
    : keyboard(std::move(k)), keyboardAxis(kAxis), joystick(std::move(j)), joystickAxis(jAxis), mobile(std::move(m)),
      mobileAxis(mAxis), joystickAxisInvert(jInvert), keyboardAxisInvert(kInvert), mobileAxisInvert(mInvert) {}

// Without a device holder, reads fall back to mouse and keyboard.
InputDevice GenericInput::inputDevice() const {
  tInput* t = tInput::instance();
  return t ? t->inputDevice() : InputDevice::MouseKeyboard;
}

bool GenericInput::isAxis() const {
  switch (inputDevice()) {
    case InputDevice::Joystick: return joystickAxis;
    case InputDevice::Mobile: return mobileAxis;
    default: return keyboardAxis;
  }
}

bool GenericInput::isAxisInvert() const {
  switch (inputDevice()) {
    case InputDevice::Joystick: return joystickAxisInvert;
    case InputDevice::Mobile: return mobileAxisInvert;
    default: return keyboardAxisInvert;
  }
}

const std::string& GenericInput::buttonName() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string none;
  if (!tInput::existing() && !tInput::instance()) return none;
  switch (inputDevice()) {
    case InputDevice::Joystick: return joystick;
    case InputDevice::Mobile: return mobile;
    default: return keyboard;
  }
}

bool GenericInput::KeyOf(const std::string& name, engine::KeyCode& key) const {
  // The cached name starts out empty, so comparing names alone would take a first lookup of an
  // empty name as already done.
  if (!keyLooked_ || name != keyName_) {
    keyName_ = name;
    keyCode_ = engine::KeyCode::None;
    keyIsKey_ = engine::KeyCodeFromName(name, keyCode_);
    keyLooked_ = true;
  }
  key = keyCode_;
  return keyIsKey_;
}

bool GenericInput::isKey() const {
  engine::KeyCode k;
  return tInput::existing() && !isEngineInput && KeyOf(buttonName(), k);
}

engine::KeyCode GenericInput::key() const {
  engine::KeyCode k = engine::KeyCode::None;
  KeyOf(buttonName(), k);
  return k;
}

bool GenericInput::Available() {
  if (!useInput) return false;
  const std::string& name = buttonName();
  if (name.empty()) return false;
  // The on-screen controls' names live in the virtual registry: unset names read as released.
  if (inputDevice() == InputDevice::Mobile || isKey()) return true;
  std::string error;
  if (Input::IsNameDefined(name, &error)) return true;
  // Only the last reported name is remembered, so two unknown names used in turn are each reported
  // again.
  if (warnedName_ != name) {  // once per name, not every frame
    warnedName_ = name;
    engine::Debug::LogWarning(" Failure to try access button :" + name + "\n" + error);
  }
  return false;
}

bool GenericInput::GetButton() {
  if (!Available()) return false;
  // The axis test comes before the key test, and a key code reads as 0 on an axis, so a key name
  // flagged as an axis never counts as pressed.
  if (isAxis()) return GetAxisButton(0.5f);
  const std::string& name = buttonName();
  switch (inputDevice()) {
    case InputDevice::Mobile: return VirtualInput::GetButton(name);
    case InputDevice::MouseKeyboard: return isKey() ? Input::GetKey(key()) : Input::GetButton(name);
    default: return Input::GetButton(name);
  }
}

bool GenericInput::GetButtonDown() {
  if (!Available()) return false;
  if (isAxis()) return GetAxisButtonDown(0.5f);
  const std::string& name = buttonName();
  switch (inputDevice()) {
    case InputDevice::Mobile: return VirtualInput::GetButtonDown(name);
    case InputDevice::MouseKeyboard: return isKey() ? Input::GetKeyDown(key()) : Input::GetButtonDown(name);
    default: return Input::GetButtonDown(name);
  }
}

bool GenericInput::GetButtonUp() {
  if (!Available()) return false;
  // Takes no threshold: release means the raw axis is back at exactly 0, not merely below 0.5.
  if (isAxis()) return GetAxisButtonUp();
  const std::string& name = buttonName();
  switch (inputDevice()) {
    case InputDevice::Mobile: return VirtualInput::GetButtonUp(name);
    case InputDevice::MouseKeyboard: return isKey() ? Input::GetKeyUp(key()) : Input::GetButtonUp(name);
    default: return Input::GetButtonUp(name);
  }
}

float GenericInput::GetAxis() {
  if (!Available() || isKey()) return 0;
  if (inputDevice() == InputDevice::Mobile) return VirtualInput::GetAxis(buttonName());
  return Input::GetAxis(buttonName());
}

float GenericInput::GetAxisRaw() {
  // An unreadable name gives 0, which the axis-as-button methods take as the axis at rest.
  if (!Available() || isKey()) return 0;
  if (inputDevice() == InputDevice::Mobile) return VirtualInput::GetAxisRaw(buttonName());
  return Input::GetAxisRaw(buttonName());
}

bool GenericInput::AxisHeld(float raw, float value) const {
  // The threshold is flipped, not the reading: with invert set, 0.5 becomes -0.5, so a raw -0.7 is
  // held and 0.7 is not. A threshold of 0 is never held.
  if (isAxisInvert()) value = -value;
  if (value > 0) return raw >= value;
  if (value < 0) return raw <= value;
  return false;
}

bool GenericInput::GetAxisButton(float value) { return AxisHeld(GetAxisRaw(), value); }

bool GenericInput::GetAxisButtonDown(float value) {
  float raw = GetAxisRaw();
  if (isAxisInUse) {
    // The read that sees the axis at rest only rearms the flag; a new press can be reported from
    // the next read on.
    if (raw == 0) isAxisInUse = false;
    return false;
  }
  if (!AxisHeld(raw, value)) return false;
  isAxisInUse = true;
  return true;
}

bool GenericInput::GetAxisButtonUp() {
  float raw = GetAxisRaw();
  if (raw != 0) {
    // Any nonzero value marks the axis as in use, even one too small to count as a press.
    isAxisInUse = true;
    return false;
  }
  if (!isAxisInUse) return false;
  isAxisInUse = false;
  return true;
}

bool GenericInput::GetDoubleButtonDown(float inputTime) {
  float now = engine::Time::time;
  bool pressed = GetButtonDown();
  if (multTapCounter == 0) {
    if (pressed) {
      multTapTimer = now;
      multTapCounter = 1;
    }
    return false;
  }
  if (pressed) {
    bool quick = now - multTapTimer < inputTime;
    // Cleared whether or not the second press was quick, so a third press starts a new pair.
    multTapCounter = 0;
    return quick;
  }
  // Drops a lone first tap once its time is over, so the next press counts as a first one.
  if (now - multTapTimer >= inputTime) multTapCounter = 0;
  return false;
}

bool GenericInput::GetButtonTimer(float inputTime) {
  float remaining;
  bool up;
  return GetButtonTimer(remaining, up, inputTime);
}

bool GenericInput::GetButtonTimer(float& currentTimer, float inputTime) {
  float progress;
  bool up;
  bool done = GetButtonTimer(progress, up, inputTime);
  // Computed after the call, which may have just recorded a new press. Pressed at 2.0 with 0.5 s
  // to hold, at 2.2 this gives 0.3.
  currentTimer = timeButtonWasPressed + inputTime - engine::Time::time;
  return done;
}

bool GenericInput::GetButtonTimer(float& currentTimer, bool& upAfterPressed, float inputTime) {
  float now = engine::Time::time;
  if (GetButtonDown()) {
    timeButtonWasPressed = now;
    // The timer must be polled again within 0.1 s; a longer gap ends it as if the button had been
    // let go.
    lastTimeTheButtonWasPressed = now + 0.1f;
    inButtomTimer = true;
    upAfterPressed = false;
  }
  if (!inButtomTimer) {
    currentTimer = 0;
    return false;
  }
  float remaining = timeButtonWasPressed + inputTime - now;
  // For a 0.5 s hold with 0.3 s remaining, progress is 0.4. A zero duration counts as complete,
  // which avoids dividing by zero.
  currentTimer = inputTime > 0 ? (inputTime - remaining) / inputTime : 1;
  if (!GetButton() || now > lastTimeTheButtonWasPressed) {
    inButtomTimer = false;
    upAfterPressed = true;
    return false;
  }
  lastTimeTheButtonWasPressed = now + 0.1f;
  if (now - timeButtonWasPressed >= inputTime - 1e-4f) {  // float clock: a held 0.5 s ends on frame 30
    inButtomTimer = false;
    upAfterPressed = false;
    return true;
  }
  return false;
}

}  // namespace Tarnell::tCharacterController
