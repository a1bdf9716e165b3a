/*
 * Update runs a blink as a countdown of t from 1 to 0 and starts another while HandActive is set.
 * Deactivating only prevents new blinks; one in progress fades to its end.
 */
#include "streetfight/HandPointer.h"

#include "engine/core/Time.h"
#include "streetfight/GlobalAudioPlayer.h"

using namespace engine;

REGISTER_COMPONENT(HandPointer)

void HandPointer::Awake() {
  if (!sprite) sprite = GetComponent<Image>();
  Show(false);
}

void HandPointer::ActivateHandPointer() {
  HandActive = true;
  startTime = Time::time + delayBeforeStart;
}

void HandPointer::DeActivateHandPointer() { HandActive = false; }

void HandPointer::Update() {
  float now = Time::time;
  if (t > 0.0f && now > startTime) {
    Show(true);
    // At speed 0.8 a blink takes 1.25 s; t = 0.25 samples the curve at 0.75.
    t -= Time::deltaTime * speed;
    if (sprite) sprite->color = Color(1, 1, 1, alphaCurve.Evaluate(1.0f - t));
  } else {
    Show(false);
  }
  if (HandActive && t <= 0.0f && now > startTime) {
    t = 1.0f;
    if (!sfx.empty()) GlobalAudioPlayer::PlaySFX(sfx);
  }
}

void HandPointer::Show(bool on) {
  if (sprite && sprite->enabled() != on) sprite->SetEnabled(on);
}
