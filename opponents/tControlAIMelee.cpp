/*
 * Turns the melee manager's choices into animator IDs and triggers, and settles hits between
 * defender and attacker. Strikes go out through Attack; a hit enters at OnReceiveAttack, where
 * ReceiveDamage reaches this class's TryBlockAttack before the damage is applied, and
 * TryApplyRecoil follows. Those two share parried_ so that the same attacker does not recoil twice
 * from one hit. Without a manager nothing is reduced or parried, yet strikes can still fire.
 */
#include "opponents/tControlAIMelee.h"

#include "character/tAnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "shell/CustomEnemyManager.h"

using namespace engine;

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::tControlAIMelee)

namespace Tarnell::tCharacterController::AI {

using P = tAnimatorParameters;
using tEventSystems::tIMeleeFighter;

void tControlAIMelee::Start() {
  if (meleeStarted_) return;
  meleeStarted_ = true;
  skControlAICombat::Start();
  if (!meleeManager) meleeManager = GetComponent<tMelee::tMeleeManager>();
  // Stays null without an animator, so its users check it first; IsAnimatorTag then relies on the
  // base lookup alone.
  if (Animator* a = animator(); a && !stateInfos_) stateInfos_ = std::make_unique<tAnimatorStateInfos>(a);
}

void tControlAIMelee::OnEnable() {
  skControlAICombat::OnEnable();
  if (stateInfos_) stateInfos_->RegisterListener();
}

void tControlAIMelee::OnDisable() {
  if (stateInfos_) stateInfos_->RemoveListener();
  skControlAICombat::OnDisable();
}

void tControlAIMelee::SetMeleeHitTags(const std::vector<std::string>& tags) {
  if (tMelee::tMeleeManager* m = meleeManager.get()) m->hitProperties.hitDamageTags = tags;
}

bool tControlAIMelee::IsAnimatorTag(std::string_view tag) const {
  if (stateInfos_ && stateInfos_->HasTag(tag)) return true;
  return skControlAICombat::IsAnimatorTag(tag);
}

bool tControlAIMelee::isAttacking() const { return IsAnimatorTag(tAnimatorTags::Attack); }

void tControlAIMelee::UpdateAnimator() {
  skControlAICombat::UpdateAnimator();
  const bool attacking = isAttacking();
  // Both conditions are needed: if a strike is cut short before OnDisableAttack,
  // attackLockRotation_ stays set, and the tag test stops it from holding the body once no attack
  // state plays. The lines below only add locks and never clear one.
  const bool strikeHolds = attacking && attackLockRotation_;
  lockRotation = lockRotation || strikeHolds || IsAnimatorTag(tAnimatorTags::LockRotation);
  lockMovement = lockMovement || strikeHolds || IsAnimatorTag(tAnimatorTags::LockMovement);
  customAction = customAction || IsAnimatorTag(tAnimatorTags::CustomAction);
}

// ---------------------------------------------------------------- strikes

void tControlAIMelee::Attack(bool strongAttack, int attackID, bool forceCanAttack) {
  tMelee::tMeleeManager* m = meleeManager.get();
  // Set before the permission checks so that the ID is in place when the trigger fires; it changes
  // even if the strike is refused. Any ID other than -1 overrides the manager's.
  SetAttackID(m && attackID == -1 ? m->GetAttackID() : attackID);
  // The single-attacker rule holds even for a forced strike: not the chosen attacker, or the
  // player striking, clears whatever strike was pending.
  if (CustomEnemyManager* enemy = EnemyManager(); enemy && enemy->IsMelee && !FightPermission()) {
    ResetAttackTriggers();
    return;
  }
  // Forcing skips the timer, the series count and the ragdoll test; for a melee enemy the
  // permission was settled above.
  if (!canAttack() && !forceCanAttack) return;
  Animator* a = animator();
  if (!a) return;
  const int trigger = strongAttack ? P::StrongAttack : P::WeakAttack;
  if (a->HasParameter(trigger)) a->SetTrigger(trigger);
}

void tControlAIMelee::BreakAttack(int breakAtkID) {
  // Sets the series count to 0 as well; OnRecoil alone clears the triggers and leaves the count as
  // it was.
  ResetAttackTime();
  ResetAttackTriggers();
  OnRecoil(breakAtkID);
}

void tControlAIMelee::OnRecoil(int recoilID) {
  Animator* a = animator();
  if (!a || !a->isActiveAndEnabled() || isRolling()) return;
  if (a->HasParameter(P::RecoilID)) a->SetInteger(P::RecoilID, recoilID);
  if (a->HasParameter(P::TriggerRecoil)) a->SetTrigger(P::TriggerRecoil);
  if (a->HasParameter(P::ResetState)) a->SetTrigger(P::ResetState);
  ResetAttackTriggers();
}

// ---------------------------------------------------------------- hits taken

void tControlAIMelee::TryBlockAttack(tDamage& damage) {
  skControlAICombat::TryBlockAttack(damage);
  // Cleared ahead of the early returns, or a fighter parried by an earlier hit would be passed
  // over in TryApplyRecoil for this one.
  parried_ = nullptr;
  tMelee::tMeleeManager* m = meleeManager.get();
  Transform* sender = damage.sender.get();
  if (!m || !sender) return;
  // An undefendable hit is neither reduced nor parried, guard or not.
  if (!CanDefend(damage)) {
    damage.hitReaction = true;
    return;
  }
  // The base step dropped the hit reaction for a raised guard from any direction. Here the manager
  // also judges the sender's position, and its refusal brings the reaction back.
  if (_isBlocking && m->CanBlockAttack(sender->position())) {
    if (const int rate = m->GetDefenseRate(); rate > 0) damage.ReduceDamage(float(rate));
    if (tIMeleeFighter* f = tEventSystems::tIMeeleFighterHelper::GetMeleeFighter(sender->gameObject());
        f && m->CanBreakAttack()) {
      f->OnRecoil(m->GetDefenseRecoilID());
      parried_ = f;
    }
    m->OnDefense();
  } else {
    damage.hitReaction = true;
  }
}

void tControlAIMelee::OnReceiveAttack(tDamage& damage, tIMeleeFighter* attacker) {
  ReceiveDamage(damage);
  TryApplyRecoil(attacker, damage);
}

void tControlAIMelee::TryApplyRecoil(tIMeleeFighter* fighter, const tDamage& damage) {
  tMelee::tMeleeManager* m = meleeManager.get();
  // One parry per hit: the block step may have made this attacker recoil already.
  if (!fighter || fighter == parried_ || !_isBlocking || !m || !CanDefend(damage)) return;
  // Takes the attacker's own position instead of damage.sender, so a hit without a sender, which
  // left the block step early, can still cause a recoil.
  Transform* t = fighter->fighterTransform();
  if (t && m->CanBlockAttack(t->position()) && m->CanBreakAttack()) fighter->OnRecoil(m->GetDefenseRecoilID());
}

// ---------------------------------------------------------------- animator feed

void tControlAIMelee::UpdateCombatAnimator() {
  skControlAICombat::UpdateCombatAnimator();
  isEquipping = IsAnimatorTag(tAnimatorTags::IsEquipping);
  if (tMelee::tMeleeManager* m = meleeManager.get()) {
    SetMoveSetID(m->GetMoveSetID());
    SetDefenseID(m->GetDefenseID());
  }
}

void tControlAIMelee::SetMoveSetID(int value) {
  _moveSetID = value;
  Animator* a = animator();
  if (!a || !a->HasParameter(P::MoveSet_ID)) return;
  // Compared with the animator's value, not _moveSetID, so the write repeats each frame until the
  // parameter reaches the new value.
  if (a->GetFloat(P::MoveSet_ID) != float(value)) a->SetFloat(P::MoveSet_ID, float(value), 0.25f, Time::deltaTime);
}

void tControlAIMelee::SetAttackID(int value) {
  if (value == _attackID) return;
  _attackID = value;
  if (Animator* a = animator(); a && a->HasParameter(P::AttackID)) a->SetInteger(P::AttackID, value);
}

void tControlAIMelee::SetDefenseID(int value) {
  // Compared with the stored ID, so the per-frame call from UpdateCombatAnimator writes only on a
  // change.
  if (value == _defenseID) return;
  _defenseID = value;
  if (Animator* a = animator(); a && a->HasParameter(P::DefenseID)) a->SetInteger(P::DefenseID, value);
}

}  // namespace Tarnell::tCharacterController::AI
