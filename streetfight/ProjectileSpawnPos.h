#pragma once
/// Marks, under the weapon bone, where thrown projectiles start.
#include "engine/core/GameObject.h"

class ProjectileSpawnPos : public engine::Behaviour {
  COMPONENT(ProjectileSpawnPos, engine::Behaviour)
};
