#pragma once
/// A street-fight enemy's per-frame decision: classify the distance to the player and, by
/// tactic, walk to a keeping distance, attack when in range and the interval has passed, or
/// stand still. Registers itself with `EnemyManager` at its first frame.
#include <vector>

#include "streetfight/EnemyActions.h"
#include "streetfight/IDamagable.h"

class EnemyAI : public EnemyActions, public IDamagable<DamageObject> {
  COMPONENT(EnemyAI, EnemyActions)
public:
  bool enableAI = false;                                          ///< the AI decides
  std::vector<UNITSTATE> ActiveAIStates{UNITSTATE::IDLE, UNITSTATE::WALK};  ///< states in which it decides
  FIELDS(enableAI, ActiveAIStates)

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  void Hit(DamageObject d) override { EnemyActions::Hit(std::move(d)); }
  void SetEnemyTactic(ENEMYTACTIC tactic) { enemyTactic = tactic; }
  /// Receiver of the "Death" message.
  void Death();
  OPERATIONS(Death)

private:
  void Decide();
};
