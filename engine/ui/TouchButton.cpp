/*
 * Holds a virtual button and axis from the first finger's press to the last finger's lift, or
 * until the component is disabled.
 */
#include "engine/ui/TouchButton.h"

#include "engine/input/VirtualInput.h"

namespace engine {

REGISTER_COMPONENT(TouchButton)

void TouchButton::OnDisable() {
  if (held()) Release();
}

void TouchButton::OnPointerDown(PointerEventData&) {
  if (fingers_++ > 0) return;
  if (!buttonName.empty()) VirtualInput::SetButtonDown(buttonName);
  if (!axisName.empty()) VirtualInput::SetAxis(axisName, axisValue);
  // Taken at each first press, so Release puts back the scale the object had then.
  restScale_ = transform()->localScale();
  transform()->SetLocalScale(restScale_ * pressedScale);
}

void TouchButton::OnPointerUp(PointerEventData&) {
  // A lift that comes after OnDisable finds the count at 0 and is ignored.
  if (fingers_ > 0 && --fingers_ == 0) Release();
}

void TouchButton::Release() {
  fingers_ = 0;
  if (!buttonName.empty()) VirtualInput::SetButtonUp(buttonName);
  if (!axisName.empty()) VirtualInput::SetAxis(axisName, 0.0f);
  transform()->SetLocalScale(restScale_);
}

}  // namespace engine
