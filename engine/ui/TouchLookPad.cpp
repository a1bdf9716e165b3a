/*
 * Turns one finger's drag into look axes and a quick sideways swipe into a button press. The axes
 * carry movement, not position: OnDrag writes them and Update sets them back to zero. The first
 * finger down owns the pad until it lifts or the pad is disabled.
 */
#include "engine/ui/TouchLookPad.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

REGISTER_COMPONENT(TouchLookPad)

void TouchLookPad::OnDisable() {
  finger_ = kNoFinger;
  // Update is what normally releases a swipe's button, so a disabled pad must do it here.
  if (swiped_) VirtualInput::SetButtonUp(*swiped_);
  swiped_ = nullptr;
  Write(Vector2(0.0f));
}

void TouchLookPad::Update() {
  if (swiped_) {
    VirtualInput::SetButtonUp(*swiped_);  // down for exactly the frame of the swipe
    swiped_ = nullptr;
  }
  // Without this a finger resting on the pad would keep turning the view by its last movement.
  if (value_.x != 0.0f || value_.y != 0.0f) Write(Vector2(0.0f));
}

void TouchLookPad::OnPointerDown(PointerEventData& e) {
  // A second finger is ignored and does not restart the swipe's time or start point.
  if (held()) return;
  finger_ = e.pointerId;
  pressedTime_ = Time::realtimeSinceStartup;
  RectTransform* rt = RectTransform::Find(gameObject());
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, pressedAt_))
    pressedAt_ = Vector2(0.0f);
}

void TouchLookPad::OnInitializePotentialDrag(PointerEventData& e) {
  // The view turns from the first pixel: no drag threshold.
  if (e.pointerId == finger_) e.useDragThreshold = false;
}

void TouchLookPad::OnDrag(PointerEventData& e) {
  if (e.pointerId != finger_) return;
  // The frame's movement in canvas units: the pad's local points now and a frame ago.
  RectTransform* rt = RectTransform::Find(gameObject());
  Vector2 now, before;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, now) ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position - e.delta, before))
    return;
  Vector2 moved = (now - before) * sensitivity;
  if (invertY) moved.y = -moved.y;
  Write(moved);
}

void TouchLookPad::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != finger_) return;
  finger_ = kNoFinger;
  Write(Vector2(0.0f));
  // A swipe: quick, mostly sideways and long enough.
  RectTransform* rt = RectTransform::Find(gameObject());
  Vector2 at;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, at)) return;
  const Vector2 moved = at - pressedAt_;
  const float distance = swipeDistance > 0 ? swipeDistance : 1.0f;
  // Sideways means at least twice as far across as up or down: 120 by 50 passes, 120 by 70 does
  // not.
  if (Time::realtimeSinceStartup - pressedTime_ > swipeTime || std::fabs(moved.x) < distance ||
      std::fabs(moved.x) < 2.0f * std::fabs(moved.y))
    return;
  const std::string& button = moved.x < 0 ? swipeLeftButton : swipeRightButton;
  if (button.empty()) return;
  if (swiped_) VirtualInput::SetButtonUp(*swiped_);
  VirtualInput::SetButtonDown(button);
  // Points at the component's own string, so `button` must stay a reference; a local copy would be
  // gone by the next Update.
  swiped_ = &button;
}

void TouchLookPad::Write(Vector2 v) {
  value_ = v;
  if (!horizontalAxis.empty()) VirtualInput::SetAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty()) VirtualInput::SetAxis(verticalAxis, v.y);
}

}  // namespace engine
