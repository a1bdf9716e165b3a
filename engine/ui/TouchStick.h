#pragma once
/// An on-screen movement stick that writes two virtual axes ("Horizontal", "Vertical" by
/// default), -1..1 each, the push as a vector no longer than 1.
///
/// The object's own rectangle is where a thumb may land. A fixed stick measures the push from
/// the ring's centre; a floating one first moves the ring to where the thumb lands (so the
/// landing point is no push; near the area's edge the ring stays whole inside it and the thumb
/// starts with a push), drags it along when the thumb goes past its rim (followPastRim), and
/// puts it back when the thumb lifts. Only the finger that pressed steers; other fingers landing on the area are
/// ignored until it lifts. Releasing, or the stick being switched off, zeroes both axes at once.
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/FloatingRing.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class TouchStick : public Behaviour,
                   public IPointerDownHandler,
                   public IInitializePotentialDragHandler,
                   public IDragHandler,
                   public IPointerUpHandler {
  COMPONENT(TouchStick, Behaviour)
public:
  Ref<RectTransform> background;  ///< the ring; its centre is the stick's centre (none: this object)
  Ref<RectTransform> handle;      ///< the knob, a child of the ring, centred on it at rest
  float radius = 120.0f;          ///< canvas units: a push this far (or farther) is a full axis
  bool floating = false;          ///< the ring comes to where the thumb lands
  bool followPastRim = false;     ///< floating: a thumb past the rim drags the ring along
  float restZone = 1.0f;          ///< canvas units of push per axis that count as none
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  FIELDS(background, handle, radius, floating, followPastRim, restZone, horizontalAxis, verticalAxis)

  /// The push as last written to the axes.
  Vector2 value() const { return value_; }
  bool held() const { return finger_ != kNoFinger; }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

private:
  static constexpr int kNoFinger = -1000;
  RectTransform* Ring();
  void Steer(Vector2 screenPoint);
  void Release();
  void Write(Vector2 v);

  int finger_ = kNoFinger;
  Vector2 value_{0.0f};
  FloatingRing ring_;  // a floating press moves the ring; it returns on release
};

}  // namespace engine
