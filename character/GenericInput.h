#pragma once
/// One logical input (a button or an axis) under three names: the keyboard's, the gamepad's and
/// the on-screen controls', read by the device the player uses now (see tInput). A name may be a
/// key code ("LeftShift"), a named button or axis of the input map ("Jump", "Horizontal"), or a
/// virtual control in mobile mode; an axis can be read as a button.
#include <string>

#include "engine/core/Reflect.h"
#include "engine/input/KeyCode.h"

namespace Tarnell::tCharacterController {

enum class InputDevice { MouseKeyboard = 0, Joystick = 1, Mobile = 2 };
ENUM_NAMES(InputDevice, MouseKeyboard, Joystick, Mobile)

class GenericInput {
public:
  bool useInput = true;        ///< false: always released / zero
  bool isAxisInUse = false;    ///< edge state of axis-as-button reads
  bool isEngineInput = false;  ///< never treat the name as a key code
  std::string keyboard;
  bool keyboardAxis = false;
  std::string joystick;
  bool joystickAxis = false;
  std::string mobile;
  bool mobileAxis = false;
  bool joystickAxisInvert = false, keyboardAxisInvert = false, mobileAxisInvert = false;
  float timeButtonWasPressed = 0, lastTimeTheButtonWasPressed = 0;  ///< s of game time
  bool inButtomTimer = false;
  float multTapTimer = 0;  ///< s, time of the first tap of a double tap
  int multTapCounter = 0;
  RECORD_FIELDS(useInput, isEngineInput, keyboard, keyboardAxis, joystick, joystickAxis, mobile, mobileAxis,
                joystickAxisInvert, keyboardAxisInvert, mobileAxisInvert)

  GenericInput() = default;
  GenericInput(std::string keyboard, std::string joystick, std::string mobile);
  GenericInput(std::string keyboard, bool keyboardAxis, std::string joystick, bool joystickAxis, std::string mobile,
               bool mobileAxis);
  GenericInput(std::string keyboard, bool keyboardAxis, bool keyboardInvert, std::string joystick, bool joystickAxis,
               bool joystickInvert, std::string mobile, bool mobileAxis, bool mobileInvert);

  InputDevice inputDevice() const;
  bool isAxis() const;
  bool isAxisInvert() const;
  /// The name for the current device ("" without a device holder).
  const std::string& buttonName() const;
  /// The name is a key code (and may be read as one).
  bool isKey() const;
  engine::KeyCode key() const;

  bool GetButton();
  bool GetButtonDown();
  bool GetButtonUp();
  float GetAxis();
  float GetAxisRaw();
  /// The axis as a button: held at `value` or beyond (towards its sign).
  bool GetAxisButton(float value);
  /// True on the read that first reaches `value`; again only after the axis was back at exactly 0.
  bool GetAxisButtonDown(float value);
  /// True on the read where the axis comes back to exactly 0 after being in use.
  bool GetAxisButtonUp();
  /// True on a second press less than `inputTime` s after the first.
  bool GetDoubleButtonDown(float inputTime);
  /// True once the button has been held `inputTime` s (then it stops until the next press).
  bool GetButtonTimer(float inputTime);
  /// Also the seconds left (press time + inputTime - now).
  bool GetButtonTimer(float& currentTimer, float inputTime);
  /// Also the progress 0..1 and whether the timer stopped because the button was let go.
  bool GetButtonTimer(float& currentTimer, bool& upAfterPressed, float inputTime);

private:
  /// The current name may be read; a name the engine does not know is reported once.
  bool Available();
  bool AxisHeld(float raw, float value) const;
  /// The key the name stands for (false: it names no key), looked up again only when the name changes.
  bool KeyOf(const std::string& name, engine::KeyCode& key) const;
  std::string warnedName_;
  mutable std::string keyName_;  // the name last looked up, its key and whether it is one
  mutable engine::KeyCode keyCode_ = engine::KeyCode::None;
  mutable bool keyIsKey_ = false;
  mutable bool keyLooked_ = false;
};

}  // namespace Tarnell::tCharacterController
