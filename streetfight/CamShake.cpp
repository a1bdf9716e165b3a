/*
 * Plays a shake as a routine that samples three offset curves each frame and writes them as local
 * position, so it adds to the movement of a parent.
 */
#include "streetfight/CamShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

using namespace engine;

REGISTER_COMPONENT(CamShake)

void CamShake::Shake(float intensity) { StartRoutine(ShakeRoutine(intensity)); }

Routine CamShake::ShakeRoutine(float intensity) {
  auto sign = [] { return Random::Range(0, 2) == 0 ? -1.0f : 1.0f; };
  float rx = sign(), ry = sign(), rz = sign();
  float scale = intensity * multiplier;
  float t = 0.0f;
  while (t < time) {
    Vector3 offset(camShakeX.Evaluate(t) * scale, camShakeY.Evaluate(t) * scale, camShakeZ.Evaluate(t) * scale);
    if (randomize) offset *= Vector3(rx, ry, rz);
    transform()->SetLocalPosition(offset);
    co_await Wait::NextFrame();
    // With time = 0.5 the parameter grows at twice the clock's rate and reaches 0.5 after 0.25 s.
    t += Time::deltaTime / time;
  }
  transform()->SetLocalPosition(Vec3::zero);
}
