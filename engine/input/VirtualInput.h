#pragma once
/// The virtual input registry: axes and buttons by name that on-screen controls (a touch
/// joystick, touch buttons) set and that input readers in mobile mode read ("Horizontal",
/// "Vertical", "Mouse X", "Mouse Y", "X", "B", "Y", "LeftStickClick", "RB", ...).
///
/// Values set are published with the frame's input (see Input::NewFrame): a control that the
/// user interface's pointer pass presses is seen as down by every Update of the same frame; a
/// press set later in a frame is seen from the next one. Down and Up hold for exactly one frame.
/// A name is registered the first time it is set; reading a name never set gives 0 / false.
#include <string_view>

namespace engine {

class VirtualInput {
public:
  static void SetAxis(std::string_view name, float value);
  static void SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }
  static void SetButtonDown(std::string_view name);
  static void SetButtonUp(std::string_view name);

  static float GetAxis(std::string_view name);
  /// Virtual axes are not smoothed: the same as GetAxis.
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static bool AxisExists(std::string_view name);
  static bool ButtonExists(std::string_view name);

  /// Publishes the values set since the last call (called by Input::NewFrame).
  static void NewFrame();
  /// Forgets every axis and button.
  static void Reset();
};

}  // namespace engine
