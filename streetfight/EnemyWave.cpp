/*
 * Drops an enemy from its wave by pointer identity, erasing the first match; an absent one changes
 * nothing.
 */
#include "streetfight/EnemyWave.h"

#include <algorithm>

void EnemyWave::RemoveEnemyFromWave(engine::GameObject* enemy) {
  auto it = std::find_if(EnemyList.begin(), EnemyList.end(),
                         [enemy](const engine::Ref<engine::GameObject>& e) { return e.get() == enemy; });
  if (it != EnemyList.end()) EnemyList.erase(it);
}
