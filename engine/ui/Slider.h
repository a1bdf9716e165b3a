#pragma once
/// A value between minValue and maxValue shown by a fill rectangle and a handle, set by dragging
/// (or pressing) along its direction and by navigation moves along its axis. Every change of
/// the value invokes onValueChanged with the new value (SetValueWithoutNotify does not).
#include "engine/core/Reflect.h"
#include "engine/core/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
ENUM_NAMES(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  COMPONENT(Slider, Selectable)
public:
  Ref<RectTransform> fillRect;    ///< stretched from the start to the value (or filled, when an Image of type Filled)
  Ref<RectTransform> handleRect;  ///< placed at the value
  SliderDirection direction = SliderDirection::LeftToRight;
  EventList<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  /// Each keeps the value within the range (and whole), notifying when it changes.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  /// Clamps to the range (rounds when wholeNumbers); invokes onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// 0..1 along the range.
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  /// The value a pointer at a screen point (pixels, origin bottom left) sets, less where on the
  /// handle it grabbed (local units); the current value when there is no fill or handle area.
  float ValueAtScreenPoint(Vector2 screenPoint, Vector2 grabOffset = Vector2(0.0f)) const;

  void VisitFields(FieldVisitor& v) override;

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;
  void OnLayout(bool groupsAllowInteraction) override;
  /// Automatic navigation along the slider's own axis changes the value instead of moving on.
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;

private:
  bool MayDrag(const PointerEventData& e) const;
  void UpdateDrag(const PointerEventData& e);
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  int axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
  const RectTransform* ClickArea() const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Vector2 offset_{0.0f};  // where on the handle the press began
};

}  // namespace engine
