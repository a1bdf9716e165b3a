#pragma once
/// The street-fight input hub: touch controls and the key/pad source report here, and it
/// rebroadcasts through two global events (direction, action). "Defend" is also latched in
/// `defendKeyDown`, which the combat controller polls.
#include <string>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "streetfight/BUTTONSTATE.h"

class InputManager : public engine::Behaviour {
  COMPONENT(InputManager, engine::Behaviour)
public:
  INPUTTYPE inputType = INPUTTYPE::TOUCHSCREEN;
  float doubleTapSpeed = 0.3f;  ///< s, window of DetectDoubleTap
  float lastInputTime = 0.0f;   ///< s, time of the last action given to DetectDoubleTap
  std::string lastInputAction;
  float doubleTapTime = 0.0f;
  FIELDS(inputType, doubleTapSpeed, lastInputTime, lastInputAction, doubleTapTime)

  /// Direction stream: a unit vector or zero, and whether a double tap is active.
  static inline engine::StaticEvent<engine::Vector2, bool> onDirectionInputEvent;
  /// Action stream: action name and its state.
  static inline engine::StaticEvent<const std::string&, BUTTONSTATE> onInputEvent;
  /// True between a "Defend" PRESS and the next "Defend" event of another state.
  static inline bool defendKeyDown = false;

  static void DirectionEvent(engine::Vector2 dir, bool doubleTapActive);
  void OnTouchScreenInputEvent(const std::string& action, BUTTONSTATE buttonState);
  /// The stick's direction, normalised; a second push to the same side within doubleTapSpeed
  /// reports a double tap (the fighter runs) until the stick leaves that side.
  void OnTouchScreenJoystickEvent(engine::Vector2 joystickDir);
  /// True when `action` repeats the last one within doubleTapSpeed; remembers it either way.
  bool DetectDoubleTap(const std::string& action);

private:
  int joystickSide_ = 0;  ///< -1 left, 0 centre or straight up/down, 1 right
  bool joystickDoubleTap_ = false;
};
