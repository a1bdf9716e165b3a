#pragma once
/// A thrown object: flies along world X at `speed` and hits the first enemy it passes through.
#include "engine/core/GameObject.h"
#include "streetfight/DIRECTION.h"
#include "streetfight/DamageObject.h"

class Projectile : public engine::Behaviour {
  COMPONENT(Projectile, engine::Behaviour)
public:
  float speed = 10.0f;  ///< m/s
  DIRECTION direction = DIRECTION::Left;
  bool destroyOnHit = false;
  engine::Ref<engine::GameObject> EffectOnSpawn;  ///< created at the start position
  DamageObject damage;
  FIELDS(speed, direction, destroyOnHit, EffectOnSpawn, damage)
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};
