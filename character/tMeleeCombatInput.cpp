/*
 * Turns button presses into animator triggers and a block flag, and settles the hits this
 * character receives. InputHandleBase handles movement first and then the melee inputs, which run
 * only while MeleeAttackConditions holds. A press does not set _isAttacking; OnEnableAttack and
 * OnDisableAttack do, and that flag, or a playing state with the Attack tag, holds back sprint,
 * jump, roll and block. LateUpdate copies the weapon ids and the block flag to the animator.
 * OnReceiveAttack reads the same block flag and asks the melee manager whether the block covers
 * the attacker's direction.
 */
#include "character/tMeleeCombatInput.h"

#include <algorithm>

#include "character/tAnimatorParameters.h"
#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#if __has_include("shell/GameManager.h")
#include "shell/GameManager.h"
// Defined only when the shell header exists, so this code also builds without the game shell.
#define BRAWLER_HAS_GAME_MANAGER 1
#endif

REGISTER_COMPONENT(Tarnell::tCharacterController::tMeleeCombatInput)
REGISTER_COMPONENT(com::skelmor::games::skMeleeCombatInput)

namespace Tarnell::tCharacterController {

using P = tAnimatorParameters;

namespace {
// Mirrors the attack window into the game-wide flag. Does nothing when there is no GameManager
// instance yet or the build has no shell.
void SetPlayerAttacking(bool value) {
#ifdef BRAWLER_HAS_GAME_MANAGER
  if (GameManager::Instance) GameManager::Instance->IsPlayerAttacking = value;
#else
  (void)value;
#endif
}
/// A finger on the screen presses the simulated Mouse0 too: in the frame before the device
/// switches to the touch controls that press is not the player's click.
bool FingerAsMouse(const GenericInput& in) {
  return in.inputDevice() == InputDevice::MouseKeyboard && in.buttonName().starts_with("Mouse") &&
         engine::Input::touchCount() > 0;
}
}  // namespace

// While no manager is found the lookup repeats on each call, and the result stays null, so callers
// must check it.
tMelee::tMeleeManager* tMeleeCombatInput::manager() {
  if (!meleeManager) meleeManager = GetComponent<tMelee::tMeleeManager>();
  return meleeManager.get();
}

// Caches whether the controller has the two parameters that attacks need. Without an animator
// nothing is marked as checked, so a later call tries again; once one was found, the answer is
// kept for good.
void tMeleeCombatInput::CheckParams() {
  if (paramsChecked_) return;
  engine::Animator* a = cc ? cc->animator() : nullptr;
  if (!a) return;
  paramsChecked_ = true;
  hasMeleeParams_ = a->HasParameter(P::AttackID) && a->HasParameter(P::WeakAttack);
}

// ---------------------------------------------------------------- state

bool tMeleeCombatInput::isAttacking() const {
  // The tag keeps this true while an Attack state plays outside the damage window, so clearing
  // _isAttacking alone does not free sprint, jump or roll.
  return _isAttacking || (cc && cc->IsAnimatorTag(tAnimatorTags::Attack));
}

bool tMeleeCombatInput::isArmed() const {
  auto* m = meleeManager.get();
  if (!m) return false;
  return m->rightWeapon || (m->leftWeapon && m->leftWeapon->meleeType != tMelee::tMeleeType::OnlyDefense);
}

bool tMeleeCombatInput::lockInventory() const {
  return isAttacking() || (cc && (cc->isDead() || cc->customAction || cc->isRolling));
}

tICharacter* tMeleeCombatInput::character() const { return cc.get(); }

int tMeleeCombatInput::AttackID() {
  auto* m = manager();
  return m ? m->GetAttackID() : 0;
}

int tMeleeCombatInput::DefenseID() {
  auto* m = manager();
  return m ? m->GetDefenseID() : 0;
}

int tMeleeCombatInput::meleeMoveSetID() {
  auto* m = manager();
  int id = m ? m->GetMoveSetID() : 0;
  // A weapon id of 0 means no set of its own. With weapon id 3 and default 1 the result is 3; with
  // the override on, or with weapon id 0, it is 1.
  return (id == 0 || overrideWeaponMoveSetID()) ? defaultMoveSetID() : id;
}

// ---------------------------------------------------------------- the frame

void tMeleeCombatInput::Update() {
  // Both tests are needed: SetActiveAttack on the manager can open a damage window without
  // touching _isAttacking.
  if (cc && (_isAttacking || AnyDamageOpen())) {
    engine::Animator* a = cc->animator();
    if (cc->isDead() || cc->ragdolled() || !a || !a->isActiveAndEnabled()) CancelAttack();
  }
  tThirdPersonInput::Update();
}

bool tMeleeCombatInput::AnyDamageOpen() const {
  // Reads the reference directly because this method is const and manager() may store a lookup
  // result.
  const tMelee::tMeleeManager* m = meleeManager.get();
  if (!m) return false;
  for (const auto& member : m->Members)
    if (member.attackObject && member.attackObject->canApplyDamage) return true;
  for (const tMelee::tMeleeWeapon* w : {m->leftWeapon.get(), m->rightWeapon.get()})
    if (w && w->canApplyDamage) return true;
  return false;
}

void tMeleeCombatInput::OnDisable() { CancelAttack(); }

void tMeleeCombatInput::CancelAttack() {
  if (auto* m = meleeManager.get()) m->CloseAllDamage();
  // Only a running attack reports its end, so an idle component being disabled does not clear the
  // game-wide attacking flag.
  if (_isAttacking) OnDisableAttack();
  _isBlocking = false;
}

void tMeleeCombatInput::InputHandleBase() {
  if (!cc || cc->isDead()) return;
  // lockInput stops the movement inputs only; attacks and block have their own lock,
  // lockMeleeInput.
  if (!cc->ragdolled() && !lockInput()) {
    MoveInput();
    SprintInput();
    CrouchInput();
    StrafeInput();
    JumpInput();
    RollInput();
  }
  if (MeleeAttackConditions() && !lockMeleeInput) {
    MeleeWeakAttackInput();
    MeleeStrongAttackInput();
    BlockingInput();
  } else {
    // A trigger stays set until a transition consumes it. Clearing it here keeps a press made just
    // before a jump or roll from starting an attack afterwards.
    ResetAttackTriggers();
    _isBlocking = false;
  }
}

void tMeleeCombatInput::InputHandle() { InputHandleBase(); }

void tMeleeCombatInput::LateUpdate() {
  UpdateMeleeAnimations();
  tThirdPersonInput::LateUpdate();
}

// Also fetches the manager, so the melee inputs that run after it can count on one. A missing
// animator or a negative base layer index skips the transition test instead of refusing the
// attack.
bool tMeleeCombatInput::MeleeAttackConditions() {
  if (!manager() || !cc) return false;
  engine::Animator* a = cc->animator();
  int base = cc->baseLayer();
  return cc->isGrounded() && !cc->customAction && !cc->isJumping && !cc->isCrouching() && !cc->isRolling &&
         !isEquipping() && !(a && base >= 0 && a->IsInTransition(base));
}

bool tMeleeCombatInput::MeleeAttackStaminaConditions() {
  auto* m = manager();
  // Spending the last point is allowed: at a cost of 20, stamina 20 leaves 0 and passes, while 19
  // leaves -1 and fails.
  return cc && m && cc->currentStamina - m->GetAttackStaminaCost() >= 0;
}

void tMeleeCombatInput::SprintInput() {
  if (!sprintInput.useInput) return;
  // Continuous sprint reacts to the press alone, the other mode to holding the button. During an
  // attack false is passed on whatever the button does.
  bool pressed = cc->useContinuousSprint ? sprintInput.GetButtonDown() : sprintInput.GetButton();
  cc->Sprint(pressed && !isAttacking());
}

bool tMeleeCombatInput::JumpConditions() const { return !isAttacking() && skThirdPersonInput::JumpConditions(); }

bool tMeleeCombatInput::RollConditions() const {
  if (!skThirdPersonInput::RollConditions() || isAttacking()) return false;
  engine::Animator* a = cc->animator();
  if (!a) return true;
  // A negative index means the layer is absent; it must be tested first, since IsInTransition
  // needs a real layer.
  int upper = cc->upperBodyLayer(), full = cc->fullbodyLayer();
  return !(upper >= 0 && a->IsInTransition(upper)) && !(full >= 0 && a->IsInTransition(full));
}

// ---------------------------------------------------------------- attacks and block

void tMeleeCombatInput::MeleeWeakAttackInput() {
  if (cc->animator() && !FingerAsMouse(weakAttackInput) && weakAttackInput.GetButtonDown()) TriggerWeakAttack();
}

void tMeleeCombatInput::TriggerWeakAttack() {
  engine::Animator* a = cc ? cc->animator() : nullptr;
  if (!a) return;
  CheckParams();
  if (!hasMeleeParams_) return;
  // The id is written before the trigger, so the transition the trigger starts already sees the
  // current weapon's attack.
  a->SetInteger(P::AttackID, AttackID());
  a->SetTrigger(P::WeakAttack);
}

void tMeleeCombatInput::MeleeStrongAttackInput() {
  if (!cc->animator() || FingerAsMouse(strongAttackInput) || !strongAttackInput.GetButtonDown()) return;
  // Unlike the weak attack, the strong one needs an equipped attack weapon that allows it; bare
  // hands give null and nothing happens.
  tMelee::tMeleeWeapon* w = manager() ? meleeManager->CurrentActiveAttackWeapon() : nullptr;
  if (w && w->useStrongAttack) TriggerStrongAttack();
}

void tMeleeCombatInput::TriggerStrongAttack() {
  engine::Animator* a = cc ? cc->animator() : nullptr;
  if (!a) return;
  CheckParams();
  if (!hasMeleeParams_ || !a->HasParameter(P::StrongAttack)) return;
  a->SetInteger(P::AttackID, AttackID());
  a->SetTrigger(P::StrongAttack);
}

void tMeleeCombatInput::BlockingInput() {
  if (!cc->animator()) return;
  // Recomputed on each call, so releasing the button, running out of stamina or starting an attack
  // drops the block at once.
  _isBlocking = !FingerAsMouse(blockInput) && blockInput.GetButton() && cc->currentStamina > 0 && !cc->customAction && !isAttacking();
}

void tMeleeCombatInput::ResetAttackTriggers() {
  engine::Animator* a = cc ? cc->animator() : nullptr;
  CheckParams();
  if (!a || !hasMeleeParams_) return;
  a->ResetTrigger(P::WeakAttack);
  if (a->HasParameter(P::StrongAttack)) a->ResetTrigger(P::StrongAttack);
}

void tMeleeCombatInput::SetLockMeleeInput(bool value) {
  lockMeleeInput = value;
  // A lock mid-attack (death locks everything) ends the attack: no live hit boxes stay behind.
  if (value) CancelAttack();
}

void tMeleeCombatInput::SetLockAllInput(bool value) {
  // Goes through the melee lock first, so a running attack is cancelled before the remaining
  // controls are locked.
  SetLockMeleeInput(value);
  skThirdPersonInput::SetLockAllInput(value);
}

void tMeleeCombatInput::UpdateMeleeAnimations() {
  engine::Animator* a = cc ? cc->animator() : nullptr;
  if (!a || !manager()) return;
  CheckParams();
  if (!hasMeleeParams_) return;
  a->SetInteger(P::AttackID, AttackID());
  // DefenseID() does more than read: through GetDefenseID it also sets the animator's
  // FlipAnimation parameter for the hand that defends.
  if (a->HasParameter(P::DefenseID)) a->SetInteger(P::DefenseID, DefenseID());
  if (a->HasParameter(P::IsBlocking)) a->SetBool(P::IsBlocking, _isBlocking);
  if (a->HasParameter(P::MoveSet_ID))
    a->SetFloat(P::MoveSet_ID, float(meleeMoveSetID()), 0.2f, engine::Time::fixedDeltaTime);
  // Feeds MeleeAttackConditions. The early returns above leave the previous value in place.
  _isEquipping = cc->IsAnimatorTag(tAnimatorTags::IsEquipping);
}

void tMeleeCombatInput::ResetMeleeAnimations() {
  engine::Animator* a = cc ? cc->animator() : nullptr;
  if (manager() && a && a->HasParameter(P::IsBlocking)) a->SetBool(P::IsBlocking, false);
}

// ---------------------------------------------------------------- the fight

void tMeleeCombatInput::OnEnableAttack() {
  if (!manager()) return;
  _isAttacking = true;
  if (cc) cc->SetIsSprinting(false);
  SetPlayerAttacking(true);
}

void tMeleeCombatInput::OnDisableAttack() {
  _isAttacking = false;
  SetPlayerAttacking(false);
}

// Called on the attacker by the defender's OnReceiveAttack when the defending weapon breaks
// attacks; the id selects the recoil.
void tMeleeCombatInput::BreakAttack(int breakAtkID) {
  ResetAttackTriggers();
  OnRecoil(breakAtkID);
}

void tMeleeCombatInput::OnRecoil(int recoilID) {
  engine::Animator* a = cc ? cc->animator() : nullptr;
  if (!a) return;
  // The id goes in before the trigger that uses it. Each parameter is optional, so a controller
  // lacking one still gets the others.
  if (a->HasParameter(P::RecoilID)) a->SetInteger(P::RecoilID, recoilID);
  if (a->HasParameter(P::TriggerRecoil)) a->SetTrigger(P::TriggerRecoil);
  if (a->HasParameter(P::ResetState)) a->SetTrigger(P::ResetState);
  ResetAttackTriggers();
}

void tMeleeCombatInput::OnReceiveAttack(tDamage& damage, tEventSystems::tIMeleeFighter* attacker) {
  if (!cc) return;
  tMelee::tMeleeManager* m = manager();
  bool blocked = false;
  if (!damage.ignoreDefense && _isBlocking && m) {
    // The block arc is measured towards the attacker where one is known; the contact point is only
    // the fallback.
    engine::Vector3 from = damage.sender ? damage.sender->position() : damage.hitPosition;
    if (m->CanBlockAttack(from)) {
      blocked = true;
      int rate = m->GetDefenseRate();
      if (rate > 0) damage.ReduceDamage(float(rate));
      if (attacker && m->CanBreakAttack()) attacker->BreakAttack(m->GetDefenseRecoilID());
      m->OnDefense();
      cc->currentStaminaRecoveryDelay = damage.staminaRecoveryDelay;
      // Stamina stops at zero: 15 left and a block cost of 20 give 0, not -5. BlockingInput then
      // drops the block on its next run.
      cc->currentStamina = std::max(0.0f, cc->currentStamina - damage.staminaBlockCost);
    }
  }
  // Only a block that held spares the hit reaction (and tells the attacker it was blocked); a
  // blocking player hit from behind takes the hit like anyone else.
  damage.hitReaction = !blocked;
  // Runs for blocked hits too, so whatever damage the defence rate leaves still reaches the
  // character.
  cc->TakeDamage(damage);
}

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

void skMeleeCombatInput::InputHandle() { InputHandleBase(); }

bool skMeleeCombatInput::MeleeAttackConditions() {
  manager();
  return tMeleeCombatInput::MeleeAttackConditions();
}

}  // namespace com::skelmor::games
