#pragma once
/// The full-screen overlay of the street-fight menus: fades the whole screen to opaque (out)
/// or back to clear (in).
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"

class UIFader : public engine::Behaviour {
  COMPONENT(UIFader, engine::Behaviour)
public:
  enum class FADE : int32_t { FadeIn = 0, FadeOut = 1 };
  engine::Ref<engine::Image> img;  ///< the overlay; its own colour, opacity set by the fade
  FIELDS(img)

  /// FadeOut: opacity 0 -> 1, the overlay stays shown; FadeIn: 1 -> 0, then the overlay is
  /// hidden. Waits `StartDelay` s of game time first. A new fade does not stop a running one.
  void Fade(FADE fadeDir, float fadeDuration, float StartDelay);

private:
  engine::Routine FadeRoutine(float from, float to, float duration, float delay, bool showAtEnd);
  void Show(float alpha, bool on);
};
ENUM_NAMES(UIFader::FADE, FadeIn, FadeOut)
