#include "streetfight/UIJoystick.h"

#include <cfloat>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

REGISTER_COMPONENT(UIJoystick)
REGISTER_COMPONENT(UIJoystickArea)

namespace {
constexpr float kRestZone = 1.0f;  // canvas units around the centre that count as no push
}  // namespace

Vector2 UIJoystick::Coordinates() const {
  if (!handle) return Vector2(0.0f);
  Vector2 p = handle->anchoredPosition();
  float len = glm::length(p);
  if (len < radius) return radius > 0.0f ? p / radius : Vector2(0.0f);
  return len > 0.0f ? p / len : Vector2(0.0f);
}

void UIJoystick::OnEnable() {
  returnToStartPos = true;
  finger_ = kNoFinger;
  if (handle) handle->transform()->SetParent(transform());
  parentRect = RectTransform::Find(gameObject());
  SetFloating(GameOptions::Get().stickMode == StickMode::Floating);
  optionsChanged_ = GameOptions::Changed().AddListener(
      [this](const PlayerOptions& o) { SetFloating(o.stickMode == StickMode::Floating); });
}

void UIJoystick::OnDisable() {
  GameOptions::Changed().RemoveListener(optionsChanged_);
  if (finger_ != kNoFinger) Release();
}

void UIJoystick::SetFloating(bool on) {
  if (on != floating_ && finger_ != kNoFinger) Release();
  floating_ = on;
  if (GameObject* area = floatingArea.get()) area->SetActive(on);
}

void UIJoystick::Release() {
  finger_ = kNoFinger;
  returnToStartPos = true;
  ring_.Return(parentRect.get());
}

Vector2 UIJoystick::KnobOffset(const PointerEventData& eventData) {
  if (!handle) return Vector2(0.0f);
  Vector3 world;
  if (parentRect && RectTransformUtility::ScreenPointToWorldPointInRectangle(parentRect.get(), eventData.position, world))
    handle->transform()->SetPosition(world);
  Vector2 offset = handle->anchoredPosition();
  if (glm::length(offset) > radius) {
    offset = glm::normalize(offset) * radius;
    handle->SetAnchoredPosition(offset);
  }
  // Under a canvas unit an axis is rounding noise of the screen to canvas conversion: a finger
  // resting on the centre gives no direction (normalised, the noise would be a full push in a
  // random direction), and a push along one axis stays exactly on it at any screen size.
  if (std::fabs(offset.x) < kRestZone) offset.x = 0.0f;
  if (std::fabs(offset.y) < kRestZone) offset.y = 0.0f;
  return offset;
}

void UIJoystick::OnPointerDown(PointerEventData& eventData) {
  if (finger_ != kNoFinger) return;  // another finger steers
  finger_ = eventData.pointerId;
  if (floating_) ring_.Land(parentRect.get(), eventData.position);
  returnToStartPos = false;
  Vector2 offset = KnobOffset(eventData);
  if (inputmanager) inputmanager->OnTouchScreenJoystickEvent(offset);
}

void UIJoystick::OnInitializePotentialDrag(PointerEventData& e) {
  // The smallest push steers: no drag threshold.
  if (e.pointerId == finger_ || finger_ == kNoFinger) e.useDragThreshold = false;
}

void UIJoystick::OnDrag(PointerEventData& eventData) {
  if (eventData.pointerId != finger_) return;
  if (floating_) ring_.Follow(parentRect.get(), eventData.position, radius);
  Vector2 offset = KnobOffset(eventData);
  if (inputmanager) inputmanager->OnTouchScreenJoystickEvent(offset);
}

void UIJoystick::OnPointerUp(PointerEventData& eventData) {
  if (eventData.pointerId == finger_) Release();
}

void UIJoystick::Update() {
  if (!inputmanager) inputmanager = World::FindObjectOfType<InputManager>();
  if (!returnToStartPos || !handle) return;
  Vector2 p = handle->anchoredPosition();
  if (glm::length(p) > FLT_MIN) {
    handle->SetAnchoredPosition(p - p * autoReturnSpeed * Time::deltaTime);
    if (inputmanager) inputmanager->OnTouchScreenJoystickEvent(Vector2(0.0f));
  } else {
    returnToStartPos = false;
  }
}
