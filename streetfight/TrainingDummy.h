#pragma once
/// A practice target: reacts to every hit with an animation, a sound, particles and a push away
/// from the attacker at the next physics step.
#include <string>
#include <vector>
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "streetfight/DamageObject.h"
#include "streetfight/IDamagable.h"

class TrainingDummy : public engine::Behaviour, public IDamagable<DamageObject> {
  COMPONENT(TrainingDummy, engine::Behaviour)
public:
  std::string HitSound;
  std::vector<engine::Ref<engine::ParticleSystem>> Particles;
  engine::Ref<engine::Animator> animator;  ///< found at first frame
  engine::Vector3 addForce{0.0f};          ///< pending push (m/s)
  FIELDS(HitSound, Particles, animator, addForce)
  void Start() override;
  void FixedUpdate() override;
  void Hit(DamageObject d) override;
};
