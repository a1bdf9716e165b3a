#pragma once
/// The table of named axes and buttons that `Input::GetAxis` and `Input::GetButton` read:
/// "Horizontal", "Vertical", "Mouse X", "Jump", "Submit", the gamepad names ("RB", "LT",
/// "LeftAnalogHorizontal", "D-Pad Vertical", ...). Several entries may share a name; a read
/// takes the entry with the largest magnitude (keys and a stick both drive "Horizontal").
#include "engine/core/Reflect.h"
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

enum class AxisType {
  KeyOrMouseButton = 0,  ///< keys (and mouse or gamepad buttons) push the value towards -1 or +1
  MouseMovement = 1,     ///< mouse motion or the wheel
  JoystickAxis = 2,      ///< a gamepad stick, trigger or the d-pad
};
ENUM_NAMES(AxisType, KeyOrMouseButton, MouseMovement, JoystickAxis)

/// Gamepad axes as the map refers to them. Sticks are -1..1 with right and up positive;
/// triggers 0..1; the d-pad reads -1, 0 or 1.
enum class PadAxis {
  LeftX = 0,
  LeftY = 1,
  RightX = 2,
  RightY = 3,
  TriggerLeft = 4,
  TriggerRight = 5,
  DPadX = 6,
  DPadY = 7,
};
ENUM_NAMES(PadAxis, LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, DPadX, DPadY)
inline constexpr int kPadAxisCount = 8;

/// Mouse axes of `AxisType::MouseMovement` entries.
enum class MouseAxis { X = 0, Y = 1, Wheel = 2 };
ENUM_NAMES(MouseAxis, X, Y, Wheel)

/// One entry of the map.
struct InputAxis {
  std::string name;
  KeyCode negativeButton = KeyCode::None;
  KeyCode positiveButton = KeyCode::None;
  KeyCode altNegativeButton = KeyCode::None;
  KeyCode altPositiveButton = KeyCode::None;
  float gravity = 0.0f;      ///< units/s back to 0 when no button is held
  float dead = 0.0f;         ///< values below this magnitude read 0
  float sensitivity = 1.0f;  ///< units/s towards the target (buttons) or a scale (mouse, pads)
  bool snap = false;         ///< reversing direction jumps to 0 first
  bool invert = false;
  AxisType type = AxisType::KeyOrMouseButton;
  int axis = 0;    ///< PadAxis or MouseAxis value
  int joyNum = 0;  ///< 0: every gamepad; n: gamepad n only
};

class InputMap {
public:
  /// The map the game is built for (entries in the order above).
  static std::vector<InputAxis> Defaults();
};

}  // namespace engine
