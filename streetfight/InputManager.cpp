#include "streetfight/InputManager.h"

#include "engine/core/Time.h"

using namespace engine;

REGISTER_COMPONENT(InputManager)

void InputManager::DirectionEvent(Vector2 dir, bool doubleTapActive) {
  if (onDirectionInputEvent) onDirectionInputEvent.Invoke(dir, doubleTapActive);
}

void InputManager::OnTouchScreenInputEvent(const std::string& action, BUTTONSTATE buttonState) {
  if (onInputEvent) onInputEvent.Invoke(action, buttonState);
  if (action == "Defend") defendKeyDown = buttonState == BUTTONSTATE::PRESS;
}

void InputManager::OnTouchScreenJoystickEvent(Vector2 joystickDir) {
  float len = glm::length(joystickDir);
  Vector2 dir = len > 1e-6f ? joystickDir / len : Vector2(0.0f);
  // A push to a side from the centre (or from the other side) counts towards a double tap of
  // that side, as a direction key does; the run lasts while the stick stays on that side.
  int side = dir.x > 0.0f ? 1 : dir.x < 0.0f ? -1 : 0;
  if (side != 0 && side != joystickSide_) joystickDoubleTap_ = DetectDoubleTap(side > 0 ? "Right" : "Left");
  if (side == 0) joystickDoubleTap_ = false;
  joystickSide_ = side;
  DirectionEvent(dir, joystickDoubleTap_);
}

bool InputManager::DetectDoubleTap(const std::string& action) {
  float now = Time::time;
  bool doubleTap = (now - lastInputTime) < doubleTapSpeed && action == lastInputAction;
  lastInputAction = action;
  lastInputTime = now;
  return doubleTap;
}
