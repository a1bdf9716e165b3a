#pragma once
/// Drops an item when its unit or prop dies (receiver of the "Death" message).
#include "engine/core/GameObject.h"

class SpawnItemOnDestroy : public engine::Behaviour {
  COMPONENT(SpawnItemOnDestroy, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> itemToSpawn;       ///< item template
  engine::Vector3 SpawnOffset{0.0f, 1.5f, 0.0f};     ///< m from the unit's position
  float spawnUpForce = 5.0f;                         ///< m/s, upward launch of the item
  FIELDS(itemToSpawn, SpawnOffset, spawnUpForce)

  void Death();
  OPERATIONS(Death)

private:
  engine::Routine Launch(engine::Ref<engine::GameObject> item);
};
