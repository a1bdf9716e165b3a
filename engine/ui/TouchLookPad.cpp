#include "engine/ui/TouchLookPad.h"

#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

REGISTER_COMPONENT(TouchLookPad)

void TouchLookPad::OnDisable() {
  finger_ = kNoFinger;
  Write(Vector2(0.0f));
}

void TouchLookPad::Update() {
  if (value_.x != 0.0f || value_.y != 0.0f) Write(Vector2(0.0f));
}

void TouchLookPad::OnPointerDown(PointerEventData& e) {
  if (!held()) finger_ = e.pointerId;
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
}

void TouchLookPad::Write(Vector2 v) {
  value_ = v;
  if (!horizontalAxis.empty()) VirtualInput::SetAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty()) VirtualInput::SetAxis(verticalAxis, v.y);
}

}  // namespace engine
