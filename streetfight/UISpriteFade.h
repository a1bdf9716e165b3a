#pragma once
/// Fades a history icon out after a pause and removes it.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class UISpriteFade : public engine::Behaviour {
  COMPONENT(UISpriteFade, engine::Behaviour)
public:
  float Delay = 0.5f;            ///< s before the fade starts
  float fadeTime = 2.0f;         ///< s of the fade [Limit: > 0]
  bool destroyAtFadeEnd = true;
  engine::Ref<engine::Image> image;
  FIELDS(Delay, fadeTime, destroyAtFadeEnd, image)

  void Start() override;

private:
  engine::Routine FadeTo0();
};
