/*
 * Answers a hit with animation, sound and particles at once, and leaves a push in addForce that
 * the next physics step spends as a velocity.
 */
#include "streetfight/TrainingDummy.h"

#include "engine/physics/Rigidbody.h"
#include "streetfight/GlobalAudioPlayer.h"

using namespace engine;

void TrainingDummy::Start() {
  if (!animator) animator = GetComponentInChildren<Animator>();
}

void TrainingDummy::Hit(DamageObject d) {
  if (animator) animator->SetTrigger("Hit");
  GlobalAudioPlayer::PlaySFXAtPosition(HitSound, transform()->position());
  // The push points away from the inflictor: one at x = 1 hitting a dummy at x = 3 gives s = -1
  // and a push towards +X.
  float s = d.inflictor && d.inflictor->transform()->position().x < transform()->position().x ? -1.0f : 1.0f;
  addForce = Vector3(-s * d.knockBackForce, 0.0f, 0.0f);
  for (auto& p : Particles)
    if (p) p->Play();
}

void TrainingDummy::FixedUpdate() {
  if (addForce == Vec3::zero) return;
  if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(addForce);
  addForce = Vec3::zero;
}

REGISTER_COMPONENT(TrainingDummy)
