/*
 * Starts the next wave when a collider tagged "Player" enters, then destroys its whole game
 * object, not just this component.
 */
#include "streetfight/AreaColliderTrigger.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "streetfight/EnemyWaveSystem.h"

REGISTER_COMPONENT(AreaColliderTrigger)

void AreaColliderTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  if (EnemyWaveSystem) EnemyWaveSystem->StartNewWave();
  engine::Destroy(gameObject());
}
