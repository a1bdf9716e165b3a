/*
 * Keeps one static list of enemies and turns it into tactics. Each operation that needs the
 * living, active ones first rebuilds activeEnemies from enemyList, and list order then decides who
 * engages, so earlier registrations take precedence. Both lists are static and therefore shared by
 * all callers.
 */
#include "streetfight/EnemyManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/EnemyWaveSystem.h"

using namespace engine;

int EnemyManager::Register(EnemyAI* enemy) {
  std::erase_if(enemyList, [](const Ref<EnemyAI>& e) { return !e; });
  enemyList.push_back(enemy);
  // The index holds only until the next erase, since removing an earlier entry shifts the later
  // ones down.
  return int(enemyList.size()) - 1;
}

// Returns a reference to the shared list, whose contents change with the next call.
const std::vector<Ref<EnemyAI>>& EnemyManager::getActiveEnemies() {
  activeEnemies.clear();
  for (const Ref<EnemyAI>& e : enemyList)
    if (e && e->gameObject()->activeInHierarchy()) activeEnemies.push_back(e);
  return activeEnemies;
}

void EnemyManager::SetEnemyTactics() {
  getActiveEnemies();
  int maxAttacking = MaxEnemyAttacking();
  for (size_t i = 0; i < activeEnemies.size(); ++i)
    activeEnemies[i]->SetEnemyTactic(int(i) < maxAttacking ? ENEMYTACTIC::ENGAGE : ENEMYTACTIC::KEEPMEDIUMDISTANCE);
}

void EnemyManager::ForceEnemyTactic(ENEMYTACTIC tactic) {
  getActiveEnemies();
  for (const Ref<EnemyAI>& e : activeEnemies) e->SetEnemyTactic(tactic);
}

void EnemyManager::DisableAllEnemyAIs() {
  getActiveEnemies();
  for (const Ref<EnemyAI>& e : activeEnemies) e->enableAI = false;
}

void EnemyManager::PlayerHasDied() {
  // Must precede the clear: the enemies to stop are gathered from enemyList, and an emptied list
  // would stop nobody.
  DisableAllEnemyAIs();
  enemyList.clear();
}

void EnemyManager::setAgressive(EnemyAI* enemy) {
  enemy->SetEnemyTactic(ENEMYTACTIC::ENGAGE);
  for (const Ref<EnemyAI>& e : activeEnemies)
    if (e && e.get() != enemy) e->SetEnemyTactic(ENEMYTACTIC::KEEPMEDIUMDISTANCE);
}

void EnemyManager::RemoveEnemyFromList(EnemyAI* enemy) {
  std::erase_if(enemyList, [enemy](const Ref<EnemyAI>& e) { return e.get() == enemy; });
  // Frees the slot at once: with A, B, C, D active and a limit of 3, removing A lets D engage.
  SetEnemyTactics();
}

void EnemyManager::Clear() {
  enemyList.clear();
  activeEnemies.clear();
  enemiesAttackingPlayer.clear();
}

int EnemyManager::MaxEnemyAttacking() {
  if (auto* waves = World::FindObjectOfType<EnemyWaveSystem>()) return waves->MaxAttackers;
  return 3;
}
