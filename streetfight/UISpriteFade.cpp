/*
 * Waits, lowers the image's alpha to 0 and releases the object. The first fade begins in Start and
 * later ones in OnEnable.
 */
#include "streetfight/UISpriteFade.h"

#include "engine/content/Pool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

REGISTER_COMPONENT(UISpriteFade)

void UISpriteFade::Start() {
  started_ = true;
  StartRoutine(FadeTo0());
}

void UISpriteFade::OnEnable() {
  // The flag keeps the first activation from running two fades at once.
  if (started_) StartRoutine(FadeTo0());
}

Routine UISpriteFade::FadeTo0() {
  co_await Wait::Seconds(Delay);
  if (!image) image = GetComponent<Image>();
  float t = 1.0f;
  while (t > 0.0f) {
    if (image) image->color = Color(1, 1, 1, t);
    // With fadeTime 2 and 0.1 s frames, alpha drops by 0.05 a frame, about 20 frames in all.
    t -= Time::deltaTime / fadeTime;
    co_await Wait::NextFrame();
  }
  if (image) image->color = Color(1, 1, 1, 0);
  if (destroyAtFadeEnd) Pool::Release(gameObject());
}
