#pragma once
/// An on-screen button that holds a virtual button ("X", "RB" ...) while a finger is on it:
/// down when the first finger presses, up when the last one lifts (wherever it lifted). It may
/// also hold a virtual axis at `axisValue` (a trigger read as an axis, such as "RT"). Switching
/// it off releases it. While held the button shrinks a little under the thumb.
#include <string>

#include "engine/ui/EventInterfaces.h"

namespace engine {

class TouchButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  COMPONENT(TouchButton, Behaviour)
public:
  std::string buttonName;  ///< the virtual button; "" holds none
  std::string axisName;    ///< a virtual axis held at axisValue while pressed; "" none
  float axisValue = 1.0f;
  float pressedScale = 0.92f;  ///< the object's scale while held, times its scale at rest
  FIELDS(buttonName, axisName, axisValue, pressedScale)

  bool held() const { return fingers_ > 0; }

  void OnDisable() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

private:
  void Release();
  int fingers_ = 0;
  Vector3 restScale_{1.0f};
};

}  // namespace engine
