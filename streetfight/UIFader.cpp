/*
 * Fades the overlay in a routine that sets its opacity once a frame; both directions share it with
 * the end values swapped.
 */
#include "streetfight/UIFader.h"

#include "engine/core/Time.h"

using namespace engine;

REGISTER_COMPONENT(UIFader)

void UIFader::Fade(FADE fadeDir, float fadeDuration, float StartDelay) {
  if (!img) return;
  if (fadeDir == FADE::FadeOut)
    StartRoutine(FadeRoutine(0.0f, 1.0f, fadeDuration, StartDelay, true));
  else
    StartRoutine(FadeRoutine(1.0f, 0.0f, fadeDuration, StartDelay, false));
}

void UIFader::Show(float alpha, bool on) {
  Image* image = img.get();
  if (!image) return;
  image->color.a = alpha;
  image->SetEnabled(on);
}

Routine UIFader::FadeRoutine(float from, float to, float duration, float delay, bool showAtEnd) {
  co_await Wait::Seconds(delay);
  Show(from, true);
  float t = 0.0f;
  while (t < 1.0f) {
    Show(Mathf::Lerp(from, to, t), true);
    // A 0.5 s fade at 0.1 s a frame adds 0.2 each time; a duration of 0 finishes after one step.
    t += duration > 0.0f ? Time::deltaTime / duration : 1.0f;
    co_await Wait::NextFrame();
  }
  // The loop stops before drawing t = 1, so the exact end value is set here.
  Show(to, showAtEnd);
}
