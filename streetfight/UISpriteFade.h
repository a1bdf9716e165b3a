#pragma once
/// Fades a history icon out after a pause and removes it (a pooled icon is parked for reuse).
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
  void OnEnable() override;  ///< a reused icon fades again

private:
  bool started_ = false;
  engine::Routine FadeTo0();
};
