/*
 * Maps a value between two limits to the anchors of a fill and a handle, and maps pointer
 * positions and move events back to a value. Every change after Awake goes through Set, which
 * clamps, stores, redraws and then notifies. Dragging measures along the parent of the fill or
 * handle, less the offset at which the handle was grabbed. Each layout pass also redraws, so the
 * visuals catch up with fields changed directly.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

REGISTER_COMPONENT(Slider)

void Slider::VisitFields(FieldVisitor& v) {
  Super::VisitFields(v);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  v.Field("direction", direction);
  v.Field("minValue", minValue_);
  v.Field("maxValue", maxValue_);
  v.Field("wholeNumbers", wholeNumbers_);
  v.Field("value", value_);
  v.Field("onValueChanged", onValueChanged);
}

float Slider::Clamped(float v) const {
  // The limits may be given in either order: with a minimum of 10 and a maximum of 0 the value is
  // still held between 0 and 10.
  v = Mathf::Clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float nv = Clamped(v);
  // Stops repeated events while a drag stays on one value, and ends the recursion when a listener
  // sets the same value again.
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  // Comes last, so listeners see the new value and updated anchors.
  if (notify) onValueChanged.Invoke(nv);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its fraction has changed: 5 in 0 to 10 is
  // 0.5, but with a minimum of -10 it is 0.75.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (on == wholeNumbers_) return;
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // Equal limits leave no span to divide by, so the slider shows as empty.
  if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

// VisitFields exposes value_ directly, without clamping, so it is brought into range here, with no
// event.
void Slider::Awake() { value_ = Clamped(value_); }

void Slider::UpdateVisuals() {
  float nv = normalizedValue();
  int a = axis();
  if (RectTransform* f = fillRect.get()) {
    Vector2 lo(0.0f), hi(1.0f);
    Image* img = f->GetComponent<Image>();
    // A filled image keeps its full rectangle and shows the fraction through fillAmount. Other
    // fills are resized by their anchors: at 0.3 they span 0 to 0.3, or 0.7 to 1 when reversed.
    if (img && img->imageType == ImageType::Filled) {
      img->fillAmount = nv;
    } else if (reversed()) {
      lo[a] = 1.0f - nv;
    } else {
      hi[a] = nv;
    }
    // Runs on every layout pass, so unchanged anchors are skipped to spare the parent lookup and
    // the Transform update.
    if (f->anchorMin() != lo || f->anchorMax() != hi) f->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 lo(0.0f), hi(1.0f);
    // Both anchors meet at one point along the axis, so the handle travels without stretching;
    // across the axis it spans the parent.
    lo[a] = hi[a] = reversed() ? 1.0f - nv : nv;
    if (h->anchorMin() != lo || h->anchorMax() != hi) h->SetAnchors(lo, hi);
  }
}

void Slider::OnLayout(bool groupsAllowInteraction) {
  Selectable::OnLayout(groupsAllowInteraction);
  UpdateVisuals();
}

const RectTransform* Slider::ClickArea() const {
  // The parent is used because the fill and handle themselves change with the value. The fill
  // takes precedence, even when it has no parent rectangle.
  if (const RectTransform* f = fillRect.get()) return f->parentRectTransform();
  if (const RectTransform* h = handleRect.get()) return h->parentRectTransform();
  return nullptr;
}

float Slider::ValueAtScreenPoint(Vector2 screenPoint, Vector2 grabOffset) const {
  const RectTransform* area = ClickArea();
  Vector2 local;
  // Returning the current value makes the caller's SetValue do nothing.
  if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screenPoint, local)) return value_;
  Rect r = area->rect();
  int a = axis();
  if (r.size()[a] <= 0.0f) return value_;
  // In an area from -100 to 100, a point at 50 with no grab offset gives 150 / 200 = 0.75. For
  // limits 0 and 10 that is 7.5, or 2.5 when reversed, before any rounding.
  float t = Mathf::Clamp01((local[a] - grabOffset[a] - r.position()[a]) / r.size()[a]);
  return Clamped(Mathf::Lerp(minValue_, maxValue_, reversed() ? 1.0f - t : t));
}

bool Slider::MayDrag(const PointerEventData& e) const {
  return isActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) { SetValue(ValueAtScreenPoint(e.position, offset_)); }

void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  // Reset on each press, or a click on the track would reuse the offset of an earlier handle grab.
  offset_ = Vector2(0.0f);
  const RectTransform* h = handleRect.get();
  Vector2 local;
  if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, local)) {
    offset_ = local;  // grabbing the handle does not make it jump
  } else {
    // A press outside the handle moves the value at once, without waiting for a drag.
    UpdateDrag(e);
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (MayDrag(e)) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& e) {
  if (!isActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  // A tenth of the range, so limits 0 and 50 step by 5.
  float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
  int a = axis();
  bool rev = reversed();
  switch (e.moveDir) {
    case MoveDirection::Left:
      // The value steps only along the slider's own axis and only when no neighbour lies that way;
      // otherwise the move goes on to navigation.
      if (a == 0 && !FindSelectableOnLeft())
        SetValue(rev ? value_ + step : value_ - step);
      else
        Selectable::OnMove(e);
      break;
    case MoveDirection::Right:
      if (a == 0 && !FindSelectableOnRight())
        SetValue(rev ? value_ - step : value_ + step);
      else
        Selectable::OnMove(e);
      break;
    case MoveDirection::Up:
      if (a == 1 && !FindSelectableOnUp())
        SetValue(rev ? value_ - step : value_ + step);
      else
        Selectable::OnMove(e);
      break;
    case MoveDirection::Down:
      if (a == 1 && !FindSelectableOnDown())
        SetValue(rev ? value_ + step : value_ - step);
      else
        Selectable::OnMove(e);
      break;
    case MoveDirection::None:
      break;
  }
}

Selectable* Slider::FindSelectableOnLeft() const {
  // Automatic navigation gives up the slider's own axis, so OnMove finds no neighbour there and
  // changes the value. Other modes can still lead away along that axis.
  if (navigation.mode == NavigationMode::Automatic && axis() == 0) return nullptr;
  return Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
  if (navigation.mode == NavigationMode::Automatic && axis() == 0) return nullptr;
  return Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
  // The same rule for a vertical slider: up and down change the value, while left and right still
  // navigate.
  if (navigation.mode == NavigationMode::Automatic && axis() == 1) return nullptr;
  return Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
  if (navigation.mode == NavigationMode::Automatic && axis() == 1) return nullptr;
  return Selectable::FindSelectableOnDown();
}

}  // namespace engine
