#include "engine/ui/TouchStick.h"

#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

REGISTER_COMPONENT(TouchStick)

RectTransform* TouchStick::Ring() { return background ? background.get() : RectTransform::Find(gameObject()); }

void TouchStick::OnEnable() {
  finger_ = kNoFinger;
}

void TouchStick::OnDisable() {
  // A stick switched off under a thumb must not leave the character walking.
  if (held()) Release();
}

void TouchStick::OnPointerDown(PointerEventData& e) {
  if (held()) return;
  finger_ = e.pointerId;
  RectTransform* ring = Ring();
  if (floating && ring && ring != RectTransform::Find(gameObject())) ring_.Land(ring, e.position);
  Steer(e.position);
}

void TouchStick::OnInitializePotentialDrag(PointerEventData& e) {
  // The smallest push steers: no drag threshold.
  if (e.pointerId == finger_ || !held()) e.useDragThreshold = false;
}

void TouchStick::OnDrag(PointerEventData& e) {
  if (e.pointerId != finger_) return;
  if (floating && followPastRim) ring_.Follow(Ring(), e.position, radius);
  Steer(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId == finger_) Release();
}

void TouchStick::Steer(Vector2 screenPoint) {
  RectTransform* ring = Ring();
  Vector2 local;
  if (!ring || !RectTransformUtility::ScreenPointToLocalPointInRectangle(ring, screenPoint, local)) return;
  Vector2 offset = local - ring->rect().center();
  float len = glm::length(offset);
  if (len > radius && len > 0.0f) offset *= radius / len;
  // Under the rest zone an axis is rounding noise of the screen to canvas conversion: a thumb
  // resting on the centre is no push, and a push along one axis stays exactly on it.
  Vector2 push = offset;
  if (std::fabs(push.x) < restZone) push.x = 0.0f;
  if (std::fabs(push.y) < restZone) push.y = 0.0f;
  if (handle) handle->SetAnchoredPosition(offset);
  Write(radius > 0.0f ? push / radius : Vector2(0.0f));
}

void TouchStick::Release() {
  finger_ = kNoFinger;
  if (handle) handle->SetAnchoredPosition(Vector2(0.0f));
  ring_.Return(Ring());
  Write(Vector2(0.0f));
}

void TouchStick::Write(Vector2 v) {
  value_ = v;
  if (!horizontalAxis.empty()) VirtualInput::SetAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty()) VirtualInput::SetAxis(verticalAxis, v.y);
}

}  // namespace engine
