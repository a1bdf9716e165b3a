/*
 * Passes touch, key and pad input on to the listeners of two static events and keeps the Defend
 * latch in step. Joystick input is normalised first and goes out through DirectionEvent with the
 * double-tap flag off.
 */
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
  // Lengths up to 1e-6 become zero, which avoids a division by zero.
  DirectionEvent(len > 1e-6f ? joystickDir / len : Vector2(0.0f), false);
}

bool InputManager::DetectDoubleTap(const std::string& action) {
  float now = Time::time;
  bool doubleTap = (now - lastInputTime) < doubleTapSpeed && action == lastInputAction;
  lastInputAction = action;
  lastInputTime = now;
  return doubleTap;
}
