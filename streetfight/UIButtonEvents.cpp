/*
 * Moves the menu selection to a neighbouring button when a direction is pressed, and plays the
 * button's sounds. Enabled buttons listen to the same input event, so each one acts only while it
 * is the selected object. The move itself is left to a routine one frame later, and the selection
 * sound depends on the time noted on enable.
 */
#include "streetfight/UIButtonEvents.h"

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/InputManager.h"

using namespace engine;

REGISTER_COMPONENT(UIButtonEvents)

void UIButtonEvents::OnEnable() {
  // Noted before the selection below, so that OnSelect measures from this enable and not from an
  // earlier one.
  menuOpenTime = Time::time;
  listener_ = InputManager::onInputEvent.AddListener(
      [this](const std::string& action, BUTTONSTATE state) { OnInputEvent(action, state); });
  if (selectOnStart) EventSystem::current().SetSelectedGameObject(gameObject());
}

void UIButtonEvents::OnDisable() { InputManager::onInputEvent.RemoveListener(listener_); }

void UIButtonEvents::OnInputEvent(const std::string& action, BUTTONSTATE state) {
  if (state != BUTTONSTATE::PRESS || EventSystem::current().currentSelectedGameObject() != gameObject()) return;
  auto* self = GetComponent<Selectable>();
  if (!self) return;
  Selectable* next = action == "Up"      ? self->FindSelectableOnUp()
                     : action == "Down"  ? self->FindSelectableOnDown()
                     : action == "Left"  ? self->FindSelectableOnLeft()
                     : action == "Right" ? self->FindSelectableOnRight()
                                         : nullptr;
  // Moving at once could let the newly selected button hear the same press and pass the selection
  // on again.
  if (next) StartRoutine(SelectNextFrame(Ref<GameObject>(next->gameObject())));
}

Routine UIButtonEvents::SelectNextFrame(Ref<GameObject> next) {
  co_await Wait::NextFrame();
  if (next) EventSystem::current().SetSelectedGameObject(next.get());
}

void UIButtonEvents::OnSelect(BaseEventData&) {
  // Enabled at 5.0 s, a button selected at 5.05 s is silent and one selected at 5.3 s sounds.
  if (Time::time - menuOpenTime > 0.1f) GlobalAudioPlayer::PlaySFX(SFXOnButtonSelect);
}

void UIButtonEvents::OnSubmit(BaseEventData&) { GlobalAudioPlayer::PlaySFX(SFXOnButtonPress); }

void UIButtonEvents::OnPointerDown(PointerEventData&) { GlobalAudioPlayer::PlaySFX(SFXOnButtonPress); }
