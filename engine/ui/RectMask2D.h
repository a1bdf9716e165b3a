#pragma once
/// Clips everything beneath it to its rectangle (the screen rectangle around its corners):
/// graphics outside are not drawn and take no pointer raycasts there.
#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

class RectMask2D : public Behaviour {
  COMPONENT(RectMask2D, Behaviour)
public:
  void OnEnable() override;
  void OnDisable() override;

private:
  Ref<RectTransform> rect_;
};

}  // namespace engine
