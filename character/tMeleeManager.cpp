/*
 * Holds the state of the current attack and applies it to each contact, and answers questions
 * about the weapons in both hands. Init links limbs and weapons to this manager and closes their
 * damage windows. SetActiveAttack then stores the attack's settings and opens or closes one limb
 * or weapon; OnDamageHit reads those stored settings when a contact comes in, so they must be set
 * before the hit. OnRecoilHit handles contacts that throw the attacker back. The attack, defence
 * and move set queries use a weapon only while its object is active, and otherwise return
 * defaults, zero or false.
 */
#include "character/tMeleeManager.h"

#include <cmath>

#include "character/tDamageHelper.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tMelee::tMeleeManager)

namespace Tarnell::tMelee {

using engine::Vector3;

void tMeleeManager::Start() { Init(); }

// Runs its body once, however often it is called. Weapons given later must come through
// SetLeftWeapon or SetRightWeapon, which do the same linking.
void tMeleeManager::Init() {
  if (isInit) return;
  isInit = true;
  fighter_ = gameObject()->GetComponent<tEventSystems::tIMeleeFighter>();
  std::vector<tMeleeAttackObject*> found;
  for (tBodyMember& m : Members) {
    // An attack object already assigned is kept; otherwise the first child whose name equals
    // bodyPart is taken.
    if (!m.attackObject) {
      found.clear();
      gameObject()->GetComponentsInChildren(found);
      for (tMeleeAttackObject* a : found)
        if (a->attackObjectName == m.bodyPart) {
          m.attackObject = a;
          break;
        }
      if (!m.attackObject) {
        engine::Debug::LogWarning("Can't find the attack Object " + m.bodyPart);
        // Skips the weapon search below as well, so for a lower arm without an attack object the
        // hand's weapon reference stays as it was.
        continue;
      }
    }
    tMeleeAttackObject* a = m.attackObject.get();
    // Only the damage value comes from the default; the other settings in the limb's own record
    // stay.
    a->damage.damageValue = defaultDamage.damageValue;
    if (m.bodyPart == "LeftLowerArm") leftWeapon = a->GetComponentInChildren<tMeleeWeapon>(true);
    if (m.bodyPart == "RightLowerArm") rightWeapon = a->GetComponentInChildren<tMeleeWeapon>(true);
    a->meleeManager = this;
    a->SetActiveDamage(false);
  }
  // Covers weapons assigned directly to the fields as well as those just found under the arms.
  for (tMeleeWeapon* w : {leftWeapon.get(), rightWeapon.get()})
    if (w) {
      w->SetActiveDamage(false);
      w->meleeManager = this;
    }
}

// ---------------------------------------------------------------- the open window

void tMeleeManager::SetActiveAttack(const std::vector<std::string>& bodyParts, tAttackType type, bool active,
                                    int multiplier, int recoilID, int reactionID, bool ignoreDef, bool ragdoll,
                                    float senseless, const std::string& name) {
  // Each part gets the full set of settings again. An empty list changes nothing, not even the
  // stored settings.
  for (const std::string& part : bodyParts)
    SetActiveAttack(part, type, active, multiplier, recoilID, reactionID, ignoreDef, ragdoll, senseless, name);
}

void tMeleeManager::SetActiveAttack(const std::string& bodyPart, tAttackType type, bool active, int multiplier,
                                    int recoilID, int reactionID, bool ignoreDef, bool ragdoll, float senseless,
                                    const std::string& name) {
  // The manager keeps one set of settings for all limbs and weapons, so the latest call wins. A
  // closing call overwrites them too, even while another part is still open.
  SetDamageMultiplier(multiplier);
  SetCurrentRecoilID(recoilID);
  SetCurrentReactionID(reactionID);
  SetIgnoreDefense(ignoreDef);
  SetActiveRagdoll(ragdoll);
  SetAttackName(name);
  SetSenselessTime(senseless);
  if (type == tAttackType::MeleeWeapon) {
    tMeleeWeapon* w = nullptr;
    if (bodyPart == "RightLowerArm" && rightWeapon) w = rightWeapon.get();
    else if (bodyPart == "LeftLowerArm" && leftWeapon) w = leftWeapon.get();
    if (w) {
      w->meleeManager = this;
      w->SetActiveDamage(active);
    }
    // A weapon attack never falls back to the limb: with an empty right hand, RightLowerArm opens
    // nothing.
    return;
  }
  for (tBodyMember& m : Members)
    if (m.bodyPart == bodyPart) {
      m.SetActiveDamage(active);
      // Only the first member with this name is switched.
      return;
    }
}

void tMeleeManager::CloseAllDamage() {
  // Touches only windows that are open, the same test AnyDamageOpen makes on the input side. The
  // stored attack settings are left alone.
  for (tBodyMember& m : Members)
    if (m.attackObject && m.attackObject->canApplyDamage) m.SetActiveDamage(false);
  for (tMeleeWeapon* w : {leftWeapon.get(), rightWeapon.get()})
    if (w && w->canApplyDamage) w->SetActiveDamage(false);
}

// ---------------------------------------------------------------- contacts

void tMeleeManager::OnDamageHit(tHitInfo& hitInfo) {
  // Works on a copy, so the changes below do not pile up in the limb's or weapon's own record.
  // hitInfo.attackObject must not be null.
  tDamage damage(hitInfo.attackObject->damage);
  damage.sender = transform();
  damage.reaction_id = currentReactionID();
  damage.recoil_id = currentRecoilID();
  if (activeRagdoll()) {
    damage.activeRagdoll = true;
    // The target falls with the momentum of the hit.
    if (engine::Vec3::SqrMagnitude(damage.force) == 0 && ragdollPush > 0 && hitInfo.targetCollider) {
      engine::Vector3 away = hitInfo.targetCollider->transform()->position() - transform()->position();
      // Height is dropped so a target on a step is pushed level. With ragdollPush 3 and the target
      // straight ahead along z, the force is (0, 1, 3): 3 away and 1 up.
      away.y = 0;
      // Attacker and target on the same spot give no direction to normalise, so the force stays
      // zero.
      if (engine::Vec3::SqrMagnitude(away) > 1e-6f)
        damage.force = engine::Vec3::Normalized(away) * ragdollPush + engine::Vector3(0, ragdollPush / 3, 0);
    }
  }
  // An empty name, a false flag and a zero time mean "not set" and keep the record's own values.
  // The reaction and recoil ids above always replace them.
  if (!attackName().empty()) damage.damageType = attackName();
  if (ignoreDefense()) damage.ignoreDefense = true;
  if (senselessTime() != 0) damage.senselessTime = senselessTime();
  // Multipliers of 0 and 1 leave the damage as it is; 3 turns 10 into 30.
  if (damageMultiplier() >= 2) damage.damageValue *= float(damageMultiplier());
  // ApplyDamage returning false is taken as a block. The flag is set before the event so listeners
  // can read it.
  hitInfo.targetIsBlocking = !hitInfo.attackObject->ApplyDamage(hitInfo.hitBox, hitInfo.targetCollider, damage);
  onDamageHit.Invoke(hitInfo);
}

void tMeleeManager::OnRecoilHit(tHitInfo& hitInfo) {
  // inRecoil lets one swing that touches several surfaces recoil only once; the flag clears after
  // a second.
  if (!hitProperties.useRecoil || !InRecoilRange(hitInfo) || inRecoil()) return;
  SetInRecoil(true);
  if (fighter_) fighter_->OnRecoil(currentRecoilID());
  onRecoilHit.Invoke(hitInfo);
  // The method is called by name, so the text must match the ResetRecoil entry under OPERATIONS in
  // the class.
  Invoke("ResetRecoil", 1.0f);
}

void tMeleeManager::ResetRecoil() { SetInRecoil(false); }

bool tMeleeManager::InRecoilRange(const tHitInfo& hitInfo) {
  Vector3 d = hitInfo.hitPoint - transform()->position();
  d.y = 0;
  // A contact straight above or below has no horizontal direction and counts as in range.
  if (engine::Vec3::SqrMagnitude(d) < 1e-8f) return true;
  float yawHit = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
  Vector3 f = transform()->forward();
  float yawSelf = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
  // DeltaAngle takes the short way round: facing 170 with the hit at -170 gives 20 degrees, not
  // -340.
  float y = engine::Mathf::DeltaAngle(yawSelf, yawHit);
  // Either side counts the same: a contact on the left is no nearer the front than one on the right.
  return std::fabs(y) <= hitProperties.recoilRange;
}

void tMeleeManager::OnDefense() {
  // Notifies the weapons in both hands that can defend, whereas DefenseWeapon picks just one for
  // the numbers.
  for (tMeleeWeapon* w : {leftWeapon.get(), rightWeapon.get()})
    if (Usable(w) && w->meleeType != tMeleeType::OnlyAttack) w->OnDefense();
}

// ---------------------------------------------------------------- queries

tMeleeWeapon* tMeleeManager::AttackWeapon() {
  tMeleeWeapon* w = rightWeapon.get();
  return Usable(w) && w->meleeType != tMeleeType::OnlyDefense ? w : nullptr;
}

// isLeft is written only when a weapon is found, so callers should give it a starting value.
tMeleeWeapon* tMeleeManager::DefenseWeapon(bool* isLeft) {
  for (int i = 0; i < 2; ++i) {
    tMeleeWeapon* w = i == 0 ? leftWeapon.get() : rightWeapon.get();
    if (Usable(w) && w->meleeType != tMeleeType::OnlyAttack) {
      if (isLeft) *isLeft = i == 0;
      return w;
    }
  }
  return nullptr;
}

int tMeleeManager::GetAttackID() {
  auto* w = AttackWeapon();
  return w ? w->attackID : 0;
}
float tMeleeManager::GetAttackStaminaCost() {
  auto* w = AttackWeapon();
  return w ? w->staminaCost : defaultStaminaCost;
}
float tMeleeManager::GetAttackStaminaRecoveryDelay() {
  auto* w = AttackWeapon();
  return w ? w->staminaRecoveryDelay : defaultStaminaRecoveryDelay;
}
float tMeleeManager::GetAttackDistance() {
  auto* w = AttackWeapon();
  return w ? w->distanceToAttack : defaultAttackDistance;
}
// Any active right weapon counts here, whatever its type. The 0 makes meleeMoveSetID use the
// default set.
int tMeleeManager::GetMoveSetID() { return Usable(rightWeapon.get()) ? rightWeapon->movesetID : 0; }

int tMeleeManager::GetDefenseID() {
  bool left = false;
  tMeleeWeapon* w = DefenseWeapon(&left);
  if (!w) return 0;
  // The hash test comes first because the parameter is optional. The flag is true when the right
  // hand defends.
  if (auto* a = GetComponent<engine::Animator>(); a && a->HasParameter(engine::Animator::StringToHash("FlipAnimation")))
    a->SetBool("FlipAnimation", !left);
  return w->defenseID;
}
int tMeleeManager::GetDefenseRate() {
  auto* w = DefenseWeapon();
  return w ? w->defenseRate : defaultDefenseRate;
}
bool tMeleeManager::CanBreakAttack() {
  auto* w = DefenseWeapon();
  return w ? w->breakAttack : false;
}
int tMeleeManager::GetDefenseRecoilID() {
  auto* w = DefenseWeapon();
  return w ? w->recoilID : 0;
}

bool tMeleeManager::CanBlockAttack(const Vector3& attackPoint) {
  // The sign is dropped, so the range counts to each side: 90 accepts -60 and 60 but not 120.
  // Without a defence weapon the default range applies, so bare hands can block.
  float a = std::fabs(tDamageHelper::HitAngle(transform(), attackPoint, true));
  if (auto* w = DefenseWeapon()) return a <= w->defenseRange;
  return a <= defaultDefenseRange;
}

// ---------------------------------------------------------------- weapons

void tMeleeManager::SetLeftWeapon(engine::GameObject* o) { SetLeftWeapon(o ? o->GetComponent<tMeleeWeapon>() : nullptr); }
void tMeleeManager::SetRightWeapon(engine::GameObject* o) { SetRightWeapon(o ? o->GetComponent<tMeleeWeapon>() : nullptr); }

void tMeleeManager::SetLeftWeapon(tMeleeWeapon* weapon) {
  if (weapon) {
    leftWeapon = weapon;
    weapon->SetIsEquipped(true);
    weapon->SetActiveDamage(false);
    weapon->meleeManager = this;
    // The second value tells listeners the hand: true for left, false for right.
    onEquipWeapon.Invoke({weapon, true});
  } else {
    // Raised before the reference is cleared, so listeners can still find the weapon on the
    // manager. An already empty hand raises nothing.
    if (leftWeapon) onUnequipWeapon.Invoke({leftWeapon.get(), true});
    leftWeapon = nullptr;
  }
}

void tMeleeManager::SetRightWeapon(tMeleeWeapon* weapon) {
  if (weapon) {
    rightWeapon = weapon;
    weapon->SetIsEquipped(true);
    weapon->SetActiveDamage(false);
    weapon->meleeManager = this;
    onEquipWeapon.Invoke({weapon, false});
  } else {
    if (rightWeapon) onUnequipWeapon.Invoke({rightWeapon.get(), false});
    rightWeapon = nullptr;
  }
}

namespace {
bool Attacks(const tMeleeWeapon* w) {
  return w && (w->meleeType == tMeleeType::OnlyAttack || w->meleeType == tMeleeType::AttackAndDefense);
}
bool Defends(const tMeleeWeapon* w) {
  return w && (w->meleeType == tMeleeType::OnlyDefense || w->meleeType == tMeleeType::AttackAndDefense);
}
}  // namespace

// Prefers the right hand and goes by weapon type alone; it does not ask whether the object is
// active or equipped.
tMeleeWeapon* tMeleeManager::CurrentAttackWeapon() {
  if (Attacks(rightWeapon.get())) return rightWeapon.get();
  if (Attacks(leftWeapon.get())) return leftWeapon.get();
  return nullptr;
}
tMeleeWeapon* tMeleeManager::CurrentDefenseWeapon() {
  if (Defends(rightWeapon.get())) return rightWeapon.get();
  if (Defends(leftWeapon.get())) return leftWeapon.get();
  return nullptr;
}
tMeleeWeapon* tMeleeManager::CurrentActiveAttackWeapon() {
  tMeleeWeapon* w = CurrentAttackWeapon();
  // The equipped test follows the choice of hand, so an unequipped right attack weapon gives null
  // without trying the left.
  return w && w->IsEquipped() ? w : nullptr;
}
tMeleeWeapon* tMeleeManager::CurrentActiveDefenseWeapon() {
  tMeleeWeapon* w = CurrentDefenseWeapon();
  return w && w->IsEquipped() ? w : nullptr;
}

}  // namespace Tarnell::tMelee
