#include "app/InputInjection.h"

namespace app {

// The input devices come with the platform layer; until then scripted device input is refused.
bool InjectKey(const std::string&, bool, std::string& error) {
  error = "keyboard input is not available in this build";
  return false;
}
bool InjectPadButton(const std::string&, bool, std::string& error) {
  error = "gamepad input is not available in this build";
  return false;
}
bool InjectAxis(const std::string&, float, std::string& error) {
  error = "gamepad input is not available in this build";
  return false;
}
bool InjectTouch(int, const std::string&, float, float, std::string& error) {
  error = "touch input is not available in this build";
  return false;
}
bool InjectTapDown(const std::string&, int&, std::string& error) {
  error = "taps on the user interface are not available in this build";
  return false;
}
void InjectTapUp(int) {}

}  // namespace app
