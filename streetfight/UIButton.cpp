/*
 * Turns pointer events on a screen button into named input events; nothing is sent while the hub
 * or the action name is empty, and Update repeats the hub search until one is found.
 */
#include "streetfight/UIButton.h"

#include "engine/core/World.h"

using namespace engine;

REGISTER_COMPONENT(UIButton)

void UIButton::Update() {
  // Presses before the hub is found are dropped.
  if (!inputmanager) inputmanager = World::FindObjectOfType<InputManager>();
}

void UIButton::OnPointerDown(PointerEventData&) {
  if (inputmanager && !actionDown.empty()) inputmanager->OnTouchScreenInputEvent(actionDown, BUTTONSTATE::PRESS);
}

void UIButton::OnPointerUp(PointerEventData&) {
  if (inputmanager && !actionUp.empty()) inputmanager->OnTouchScreenInputEvent(actionUp, BUTTONSTATE::RELEASE);
}
