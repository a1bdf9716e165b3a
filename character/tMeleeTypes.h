#pragma once
/// Names and small records of hand-to-hand fighting: attack kinds, weapon uses, hit-box flags,
/// the information one contact carries, the manager's hit filter and a striking limb.
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace Tarnell::tMelee {

class tMeleeAttackObject;
class tMeleeWeapon;
class tHitBox;

enum class tAttackType { Unarmed = 0, MeleeWeapon = 1 };
ENUM_NAMES(tAttackType, Unarmed, MeleeWeapon)

enum class tMeleeType { OnlyDefense = 0, OnlyAttack = 1, AttackAndDefense = 2 };
ENUM_NAMES(tMeleeType, OnlyDefense, OnlyAttack, AttackAndDefense)

/// Bit flags: a hit box may hurt (Damage), make its attacker recoil (Recoil), or both (3).
enum class tHitBoxType { Damage = 1, Recoil = 2 };
ENUM_NAMES(tHitBoxType, Damage, Recoil)

/// One contact of a hit box with a collider.
struct tHitInfo {
  tMeleeAttackObject* attackObject = nullptr;
  tHitBox* hitBox = nullptr;
  engine::Vector3 hitPoint{0.0f};  ///< the hit box's world position at the contact
  engine::Collider* targetCollider = nullptr;
  bool targetIsBlocking = false;   ///< set after the damage was delivered
};

/// Which contacts hurt and which make the attacker recoil.
struct HitProperties {
  std::vector<std::string> hitDamageTags{"Enemy"};
  bool useRecoil = true;
  bool drawRecoilGizmos = false;
  float recoilRange = 90;            ///< degrees either side of the facing
  engine::LayerMask hitRecoilLayer{1};
  RECORD_FIELDS(hitDamageTags, useRecoil, drawRecoilGizmos, recoilRange, hitRecoilLayer)
};

using tOnHitEvent = engine::EventList<const tHitInfo&>;
using OnHitEnter = engine::EventList<const tHitInfo&>;

}  // namespace Tarnell::tMelee
