#pragma once
/// A street-fight menu button: keyboard/pad navigation over the action event ("Up", "Down",
/// "Left", "Right" move the selection), a sound when selected and one when pressed.
#include <string>

#include "engine/core/EventList.h"
#include "engine/ui/EventInterfaces.h"
#include "streetfight/BUTTONSTATE.h"
#include "streetfight/UISceneLoader.h"

class UIButtonEvents : public UISceneLoader,
                       public engine::ISelectHandler,
                       public engine::ISubmitHandler,
                       public engine::IPointerDownHandler {
  COMPONENT(UIButtonEvents, UISceneLoader)
public:
  bool selectOnStart = false;     ///< selected when its menu opens
  std::string SFXOnButtonPress;   ///< "" = silent
  std::string SFXOnButtonSelect;  ///< "" = silent
  float menuOpenTime = 0.0f;      ///< s, game time when the button was enabled
  FIELDS(selectOnStart, SFXOnButtonPress, SFXOnButtonSelect, menuOpenTime)

  void OnEnable() override;
  void OnDisable() override;
  void OnInputEvent(const std::string& action, BUTTONSTATE state);
  /// The button selected as its menu opens stays silent.
  void OnSelect(engine::BaseEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;

private:
  engine::Routine SelectNextFrame(engine::Ref<engine::GameObject> next);
  engine::ListenerId listener_{};
};
