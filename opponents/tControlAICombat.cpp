/*
 * Runs an enemy's fight on timers and chance: when a series of strikes may start, when the guard
 * rises and falls, which side to strafe. InitAttackTime arms a series, Attack fires an animator
 * trigger once canAttack agrees, and the strike callbacks count the series down and arm the next.
 * Blocking and the hit path share _isBlocking and its two times, which UpdateCombatAnimator
 * expires and passes to the animator after the base update. attackCount_ begins at 0, so only
 * forced strikes pass until it is set.
 */
#include "opponents/tControlAICombat.h"

#include <algorithm>

#include "character/tAnimatorParameters.h"
#include "character/tDamage.h"
#include "character/tMeleeCombatInput.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "opponents/skTargetManager.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::tControlAICombat)

namespace Tarnell::tCharacterController::AI {

using P = tAnimatorParameters;

// ---------------------------------------------------------------- frame

void tControlAICombat::Start() {
  // A repeated call would reseed the generator in mid-fight. SetRandomSeed has to come after the
  // first call, which overwrites any earlier seed.
  if (combatStarted_) return;
  combatStarted_ = true;
  skControlAI::Start();
  // Each enemy its own stream, taken from the game's seed: the same seed plays the same fight.
  random.Seed(Random::NextU64());
  if (Animator* a = animator()) {
    isBlockingHash = tAnimatorParameter(a, "IsBlocking");
    isAimingHash = tAnimatorParameter(a, "IsAiming");
    isStrafingHash = tAnimatorParameter(a, "IsStrafing");
  }
  strafeCombatSide_ = 1;
}

void tControlAICombat::Update() {
  if (!combatStarted_) return;
  skControlAI::Update();
  UpdateCombatAnimator();
}

void tControlAICombat::FindTarget(bool checkForObstacles) {
  if (IsRagdolled()) return;
  // targetDistance() is infinite for a missing or dead target, so neither is held. With the
  // default range of 4 m, a located target at 3 m is held and one at 5 m is not; a running strike
  // holds at any distance.
  const bool holding = (_currentTarget.valid() && targetDistance() <= combatRange() && _hasPositionOfTheTarget) ||
                       isAttacking();
  if (holding) {
    if (Time::time >= updateFindTargetTime) updateFindTargetTime = Time::time + UpdateInterval(findTargetUpdateQuality);
    return;
  }
  FindSpecificTarget(_detectTags, _detectLayer, checkForObstacles);
}

void tControlAICombat::TakeDamage(const tDamage& damage) {
  // The block step edits its record, so a const one is copied and the caller sees no change;
  // ReceiveDamage hands the changes back.
  tDamage d(damage);
  ReceiveDamage(d);
}

void tControlAICombat::ReceiveDamage(tDamage& damage) {
  TryBlockAttack(damage);
  skControlAI::TakeDamage(damage);
}

// ---------------------------------------------------------------- attack series

void tControlAICombat::InitAttackTime() {
  const float now = Time::time;
  _tryBlockTime = now + BetterRandomRange(_minTimeToTryBlock, _maxTimeToTryBlock);
  _attackTime = now + BetterRandomRange(_minAttackTime, _maxAttackTime);
  // Both ends of the range are series lengths: with 1..3 a series may have three strikes.
  attackCount_ = random.RangeInclusive(_minAttackCount, _maxAttackCount);
}

void tControlAICombat::ResetAttackTime() {
  // A count of 0 keeps canAttack false even after _attackTime passes, until InitAttackTime or
  // SetAttackCount gives new strikes.
  attackCount_ = 0;
  _attackTime = Time::time + BetterRandomRange(_minAttackTime, _maxAttackTime);
}

void tControlAICombat::OnEnableAttack() {
  attackCount_ -= 1;
  attackLockRotation_ = true;
  lockRotation = true;
}

void tControlAICombat::OnDisableAttack() {
  // In a series of 2, the first strike leaves 1, so its end keeps the old _attackTime and the
  // second may follow without a new pause. The second leaves 0, and its end draws a new pause and
  // count. Forced strikes can push the count below 0, hence the <=.
  if (attackCount_ <= 0) InitAttackTime();
  attackLockRotation_ = false;
  lockRotation = false;
}

void tControlAICombat::ResetAttackTriggers() {
  Animator* a = animator();
  if (!a) return;
  if (a->HasParameter(P::WeakAttack)) a->ResetTrigger(P::WeakAttack);
  if (a->HasParameter(P::StrongAttack)) a->ResetTrigger(P::StrongAttack);
}

bool tControlAICombat::IsAnimatorTag(std::string_view tag) const {
  Animator* a = animator();
  if (!a || !a->isActiveAndEnabled()) return false;
  for (int i = 0; i < a->layerCount(); ++i)
    if (a->GetCurrentAnimatorStateInfo(i).IsTag(tag)) return true;
  return false;
}

bool tControlAICombat::isAttacking() const { return IsAnimatorTag(tAnimatorTags::Attack); }

CustomEnemyManager* tControlAICombat::EnemyManager() const {
  // The flag records the lookup even when it finds nothing, so an enemy without the component is
  // not searched on every call.
  if (!enemyManagerLooked_) {
    enemyManagerLooked_ = true;
    enemyManager_ = gameObject()->GetComponent<CustomEnemyManager>();
  }
  return static_cast<CustomEnemyManager*>(enemyManager_.get());
}

bool tControlAICombat::PlayerMeleeAttacking() const {
  GameManager* gm = GameManager::Instance;
  GameObject* player = gm ? gm->Player.get() : nullptr;
  if (player != playerObject_.get()) {
    playerObject_ = player;
    playerInput_ = player ? player->GetComponent<tMeleeCombatInput>() : nullptr;
  }
  auto* input = static_cast<tMeleeCombatInput*>(playerInput_.get());
  return input && input->isAttacking();
}

bool tControlAICombat::FightPermission() const {
  CustomEnemyManager* enemy = EnemyManager();
  if (!enemy) return true;  // no glue: no single-attacker rule
  // The look time starts at -1, so the first call searches at once; a miss is retried after a
  // second.
  if (!registry_ && Time::time >= registryLookTime_) {
    registryLookTime_ = Time::time + 1.0f;
    registry_ = com::skelmor::games::skTargetManager::Instance();
  }
  if (!registry_) return true;  // nobody to choose an attacker: no single-attacker rule
  // The melee rule wins when an enemy is both melee and shooter; one that is neither gets no
  // permission.
  if (enemy->IsMelee) {
    const bool playerAttacking = GameManager::Instance && GameManager::Instance->IsPlayerAttacking;
    return enemy->CanAttack && !PlayerMeleeAttacking() && !playerAttacking;
  }
  return enemy->IsShooter;
}

bool tControlAICombat::canAttack() const {
  const bool series = Time::time > _attackTime && !IsRagdolled() && attackCount_ > 0;
  return series && FightPermission();
}

void tControlAICombat::Attack(bool strongAttack, int, bool forceCanAttack) {
  if (!canAttack() && !forceCanAttack) return;
  Animator* a = animator();
  if (!a) return;
  const int trigger = strongAttack ? P::StrongAttack : P::WeakAttack;
  if (a->HasParameter(trigger)) a->SetTrigger(trigger);
}

// ---------------------------------------------------------------- blocking

void tControlAICombat::SetIsBlocking(bool value) {
  _isBlocking = value;
  if (Animator* a = animator(); a && isBlockingHash.isValid) a->SetBool(isBlockingHash, value);
}

bool tControlAICombat::canBlockInCombat() const {
  return _combatBlockingChance > 0 && Time::time > _tryBlockTime && Time::time > _blockingTime && !customAction;
}

bool tControlAICombat::CheckChanceToBlock(float chance) { return random.Range(0.0f, 100.0f) <= chance; }

void tControlAICombat::Blocking() {
  if (_isBlocking || !canBlockInCombat()) return;
  if (CheckChanceToBlock(_combatBlockingChance)) {
    _blockingTime = Time::time + BetterRandomRange(_minStayBlockingTime, _maxStayBlockingTime);
    SetIsBlocking(true);
  } else {
    // A failed try waits like a finished block: a chance rolled every frame would be a certainty.
    _tryBlockTime = Time::time + BetterRandomRange(_minTimeToTryBlock, _maxTimeToTryBlock);
  }
}

void tControlAICombat::ImmediateBlocking() {
  // Skips canBlockInCombat, so a hit can raise the guard during the wait between tries. With the
  // guard already up, a success restarts its hold time and a failure leaves it running.
  if (!CheckChanceToBlock(_onDamageBlockingChance)) return;
  _blockingTime = Time::time + BetterRandomRange(_minStayBlockingTime, _maxStayBlockingTime);
  SetIsBlocking(true);
}

bool tControlAICombat::CanDefend(const tDamage& damage) const {
  if (damage.ignoreDefense) return false;
  return std::find(ignoreDefenseDamageTypes.begin(), ignoreDefenseDamageTypes.end(), damage.damageType) ==
         ignoreDefenseDamageTypes.end();
}

void tControlAICombat::TryBlockAttack(tDamage& damage) {
  const bool defend = CanDefend(damage);
  // Rolled before _isBlocking is read, so a guard raised by this hit already counts for it. Hits
  // with a damage type do not roll, but can still meet a raised guard.
  if (defend && damage.damageType.empty()) ImmediateBlocking();
  // A blocked hit plays a recoil (the guard shaken) instead of a hit reaction.
  damage.hitReaction = !(defend && _isBlocking);
}

void tControlAICombat::UpdateCombatAnimator() {
  // The wait for the next try counts from the end of the block. One raised at 10 s for 5 s ends
  // just after 15 s, and a 4 s wait then allows a try after 19 s. ResetBlockTime ends a block
  // through this test too.
  if (_isBlocking && (Time::time > _blockingTime || customAction)) {
    _isBlocking = false;
    _tryBlockTime = Time::time + BetterRandomRange(_minTimeToTryBlock, _maxTimeToTryBlock);
  }
  Animator* a = animator();
  if (!a || !a->isActiveAndEnabled()) return;
  if (isBlockingHash.isValid) a->SetBool(isBlockingHash, _isBlocking);
  if (isAimingHash.isValid) a->SetBool(isAimingHash, _isAiming);
  if (isStrafingHash.isValid) a->SetBool(isStrafingHash, isStrafing_);
}

// ---------------------------------------------------------------- strafing

void tControlAICombat::HandleTarget() {
  skControlAI::HandleTarget();
  if (_strafeCombatMovement) UpdateStrafeCombateMovementSide();
}

void tControlAICombat::UpdateStrafeCombateMovementSide() {
  if (_timeToChangeStrafeSide > 0) {
    _timeToChangeStrafeSide -= Time::deltaTime;
    return;
  }
  const int r = random.RangeInclusive(0, 99);
  // Out of 100 values, constant strafing gives 51 left and 49 right; otherwise 31 go left, 39
  // stand (31 to 69) and 30 go right.
  if (_alwaysStrafe) strafeCombatSide_ = r < 51 ? -1 : 1;
  else strafeCombatSide_ = r < 31 ? -1 : r < 70 ? 0 : 1;
  _timeToChangeStrafeSide = BetterRandomRange(_minTimeToChangeStrafeSide, _maxTimeToChangeStrafeSide);
}

}  // namespace Tarnell::tCharacterController::AI
