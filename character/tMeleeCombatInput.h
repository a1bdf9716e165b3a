#pragma once
/// The player's controls with hand-to-hand fighting: weak and strong attacks and the block on top
/// of the third-person controls, no sprint, jump or roll while attacking, the attack and block
/// feed of the animation controller, and the player's side of a fight (receiving, blocking,
/// parrying, being parried and recoiling).
#include "character/GenericInput.h"
#include "character/tIMeleeFighter.h"
#include "character/tMeleeManager.h"
#include "character/tThirdPersonInput.h"

namespace Tarnell::tCharacterController {

class tMeleeCombatInput : public com::skelmor::games::skThirdPersonInput, public virtual tEventSystems::tIMeleeFighter {
  COMPONENT(tMeleeCombatInput, com::skelmor::games::skThirdPersonInput)
public:
  GenericInput weakAttackInput{"Mouse0", "RB", "RB"};
  GenericInput strongAttackInput{"Alpha1", false, "RT", true, "RT", false};
  GenericInput blockInput{"Mouse1", "LB", "LB"};
  engine::Ref<tMelee::tMeleeManager> meleeManager;
  bool _isAttacking = false;
  bool _isBlocking = false;
  bool _isEquipping = false;
  bool lockMeleeInput = false;
  int _defaultMoveSetID = 0;
  bool _overrideWeaponMoveSetID = false;
  FIELDS(weakAttackInput, strongAttackInput, blockInput, meleeManager, lockMeleeInput, _defaultMoveSetID,
         _overrideWeaponMoveSetID)

  // ---- overridable, in slot order ----
  virtual bool isAttackingWindow() const { return _isAttacking; }
  virtual void SetIsAttackingWindow(bool v) { _isAttacking = v; }
  /// The attack window, or any state tagged "Attack" playing.
  bool isAttacking() const override;
  virtual void SetIsAttacking(bool v) { _isAttacking = v; }
  bool isBlocking() const override { return _isBlocking; }
  virtual void SetIsBlocking(bool v) { _isBlocking = v; }
  /// A right weapon, or a left one that is not only for defence.
  bool isArmed() const override;
  virtual bool isEquipping() const { return _isEquipping; }
  virtual void SetIsEquipping(bool v) { _isEquipping = v; }
  virtual bool lockInventory() const;
  virtual void MeleeWeakAttackInput();
  /// Unconditional: "AttackID" and the "WeakAttack" trigger; the controller decides.
  virtual void TriggerWeakAttack();
  virtual void MeleeStrongAttackInput();
  virtual void TriggerStrongAttack();
  virtual void BlockingInput();
  virtual bool MeleeAttackStaminaConditions();
  virtual bool MeleeAttackConditions();
  virtual void UpdateMeleeAnimations();
  virtual int defaultMoveSetID() const { return _defaultMoveSetID; }
  virtual void SetDefaultMoveSetID(int v) { _defaultMoveSetID = v; }
  virtual bool overrideWeaponMoveSetID() const { return _overrideWeaponMoveSetID; }
  virtual void SetOverrideWeaponMoveSetID(bool v) { _overrideWeaponMoveSetID = v; }
  virtual int meleeMoveSetID();
  virtual void ResetMeleeAnimations();
  virtual int AttackID();
  virtual int DefenseID();
  void OnEnableAttack() override;
  void OnDisableAttack() override;
  void ResetAttackTriggers() override;
  void BreakAttack(int breakAtkID) override;
  void OnRecoil(int recoilID) override;
  void OnReceiveAttack(tDamage& damage, tEventSystems::tIMeleeFighter* attacker) override;
  tICharacter* character() const override;
  engine::Transform* fighterTransform() const override { return transform(); }
  engine::GameObject* fighterGameObject() const override { return gameObject(); }

  void SetLockAllInput(bool value) override;
  void InputHandle() override;
  void SprintInput() override;
  bool JumpConditions() const override;
  bool RollConditions() const override;
  /// The melee feed first, then the third-person work.
  void LateUpdate() override;
  /// Before the controls: an attack cut short by death, a ragdoll or a switched-off animator
  /// leaves no live hit boxes and no "player is attacking" behind.
  void Update() override;
  void OnDisable() override;
  virtual void SetLockMeleeInput(bool value);

  /// The manager on this object, looked up when missing.
  tMelee::tMeleeManager* manager();
  /// Ends a running attack at once: its damage windows closed, the attacking flags cleared.
  void CancelAttack();
  /// Some limb or weapon of the manager has its damage window open.
  bool AnyDamageOpen() const;

protected:
  void InputHandleBase();
  bool hasMeleeParams_ = false;
  bool paramsChecked_ = false;
  void CheckParams();
};

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

class skMeleeCombatInput : public Tarnell::tCharacterController::tMeleeCombatInput {
  COMPONENT(skMeleeCombatInput, Tarnell::tCharacterController::tMeleeCombatInput)
public:
  void InputHandle() override;
  bool MeleeAttackConditions() override;
  bool LockMeleeInput() const { return lockMeleeInput; }
};

}  // namespace com::skelmor::games
