/*
 * Shrinks and clicks a button at pointer down, then restores it through Release on pointer up,
 * exit or disable.
 */
#include "shell/ButtonFeedback.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

using namespace engine;

REGISTER_COMPONENT(ButtonFeedback)

void ButtonFeedback::Awake() {
  // Presses scale from this recorded size, so repeated ones never add up.
  restScale_ = transform()->localScale();
  if (!clickSound) return;
  AudioSource* s = gameObject()->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->ignoreListenerPause = true;
  s->spatialBlend = 0.0f;
  source_ = s;
}

// A button switched off while held would otherwise come back still shrunken.
void ButtonFeedback::OnDisable() { Release(); }

void ButtonFeedback::OnPointerDown(PointerEventData&) {
  if (auto* sel = GetComponent<Selectable>(); sel && !sel->IsInteractable()) return;  // a locked level stays put
  pressed_ = true;
  transform()->SetLocalScale(restScale_ * pressedScale);
  if (AudioSource* s = source_.get(); s && clickSound) s->PlayOneShot(clickSound, volume);
}

void ButtonFeedback::OnPointerUp(PointerEventData&) { Release(); }
void ButtonFeedback::OnPointerExit(PointerEventData&) { Release(); }

void ButtonFeedback::Release() {
  // Exit and up can both follow one press; only the first restores the scale.
  if (!pressed_) return;
  pressed_ = false;
  transform()->SetLocalScale(restScale_);
}
