#pragma once
/// What a melee fighter offers the attack behaviours and the weapons of its opponents: it hears
/// its attack windows, receives attacks (and may block them), can be parried and can recoil.
#include "character/tDamage.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tarnell {
class tICharacter;
}

namespace Tarnell::tEventSystems {

class tIAttackListener {
public:
  virtual ~tIAttackListener() = default;
  virtual void OnEnableAttack() = 0;
  virtual void OnDisableAttack() = 0;
  virtual void ResetAttackTriggers() = 0;
};

class tIMeleeFighter;

class tIAttackReceiver {
public:
  virtual ~tIAttackReceiver() = default;
  /// A receiver that blocks clears `damage.hitReaction` (the attacker reads it back).
  virtual void OnReceiveAttack(tDamage& damage, tIMeleeFighter* attacker) = 0;
};

class tIMeleeFighter : public virtual tIAttackListener, public virtual tIAttackReceiver {
public:
  virtual void BreakAttack(int breakAtkID) = 0;
  virtual void OnRecoil(int recoilID) = 0;
  virtual bool isAttacking() const = 0;
  virtual bool isArmed() const = 0;
  virtual bool isBlocking() const = 0;
  virtual engine::Transform* fighterTransform() const = 0;
  virtual engine::GameObject* fighterGameObject() const = 0;
  virtual tICharacter* character() const = 0;
};

class tIMeeleFighterHelper {
public:
  static bool IsMeleeFighter(const engine::GameObject* object);
  static tIMeleeFighter* GetMeleeFighter(const engine::GameObject* object);
  /// To the object's attack receiver when it has one, else the plain damage path.
  static void ApplyDamage(engine::GameObject* receiver, tDamage& damage, tIMeleeFighter* attacker);
};

}  // namespace Tarnell::tEventSystems
