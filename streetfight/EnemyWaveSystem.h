#pragma once
/// The waves of a street-fight level: keeps every enemy inactive until its wave begins, counts
/// the wave down as its enemies die, opens the way into the next area, and reports the level
/// as completed after the last wave.
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "streetfight/EnemyWave.h"

class EnemyWaveSystem : public engine::Behaviour {
  COMPONENT(EnemyWaveSystem, engine::Behaviour)
public:
  int MaxAttackers = 3;                  ///< enemies that may engage the player at once [Limit: >= 0]
  std::vector<EnemyWave> EnemyWaves;     ///< the waves in play order
  int currentWave = 0;                   ///< wave being fought; the number of waves once all are beaten
  bool activateSlowMotionOnLastHit = false;
  float effectDuration = 1.5f;           ///< s of real time of the final slow motion
  FIELDS(MaxAttackers, EnemyWaves, currentWave, activateSlowMotionOnLastHit, effectDuration)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  /// Activates the current wave's enemies and hands out tactics 0.1 s later.
  void StartNewWave();
  /// Opens the beaten area's box, closes the current one and bounds the camera by it.
  void UpdateAreaColliders();
  /// Listener of EnemyActions::OnUnitDestroy.
  void onUnitDestroy(engine::GameObject* unit);
  bool AllWavesCompleted() const;
  void SetEnemyTactics();
  /// Drops empty entries and deactivates every enemy of every wave.
  void DisableAllEnemies();
  engine::Routine LevelComplete();
  OPERATIONS(StartNewWave, UpdateAreaColliders, SetEnemyTactics, DisableAllEnemies)

private:
  /// The current wave is beaten: on to the next area, or the level is complete.
  void WaveBeaten();
  engine::ListenerId listener_{};
};
