/*
 * Shows a bound character's state on screen. Init attaches the death and damage listeners and sets
 * the bars at once; after that each UpdateHUD call moves the bars, the overlay and the message one
 * step. The listeners do little themselves: a hit sets a flag and a death starts a message, and
 * the next update draws the result. Messages share one label and one timer, which serves fade-in
 * and fade-out in turn.
 */
#include "character/tHUDController.h"

#include <cmath>
#include <cstdio>

#include "character/tThirdPersonMotor.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tHUDController)

namespace Tarnell::tCharacterController {

using namespace engine;

namespace {
/// Moves a bar's number towards its target; within a hundredth it arrives (a lerp alone stops
/// an ulp short and the bar would go on "changing" for ever).
float Glide(float from, float to, float t) {
  float v = Mathf::Lerp(from, to, t);
  // A bar at 99.995 heading for 100 is 0.005 away, so it lands on 100 exactly.
  return std::fabs(to - v) < 0.01f ? to : v;
}
}  // namespace

tHUDController* tHUDController::instance() { return instance_.get(); }

void tHUDController::OnEnable() {
  // The first display enabled keeps the place; later ones do not replace it while it exists.
  if (!instance_) instance_ = this;
}

void tHUDController::Start() {
  PrepareFadeText();
  if (debugPanel && !debugText) debugText = debugPanel->GetComponentInChildren<Text>(true);
}

void tHUDController::OnDestroy() { Unbind(); }

void tHUDController::PrepareFadeText() {
  if (!fadeText) {
    Debug::Log("Please assign a Text object on the field Fade Text");
    return;
  }
  fadeText->verticalOverflow = VerticalWrapMode::Overflow;
  // The label's own colour is saved before the label is made invisible, because fading in needs it
  // as the target.
  startColor = fadeText->color;
  endColor.a = 0;
  fadeText->color = endColor;
}

void tHUDController::Unbind() {
  // The controller may already be gone, in which case there are no listeners left to remove.
  if (tThirdPersonMotor* c = bound_.get()) {
    c->onDead().RemoveListener(deadListener_);
    c->onReceiveDamage().RemoveListener(damageListener_);
  }
  bound_ = nullptr;
}

void tHUDController::Init(tThirdPersonMotor* controller) {
  // A null controller leaves the existing binding as it was.
  if (!controller) return;
  // Bound once: a second Init (a new player, the same one again) replaces the listeners.
  Unbind();
  bound_ = controller;
  deadListener_ = controller->onDead().AddListener(this, &tHUDController::OnDead);
  damageListener_ = controller->onReceiveDamage().AddListener(this, &tHUDController::EnableDamageSprite);
  if (damageImage) damageImage->color = Color(0, 0, 0, 0);
  auto bind = [](Slider* bar, float max, float value) {
    if (!bar) return;
    // No gliding here: a newly bound character's bars start at their real values instead of
    // sliding over from the previous ones.
    if (bar->maxValue() != max) {
      bar->SetMaxValue(max);
      bar->onValueChanged.Invoke(bar->value());
    }
    bar->SetValue(value);
  };
  bind(healthSlider.get(), float(controller->MaxHealth()), controller->currentHealth());
  bind(staminaSlider.get(), controller->maxStamina(), controller->currentStamina);
}

void tHUDController::UpdateHUD(tThirdPersonMotor* controller) {
  if (!controller) return;
  UpdateDebugWindow(*controller);
  UpdateBars(*controller);
  if (displayControls) displayControls->SetEnabled(false);
  ShowDamageSprite();
  FadeMessage();
}

void tHUDController::UpdateDebugWindow(const tThirdPersonMotor& c) {
  if (!debugPanel) return;
  if (!c.debugWindow) {
    if (debugPanel->activeSelf()) debugPanel->SetActive(false);
    return;
  }
  if (!debugPanel->activeSelf()) debugPanel->SetActive(true);
  if (!debugText) return;
  const std::string& line = c.DebugInfo("");
  // The label is written only when the line differs, so an unchanged state leaves it untouched.
  if (debugText->text != line) debugText->text = line;
}

void tHUDController::UpdateBars(const tThirdPersonMotor& c) {
  float t = Time::fixedDeltaTime;
  auto follow = [t](Slider* bar, float max, float maxSmooth, float value, float valueSmooth) {
    if (!bar) return;
    if (bar->maxValue() != max) {
      // The rate times the time step is the share of the remaining gap covered per update. At rate
      // 10 and a step of 0.02 s that is a fifth, so a maximum going from 100 to 150 first becomes
      // 110.
      bar->SetMaxValue(Glide(bar->maxValue(), max, maxSmooth * t));
      bar->onValueChanged.Invoke(bar->value());
    }
    bar->SetValue(Glide(bar->value(), value, valueSmooth * t));
  };
  follow(healthSlider.get(), float(c.MaxHealth()), healthSliderMaxValueSmooth, c.currentHealth(),
         healthSliderValueSmooth);
  follow(staminaSlider.get(), c.maxStamina(), staminaSliderMaxValueSmooth, c.currentStamina,
         staminaSliderValueSmooth);
}

void tHUDController::ShowDamageSprite() {
  if (!damageImage) return;
  if (damaged) {
    // The flag is consumed here, so a hit shows the full flash colour for one update and fades
    // from the next. Several hits between two updates give a single flash.
    damaged = false;
    damageImage->color = flashColour;
  } else {
    damageImage->color = Color::Lerp(damageImage->color, Color::Clear(), flashSpeed * Time::deltaTime);
  }
}

void tHUDController::EnableDamageSprite(const tDamage&) {
  if (damageImage) damageImage->SetEnabled(true);
  damaged = true;
}

void tHUDController::OnDead(GameObject*) { ShowText("You are Dead!"); }

void tHUDController::ShowText(const std::string& message) { ShowText(message, 2, 0.5f); }

void tHUDController::ShowText(const std::string& message, float textTime, float fadeTime) {
  if (!fadeText) return;
  // Text is added only during the fade-in; a message that is fully visible or fading out is
  // replaced.
  if (fade) fadeText->text += "\n" + message;
  else fadeText->text = message;
  textDuration = textTime;
  fadeDuration = fadeTime;
  durationTimer = 0;
  timer = 0;
  fade = true;
  // Cancels the hold or fade-out of the previous message, so the new one goes through its whole
  // cycle.
  shown_ = false;
}

void tHUDController::FadeMessage() {
  if (!fadeText) return;
  float dt = Time::deltaTime;
  // A fade of no length is a cut.
  float step = fadeDuration > 0 ? dt / fadeDuration : 1.0f;
  if (fade) {
    // Drawn before the timer advances: with a step of 0.25 the label shows 0, 0.25, 0.5, 0.75 and
    // then 1, and that fifth call ends the fade-in.
    fadeText->color = Color::Lerp(endColor, startColor, timer);
    // Fully in once the fade has run: a label whose own colour is not fully opaque still ends
    // its fade (its alpha never reaches 1).
    if (timer >= 1.0f) {
      fade = false;
      // The fade-out below counts with the same timer, so it has to start from 0 again.
      timer = 0;
      shown_ = true;
    } else {
      timer += step;
    }
    return;
  }
  if (!shown_) return;
  durationTimer += dt;
  if (durationTimer < textDuration) return;
  fadeText->color = Color::Lerp(startColor, endColor, timer);
  // shown_ is cleared only after a call has drawn the end colour with the timer at 1, so the text
  // does not stay faintly visible.
  if (timer < 1.0f) timer += step;
  else shown_ = false;
}

}  // namespace Tarnell::tCharacterController
