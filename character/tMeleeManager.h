#pragma once
/// A melee character's fighting kit: its striking limbs, the weapons in its hands, the hit filter,
/// the attack whose damage window is open now, and the answers the input and the AI ask about
/// attacks and blocks (selectors, costs, distances, rates, arcs, parries).
#include <string>
#include <vector>

#include "character/tDamage.h"
#include "character/tIMeleeFighter.h"
#include "character/tMeleeAttackObject.h"
#include "character/tMeleeTypes.h"
#include "character/tMeleeWeapon.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Tarnell::tMelee {

/// A limb that can strike.
struct tBodyMember {
  engine::Ref<engine::Transform> transform;
  std::string bodyPart;  ///< humanoid bone name ("RightLowerArm")
  engine::Ref<tMeleeAttackObject> attackObject;
  bool isHuman = true;
  RECORD_FIELDS(transform, bodyPart, attackObject, isHuman)
  void SetActiveDamage(bool active) {
    if (attackObject) attackObject->SetActiveDamage(active);
  }
};

using OnEquipWeaponEvent = engine::EventList<std::pair<tMeleeWeapon*, bool>>;

class tMeleeManager : public engine::Behaviour {
  COMPONENT(tMeleeManager, engine::Behaviour)
public:
  std::vector<tBodyMember> Members;
  tDamage defaultDamage{10};
  HitProperties hitProperties;
  engine::Ref<tMeleeWeapon> leftWeapon, rightWeapon;
  tOnHitEvent onDamageHit, onRecoilHit;
  OnEquipWeaponEvent onEquipWeapon, onUnequipWeapon;
  float defaultAttackDistance = 1;        ///< m
  float defaultStaminaCost = 20;
  float defaultStaminaRecoveryDelay = 1;  ///< s
  int defaultDefenseRate = 100;           ///< %
  float defaultDefenseRange = 90;         ///< degrees
  /// m/s a hit that ragdolls its target gives the target's bones, away from the attacker (and a
  /// third of it upwards), when the attack's record brings no push of its own [Limit: >= 0]
  float ragdollPush = 3;
  FIELDS(Members, defaultDamage, hitProperties, leftWeapon, rightWeapon, onDamageHit, onRecoilHit,
         defaultAttackDistance, defaultStaminaCost, defaultStaminaRecoveryDelay, defaultDefenseRate,
         defaultDefenseRange, ragdollPush)
  // ---- overridable, in slot order ----
  virtual tEventSystems::tIMeleeFighter* fighter() const { return fighter_; }
  virtual void SetFighter(tEventSystems::tIMeleeFighter* f) { fighter_ = f; }
  virtual int damageMultiplier() const { return damageMultiplier_; }
  virtual void SetDamageMultiplier(int v) { damageMultiplier_ = v; }
  virtual int currentRecoilID() const { return currentRecoilID_; }
  virtual void SetCurrentRecoilID(int v) { currentRecoilID_ = v; }
  virtual int currentReactionID() const { return currentReactionID_; }
  virtual void SetCurrentReactionID(int v) { currentReactionID_ = v; }
  virtual bool ignoreDefense() const { return ignoreDefense_; }
  virtual void SetIgnoreDefense(bool v) { ignoreDefense_ = v; }
  virtual bool activeRagdoll() const { return activeRagdoll_; }
  virtual void SetActiveRagdoll(bool v) { activeRagdoll_ = v; }
  virtual float senselessTime() const { return senselessTime_; }
  virtual void SetSenselessTime(float v) { senselessTime_ = v; }
  virtual bool inRecoil() const { return inRecoil_; }
  virtual void SetInRecoil(bool v) { inRecoil_ = v; }
  virtual const std::string& attackName() const { return attackName_; }
  virtual void SetAttackName(const std::string& v) { attackName_ = v; }
  void Start() override;
  virtual void Init();
  virtual void SetActiveAttack(const std::vector<std::string>& bodyParts, tAttackType type, bool active,
                               int damageMultiplier, int recoilID, int reactionID, bool ignoreDefense,
                               bool activeRagdoll, float senselessTime, const std::string& attackName);
  virtual void SetActiveAttack(const std::string& bodyPart, tAttackType type, bool active, int damageMultiplier,
                               int recoilID, int reactionID, bool ignoreDefense, bool activeRagdoll,
                               float senselessTime, const std::string& attackName);
  virtual void OnDamageHit(tHitInfo& hitInfo);
  virtual void OnRecoilHit(tHitInfo& hitInfo);
  virtual void OnDefense();
  virtual int GetAttackID();
  virtual float GetAttackStaminaCost();
  virtual float GetAttackStaminaRecoveryDelay();
  virtual float GetAttackDistance();
  virtual int GetDefenseID();
  virtual int GetDefenseRate();
  virtual int GetMoveSetID();
  virtual bool CanBreakAttack();
  virtual bool CanBlockAttack(const engine::Vector3& attackPoint);
  virtual int GetDefenseRecoilID();
  virtual bool InRecoilRange(const tHitInfo& hitInfo);
  virtual void SetLeftWeapon(engine::GameObject* weaponObject);
  virtual void SetRightWeapon(engine::GameObject* weaponObject);
  virtual void SetLeftWeapon(tMeleeWeapon* weapon);
  virtual void SetRightWeapon(tMeleeWeapon* weapon);
  virtual tMeleeWeapon* CurrentActiveAttackWeapon();
  virtual tMeleeWeapon* CurrentActiveDefenseWeapon();
  virtual tMeleeWeapon* CurrentAttackWeapon();
  virtual tMeleeWeapon* CurrentDefenseWeapon();
  virtual void ResetRecoil();

  /// Closes every damage window (limbs and weapons): used when the character stops fighting
  /// mid-attack (death, ragdoll, animator switched off), which no state exit reports.
  void CloseAllDamage();
  bool isInit = false;
  OPERATIONS(ResetRecoil)

private:
  /// The weapon counts: it exists and its object is active.
  static bool Usable(const tMeleeWeapon* w) { return w && w->gameObject()->activeInHierarchy(); }
  /// The defence weapon the queries use: left first, then right, neither of type OnlyAttack.
  tMeleeWeapon* DefenseWeapon(bool* isLeft = nullptr);
  tMeleeWeapon* AttackWeapon();
  tEventSystems::tIMeleeFighter* fighter_ = nullptr;
  int damageMultiplier_ = 0, currentRecoilID_ = 0, currentReactionID_ = 0;
  bool ignoreDefense_ = false, activeRagdoll_ = false, inRecoil_ = false;
  float senselessTime_ = 0;
  std::string attackName_;
};

}  // namespace Tarnell::tMelee
