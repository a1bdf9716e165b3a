#pragma once
/// Added to the box of a beaten area: the player walking into it starts the next wave.
#include "engine/core/GameObject.h"
#include "streetfight/EnemyWaveSystem.h"



class AreaColliderTrigger : public engine::Behaviour {
  COMPONENT(AreaColliderTrigger, engine::Behaviour)
public:
  engine::Ref<::EnemyWaveSystem> EnemyWaveSystem;  ///< the wave system that added this trigger
  FIELDS(EnemyWaveSystem)

  void OnTriggerEnter(engine::Collider* other) override;
};
