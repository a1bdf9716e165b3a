#pragma once
/// One area of a street-fight level: its enemies and the box that closes it on the right.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

struct EnemyWave {
  std::string WaveName = "Wave";                    ///< label for authoring only
  engine::Ref<engine::BoxCollider> AreaCollider;    ///< activated when the wave becomes the current one
  std::vector<engine::Ref<engine::GameObject>> EnemyList;  ///< entries are removed as the enemies die
  RECORD_FIELDS(WaveName, AreaCollider, EnemyList)

  /// True when every enemy of the wave is gone.
  bool waveComplete() const { return EnemyList.empty(); }
  /// Removes `enemy` when the list holds it.
  void RemoveEnemyFromWave(engine::GameObject* enemy);
};
