/*
 * Builds the default table of named axes and buttons as plain data. Four small helpers fill one
 * entry each for keys, buttons, pad axes and mouse axes, setting just the fields that differ from
 * the struct's defaults, and Defaults() lists the results in order. No state is kept, so each call
 * returns a fresh vector.
 */
#include "engine/input/InputMap.h"

namespace engine {
namespace {

// Leaves type at its default, KeyOrMouseButton. At 3 units/s a held key takes 1/3 s to reach full
// deflection, and a released one takes as long to fall back to 0.
InputAxis Keys(const char* name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos) {
  InputAxis a;
  a.name = name;
  a.negativeButton = neg;
  a.positiveButton = pos;
  a.altNegativeButton = altNeg;
  a.altPositiveButton = altPos;
  a.gravity = 3.0f;
  a.dead = 0.001f;
  a.sensitivity = 3.0f;
  a.snap = true;
  return a;
}

InputAxis Button(const char* name, KeyCode pos, KeyCode altPos = KeyCode::None) {
  InputAxis a;
  a.name = name;
  a.positiveButton = pos;
  a.altPositiveButton = altPos;
  // At 1000 units/s a button goes from 0 to 1 in 1 ms, well inside a 60 Hz frame, so it acts as a
  // switch.
  a.gravity = 1000.0f;
  a.dead = 0.001f;
  a.sensitivity = 1000.0f;
  return a;
}

InputAxis Pad(const char* name, PadAxis axis, float dead) {
  InputAxis a;
  a.name = name;
  a.type = AxisType::JoystickAxis;
  // A plain int holds either axis enum, so type must match it: 1 is LeftY here but Y in a mouse
  // entry.
  a.axis = int(axis);
  a.dead = dead;
  a.sensitivity = 1.0f;
  return a;
}

InputAxis Mouse(const char* name, MouseAxis axis) {
  InputAxis a;
  a.name = name;
  a.type = AxisType::MouseMovement;
  a.axis = int(axis);
  // A scale, not a rate: 10 units of motion read as 1.0.
  a.sensitivity = 0.1f;
  return a;
}

}  // namespace

// One physical button can feed several names: JoystickButton(0) drives "Fire1", "Submit" and "A"
// together.
std::vector<InputAxis> InputMap::Defaults() {
  // Gamepad buttons: 0 A, 1 B, 2 X, 3 Y, 4 LB, 5 RB, 6 Back, 7 Start, 8 left stick, 9 right stick.
  return {
      Keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
      Keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
      Pad("Horizontal", PadAxis::LeftX, 0.19f),
      Pad("Vertical", PadAxis::LeftY, 0.19f),
      Button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0),
      Button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1),
      Button("Fire3", KeyCode::LeftShift, KeyCode::Mouse2),
      Button("Jump", KeyCode::Space),
      Button("Fire1", JoystickButton(0)),
      Button("Fire2", JoystickButton(1)),
      Button("Fire3", JoystickButton(2)),
      Button("Jump", JoystickButton(3)),
      Mouse("Mouse X", MouseAxis::X),
      Mouse("Mouse Y", MouseAxis::Y),
      Mouse("Mouse ScrollWheel", MouseAxis::Wheel),
      Button("Submit", KeyCode::Return, JoystickButton(0)),
      Button("Submit", KeyCode::KeypadEnter, KeyCode::Space),
      Button("Cancel", KeyCode::Escape, JoystickButton(1)),
      Button("A", JoystickButton(0)),
      Button("B", JoystickButton(1)),
      Button("X", JoystickButton(2)),
      Button("Y", JoystickButton(3)),
      Button("LB", JoystickButton(4)),
      Button("RB", JoystickButton(5)),
      Button("Back", JoystickButton(6)),
      Button("Start", JoystickButton(7)),
      Button("LeftStickClick", JoystickButton(8)),
      Button("RightStickClick", JoystickButton(9)),
      Pad("LeftAnalogHorizontal", PadAxis::LeftX, 0.19f),
      Pad("LeftAnalogVertical", PadAxis::LeftY, 0.19f),
      Pad("RightAnalogHorizontal", PadAxis::RightX, 0.19f),
      Pad("RightAnalogVertical", PadAxis::RightY, 0.19f),
      Pad("D-Pad Horizontal", PadAxis::DPadX, 0.001f),
      Pad("D-Pad Vertical", PadAxis::DPadY, 0.001f),
      Pad("LT", PadAxis::TriggerLeft, 0.001f),
      Pad("RT", PadAxis::TriggerRight, 0.001f),
  };
}

}  // namespace engine
