#pragma once
/// An on-screen action button: pointer down sends `actionDown` with PRESS, pointer up sends
/// `actionUp` with RELEASE, to the scene's input hub.
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "streetfight/InputManager.h"

class UIButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  COMPONENT(UIButton, engine::Behaviour)
public:
  std::string actionDown;  ///< sent with PRESS; "" sends nothing
  std::string actionUp;    ///< sent with RELEASE; "" sends nothing
  engine::Ref<InputManager> inputmanager;  ///< found in the scene when empty
  FIELDS(actionDown, actionUp, inputmanager)

  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
};
