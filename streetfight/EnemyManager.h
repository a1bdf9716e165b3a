#pragma once
/// The registry of street-fight enemies: hands out tactics so that only `MaxAttackers` of
/// them engage the player at once, makes a hit enemy the engaging one, and stops them all when
/// the player dies.
#include <vector>

#include "engine/core/Object.h"
#include "streetfight/ENEMYTACTIC.h"

class EnemyAI;

class EnemyManager {
public:
  /// Every registered enemy, in registration order.
  static inline std::vector<engine::Ref<EnemyAI>> enemyList;
  /// Those of `enemyList` that exist and are active (recomputed by getActiveEnemies).
  static inline std::vector<engine::Ref<EnemyAI>> activeEnemies;
  static inline std::vector<engine::Ref<EnemyAI>> enemiesAttackingPlayer;

  /// Appends an enemy (dropping entries that no longer exist first); returns its index.
  static int Register(EnemyAI* enemy);
  static const std::vector<engine::Ref<EnemyAI>>& getActiveEnemies();
  /// The first MaxEnemyAttacking() active enemies engage; the others keep medium distance.
  static void SetEnemyTactics();
  static void ForceEnemyTactic(ENEMYTACTIC tactic);
  static void DisableAllEnemyAIs();
  static void PlayerHasDied();
  /// `enemy` engages; every other active enemy keeps medium distance.
  static void setAgressive(EnemyAI* enemy);
  static void RemoveEnemyFromList(EnemyAI* enemy);
  /// Empties every list (new runs, tests).
  static void Clear();

private:
  static int MaxEnemyAttacking();
};
