#pragma once
/// An on-screen look pad: a finger dragged across the object's rectangle writes its movement of
/// the frame to two virtual axes ("Mouse X", "Mouse Y" by default), as a mouse's movement reads,
/// and zero on frames it does not move. Buttons drawn above the pad take their own presses, so
/// the pad is "anywhere that is not a button". Only the finger that pressed the pad looks; other
/// fingers landing on it are ignored until it lifts. A quick sideways flick (a swipe) also
/// presses a virtual button for one frame when it lifts: `swipeLeftButton` or `swipeRightButton`.
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class TouchLookPad : public Behaviour,
                     public IPointerDownHandler,
                     public IInitializePotentialDragHandler,
                     public IDragHandler,
                     public IPointerUpHandler {
  COMPONENT(TouchLookPad, Behaviour)
public:
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  /// Axis units per canvas unit dragged; 0.1 reads like the mouse (0.1 per pixel) on the
  /// reference screen, and the same drag on any screen size turns the view the same.
  float sensitivity = 0.1f;
  bool invertY = false;  ///< dragging up looks down
  std::string swipeLeftButton;   ///< pressed for a frame by a swipe to the left; "" none
  std::string swipeRightButton;  ///< pressed for a frame by a swipe to the right; "" none
  float swipeDistance = 140;     ///< canvas units a swipe covers sideways at least [Limit: > 0]
  float swipeTime = 0.35f;       ///< s a swipe takes at most (real time)
  FIELDS(horizontalAxis, verticalAxis, sensitivity, invertY, swipeLeftButton, swipeRightButton, swipeDistance,
         swipeTime)

  bool held() const { return finger_ != kNoFinger; }
  /// The movement written this frame, axis units.
  Vector2 value() const { return value_; }

  void OnDisable() override;
  /// Zeroes the axes for the next frame; a drag in it sets them again.
  void Update() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

private:
  static constexpr int kNoFinger = -1000;
  void Write(Vector2 v);

  int finger_ = kNoFinger;
  Vector2 value_{0.0f};
  Vector2 pressedAt_{0.0f};    // local point where the finger landed
  float pressedTime_ = 0.0f;   // real time it landed
  const std::string* swiped_ = nullptr;  // the swipe button to let go of next update
};

}  // namespace engine
