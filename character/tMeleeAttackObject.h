#pragma once
/// The striking part of a limb or a weapon: its damage template and hit boxes, the damage window
/// its manager opens and closes, and the turning of a contact into damage or into a recoil.
#include <vector>

#include "character/tDamage.h"
#include "character/tHitBox.h"
#include "character/tMeleeTypes.h"
#include "engine/core/Behaviour.h"

namespace Tarnell::tMelee {

class tMeleeManager;

class tMeleeAttackObject : public engine::Behaviour {
  COMPONENT(tMeleeAttackObject, engine::Behaviour)
public:
  std::string attackObjectName;  ///< matched against a body member's part when it has no attack object
  tDamage damage;                ///< damage template of this limb or weapon
  engine::Ref<engine::Transform> overrideDamageSender;
  std::vector<engine::Ref<tHitBox>> hitBoxes;
  int damageModifier = 0;        ///< added to the template value at delivery
  bool canApplyDamage = false;   ///< the damage window is open
  OnHitEnter onDamageHit, onRecoilHit;
  engine::EventList<const tDamage&> onPassDamage;
  engine::EventList<> onEnableDamage, onDisableDamage;
  engine::Ref<tMeleeManager> meleeManager;
  FIELDS(attackObjectName, damage, overrideDamageSender, hitBoxes, damageModifier, onDamageHit, onRecoilHit,
         onPassDamage, onEnableDamage, onDisableDamage)

  // ---- overridable, in slot order ----
  /// First frame: owns its hit boxes; without any it switches itself off.
  void Start() override;
  virtual void SetActiveDamage(bool value);
  virtual void OnHit(tHitBox* hitBox, engine::Collider* other);
  /// False when the receiver blocked.
  virtual bool ApplyDamage(tHitBox* hitBox, engine::Collider* other, const tDamage& damage);

  /// The character a collider belongs to: the object of its health controller, else of its body.
  static engine::GameObject* CharacterOf(engine::Collider* c);
  /// The collider belongs to the manager's character (any bone of it).
  bool IsOwnCollider(engine::Collider* c) const;
  /// Some box of this object already hit that character in this window.
  bool AlreadyHit(engine::GameObject* character) const;

private:
  bool started_ = false;
};

}  // namespace Tarnell::tMelee
