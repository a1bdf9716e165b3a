#pragma once
/// A fighting enemy that strikes and guards with its melee manager: its attack, defence and
/// move-set choices come from the manager, its strike requests obey the single-attacker rule,
/// a block toward the attacker takes part of a defendable hit and may parry (the attacker
/// recoils), and a parried strike of its own cancels its series.
#include <memory>
#include <string>
#include <vector>

#include "character/tAnimatorStateInfos.h"
#include "character/tIMeleeFighter.h"
#include "character/tMeleeManager.h"
#include "opponents/skControlAICombat.h"
#include "opponents/tIControlAIMelee.h"

namespace Tarnell::tCharacterController::AI {

class tControlAIMelee : public com::skelmor::games::skControlAICombat,
                        public virtual tIControlAIMelee,
                        public virtual tEventSystems::tIMeleeFighter {
  COMPONENT(tControlAIMelee, com::skelmor::games::skControlAICombat)
public:
  engine::Ref<tMelee::tMeleeManager> meleeManager;  ///< found on the enemy at first frame when not set
  FIELDS(meleeManager)

  bool isEquipping = false;
  int _moveSetID = 0, _attackID = 0, _defenseID = 0;

  // ---- tIControlAIMelee
  tMelee::tMeleeManager* MeleeManager() const override { return meleeManager.get(); }
  void SetMeleeManager(tMelee::tMeleeManager* manager) override { meleeManager = manager; }
  void SetMeleeHitTags(const std::vector<std::string>& tags) override;

  // ---- tIControlAICombat / tIMeleeFighter
  /// A state tagged "Attack" plays (the state's own tag or a tag behaviour).
  bool isAttacking() const override;
  /// It has a melee manager.
  bool isArmed() const override { return meleeManager.get() != nullptr; }
  bool isBlocking() const override { return _isBlocking; }
  /// Writes "AttackID" (the given one, else the manager's), then fires the strike when the
  /// single-attacker rule allows it; otherwise the attack triggers are cleared.
  void Attack(bool strongAttack = false, int attackID = -1, bool forceCanAttack = false) override;
  /// Its own strike was parried: the series is cancelled and it recoils.
  void BreakAttack(int breakAtkID) override;
  void OnRecoil(int recoilID) override;
  /// A melee hit: the block step and the damage, then the attacker may recoil off the guard.
  void OnReceiveAttack(tDamage& damage, tEventSystems::tIMeleeFighter* attacker) override;
  engine::Transform* fighterTransform() const override { return transform(); }
  engine::GameObject* fighterGameObject() const override { return gameObject(); }
  tICharacter* character() const override { return const_cast<tControlAIMelee*>(this); }
  void OnEnableAttack() override { tControlAICombat::OnEnableAttack(); }
  void OnDisableAttack() override { tControlAICombat::OnDisableAttack(); }
  void ResetAttackTriggers() override { tControlAICombat::ResetAttackTriggers(); }

  /// After the base block step: a block toward the sender takes the manager's defence rate off
  /// a defendable hit and may parry; otherwise the hit plays its reaction.
  void TryBlockAttack(tDamage& damage) override;
  /// A block toward a melee attacker that can break attacks makes it recoil (defendable hits only).
  void TryApplyRecoil(tEventSystems::tIMeleeFighter* fighter, const tDamage& damage);
  void UpdateCombatAnimator() override;
  /// The states' own tags and their tag behaviours.
  bool IsAnimatorTag(std::string_view tag) const override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  int moveSetID() const { return _moveSetID; }
  void SetMoveSetID(int value);
  int attackID() const { return _attackID; }
  void SetAttackID(int value);
  int defenseID() const { return _defenseID; }
  void SetDefenseID(int value);

protected:
  /// The base feed, then the fight's locks: a strike that stopped the turning holds the body
  /// too, and states tagged "LockMovement" / "LockRotation" hold it.
  void UpdateAnimator() override;

private:
  std::unique_ptr<tAnimatorStateInfos> stateInfos_;
  tEventSystems::tIMeleeFighter* parried_ = nullptr;  ///< the fighter this hit already made recoil
  bool meleeStarted_ = false;
};

}  // namespace Tarnell::tCharacterController::AI
