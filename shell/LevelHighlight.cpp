/*
 * Copies the animation controller's enabled state to the ring every frame, and pulses the ring
 * while it shows.
 */
#include "shell/LevelHighlight.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

REGISTER_COMPONENT(LevelHighlight)

bool LevelHighlight::lit() const {
  const Animator* a = GetComponent<Animator>();
  return a && a->enabled();
}

void LevelHighlight::Update() {
  GameObject* r = ring.get();
  if (!r) return;
  bool on = lit();
  if (r->activeSelf() != on) r->SetActive(on);
  if (!on) return;
  // Swings between 0.96 and 1.04; a 1.2 s period peaks 0.3 s in.
  float s = 1.0f + 0.04f * std::sin(Time::realtimeSinceStartup * 6.2831853f / period);
  r->transform()->SetLocalScale(Vector3(s, s, 1.0f));
}
