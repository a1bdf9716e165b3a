#pragma once
/// An AI character that fights: attack series (how many strikes, the pause before each series),
/// the permission to strike (only the enemy the player's target registry chose, and never while
/// the player's attack is running), the distances it keeps and its sideways strafing, blocking by
/// chance while circling or when hit, and the block step of the hits it takes.
///
/// Index:
///   - tCombatRandom       the enemy's own generator (series, blocks, strafe sides)
///   - fields              settings, then state
///   - tIControlAICombat   permission, series, block, distances
///   - frame               Start, Update, FindTarget, TakeDamage
///   - internals           strafe side, block chance, block step, animator feed
#include <cstdint>
#include <string>
#include <vector>

#include "character/tAnimatorParameter.h"
#include "character/tIMeleeFighter.h"
#include "opponents/skControlAI.h"
#include "opponents/tIControlAICombat.h"

class CustomEnemyManager;

namespace Tarnell::tCharacterController {
class tMeleeCombatInput;
}

namespace Tarnell::tCharacterController::AI {

/// A small seeded generator (splitmix64): every enemy draws its own numbers, so one enemy's
/// choices do not shift another's, and a test can replay them from a seed.
struct tCombatRandom {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  void Seed(uint64_t seed) { state = seed; }
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  float Value() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
  /// Uniform in [min, max).
  float Range(float min, float max) { return min + Value() * (max - min); }
  /// Uniform in [min, max], both ends reachable (min when max < min).
  int RangeInclusive(int min, int max) {
    if (max <= min) return min;
    return min + int(Next() % uint64_t(int64_t(max) - min + 1));
  }
};

class tControlAICombat : public com::skelmor::games::skControlAI,
                         public virtual tIControlAICombat,
                         public virtual tEventSystems::tIAttackListener {
  COMPONENT(tControlAICombat, com::skelmor::games::skControlAI)
public:
  // ---------------------------------------------------------------- settings
  float _minAttackTime = 0.5f, _maxAttackTime = 2;  ///< s before the next attack series
  int _minAttackCount = 1, _maxAttackCount = 3;     ///< strikes in a series, both ends included [Limit: >= 0]
  float _attackDistance = 1;                        ///< m: strikes when the target is this close
  float _combatBlockingChance = 50;                 ///< % chance to block while circling
  float _onDamageBlockingChance = 25;               ///< % chance to block when hit
  float _minStayBlockingTime = 4, _maxStayBlockingTime = 6;  ///< s a block is held
  float _minTimeToTryBlock = 4, _maxTimeToTryBlock = 6;      ///< s before the next block try
  /// Damage types no block takes (besides hits that ignore defence).
  std::vector<std::string> ignoreDefenseDamageTypes{"unarmed", "melee"};
  float _minDistanceOfTheTarget = 2;  ///< m; nearer, the enemy backs off
  float _combatDistance = 4;          ///< m, the combat range
  bool _strafeCombatMovement = true;  ///< circles sideways while it may not strike
  bool _alwaysStrafe = false;         ///< never picks the standing side
  float _minTimeToChangeStrafeSide = 1, _maxTimeToChangeStrafeSide = 4;  ///< s one strafe side lasts
  FIELDS(_minAttackTime, _maxAttackTime, _minAttackCount, _maxAttackCount, _attackDistance, _combatBlockingChance,
         _onDamageBlockingChance, _minStayBlockingTime, _maxStayBlockingTime, _minTimeToTryBlock, _maxTimeToTryBlock,
         ignoreDefenseDamageTypes, _minDistanceOfTheTarget, _combatDistance, _strafeCombatMovement, _alwaysStrafe,
         _minTimeToChangeStrafeSide, _maxTimeToChangeStrafeSide)

  // ---------------------------------------------------------------- state
  bool _isInCombat = false, _isAiming = false, _isBlocking = false;
  float _attackTime = 0;    ///< game time after which the next series may start
  float _blockingTime = 0;  ///< game time the running block ends
  float _tryBlockTime = 0;  ///< game time before which no block is tried
  float _timeToChangeStrafeSide = 0;  ///< s to the next strafe side choice
  tAnimatorParameter isBlockingHash, isAimingHash;
  tAnimatorParameter isStrafingHash;  ///< "IsStrafing": the side steps play while circling
  int strafeCombatSide_ = 1;  ///< -1 left, 0 stand, 1 right
  int attackCount_ = 0;       ///< strikes left in the series
  tCombatRandom random;

  // ---------------------------------------------------------------- tIControlAICombat
  int strafeCombatSide() const override { return strafeCombatSide_; }
  float minDistanceOfTheTarget() const override { return _minDistanceOfTheTarget; }
  float combatRange() const override { return _combatDistance; }
  bool isInCombat() const override { return _isInCombat; }
  void SetIsInCombat(bool value) override { _isInCombat = value; }
  bool strafeCombatMovement() const override { return _strafeCombatMovement; }
  int attackCount() const override { return attackCount_; }
  void SetAttackCount(int value) override { attackCount_ = value; }
  float attackDistance() const override { return _attackDistance; }
  /// Some layer's current state is tagged "Attack".
  bool isAttacking() const override;
  bool canAttack() const override;
  void InitAttackTime() override;
  void ResetAttackTime() override;
  /// The plain fighter has no strikes of its own: it fires the triggers when permitted.
  void Attack(bool strongAttack = false, int attackID = -1, bool forceCanAttack = false) override;
  bool isBlocking() const override { return _isBlocking; }
  /// Writes "IsBlocking" when the controller has it.
  void SetIsBlocking(bool value);
  bool canBlockInCombat() const override;
  void ResetBlockTime() override { _blockingTime = 0; }
  void Blocking() override;
  void AimTo(const engine::Vector3&, float = 1.0f, engine::Object* = nullptr) override {}
  void AimToTarget(float = 1.0f, engine::Object* = nullptr) override {}
  bool isAiming() const override { return false; }
  bool isArmed() const override { return false; }
  /// Looks at each layer's current state.
  bool IsAnimatorTag(std::string_view tag) const override;

  // ---------------------------------------------------------------- tIAttackListener
  /// One strike of the series runs: the body stops turning.
  void OnEnableAttack() override;
  /// The strike's window closed: after the last one a new series starts.
  void OnDisableAttack() override;
  void ResetAttackTriggers() override;

  // ---------------------------------------------------------------- combat internals
  /// Every frame: counts the strafe side down and picks a new side when it runs out.
  void UpdateStrafeCombateMovementSide();
  /// min + uniform[0, 1) x (max - min), from the enemy's own generator.
  float BetterRandomRange(float min, float max) { return random.Range(min, max); }
  /// The on-damage block, by its chance.
  void ImmediateBlocking();
  /// A draw from [0, 100] is at most `chance`.
  bool CheckChanceToBlock(float chance);
  /// The block step of a hit: whether it can be defended, the immediate block, the hit reaction.
  virtual void TryBlockAttack(tDamage& damage);
  /// The hit can be defended: its type is not undefendable and it does not ignore defence.
  bool CanDefend(const tDamage& damage) const;
  /// Every frame: ends a block that ran out, writes the block and aim flags.
  virtual void UpdateCombatAnimator();
  /// The single-attacker rule: may this enemy strike now (its series aside)? Without enemy glue,
  /// or in a scene without a target registry (no one there could ever be chosen), yes; a melee
  /// enemy needs the registry's choice and the player not striking.
  bool FightPermission() const;
  /// Seeds the enemy's own generator (a test replays its choices).
  void SetRandomSeed(uint64_t seed) { random.Seed(seed); }

  // ---------------------------------------------------------------- frame
  void Start() override;
  void Update() override;
  /// No new search while the target is in combat range and located, or while striking.
  void FindTarget(bool checkForObstacles = true) override;
  /// The block step, then the controller's damage handling.
  void TakeDamage(const tDamage& damage) override;
  /// The same on a record the attacker reads back (a blocked hit clears its hit reaction).
  void ReceiveDamage(tDamage& damage);

protected:
  /// The controller's target upkeep, then the strafe side (when strafing is on).
  void HandleTarget() override;
  /// The enemy's glue on its own object, looked up once.
  CustomEnemyManager* EnemyManager() const;
  /// The player's melee input is in an attack (the GameManager's player), looked up on change.
  bool PlayerMeleeAttacking() const;
  bool attackLockRotation_ = false;  ///< a strike stopped the body turning

private:
  mutable engine::Ref<engine::Component> enemyManager_;
  mutable bool enemyManagerLooked_ = false;
  mutable engine::Ref<engine::GameObject> playerObject_;
  mutable engine::Ref<engine::Component> playerInput_;
  mutable engine::Ref<engine::Component> registry_;  ///< the scene's target registry, looked for once a second
  mutable float registryLookTime_ = -1.0f;
  bool combatStarted_ = false;
};

}  // namespace Tarnell::tCharacterController::AI
