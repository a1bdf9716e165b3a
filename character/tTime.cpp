#include "character/tTime.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace Tarnell {

float tTime::deltaTime() {
  return useUnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
}

float tTime::fixedDeltaTime() {
  // A physics step covers fixedDeltaTime of game time whatever the scale (at scale 0 none run).
  return engine::Time::fixedDeltaTime;
}

float tTime::GetNormalizedTime(const engine::Animator* animator, int layer, int digits) {
  if (!animator || layer < 0 || layer >= animator->layerCount()) return 0;
  float t = animator->IsInTransition(layer) ? animator->GetNextAnimatorStateInfo(layer).normalizedTime
                                            : animator->GetCurrentAnimatorStateInfo(layer).normalizedTime;
  float scale = std::pow(10.0f, float(digits));
  return std::round(t * scale) / scale;
}

}  // namespace Tarnell
