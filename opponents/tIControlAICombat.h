#pragma once
/// What the state machine's fight actions ask of an enemy that fights: when it may strike, the
/// distances it keeps, its strafing side, its attack series and its block.
#include <string_view>

#include "engine/core/Math.h"
#include "opponents/tIControlAI.h"

namespace engine {
class Object;
}

namespace Tarnell::tCharacterController::AI {

class tIControlAICombat : public virtual tIControlAI {
public:
  /// -1 left, 0 stand, 1 right.
  virtual int strafeCombatSide() const = 0;
  /// m; nearer than this the enemy backs off.
  virtual float minDistanceOfTheTarget() const = 0;
  /// m; the enemy fights within this range.
  virtual float combatRange() const = 0;
  virtual bool isInCombat() const = 0;
  virtual void SetIsInCombat(bool value) = 0;
  virtual bool strafeCombatMovement() const = 0;
  /// Attacks left in the running series.
  virtual int attackCount() const = 0;
  virtual void SetAttackCount(int value) = 0;
  /// m; the enemy strikes when its target is this close.
  virtual float attackDistance() const = 0;
  virtual bool isAttacking() const = 0;
  /// The enemy may start an attack now.
  virtual bool canAttack() const = 0;
  /// Starts a new series: its length, the pause before it, the pause before the next block try.
  virtual void InitAttackTime() = 0;
  /// Cancels the series: no attacks left, the next one after a pause.
  virtual void ResetAttackTime() = 0;
  virtual void Attack(bool strongAttack = false, int attackID = -1, bool forceCanAttack = false) = 0;
  virtual bool isBlocking() const = 0;
  virtual bool canBlockInCombat() const = 0;
  virtual void ResetBlockTime() = 0;
  /// Maybe starts a block (by the blocking chance) when one may be tried.
  virtual void Blocking() = 0;
  virtual void AimTo(const engine::Vector3& point, float stayLookTime = 1.0f, engine::Object* sender = nullptr) = 0;
  virtual void AimToTarget(float stayLookTime = 1.0f, engine::Object* sender = nullptr) = 0;
  virtual bool isAiming() const = 0;
  virtual bool isArmed() const = 0;
  /// Some layer's current state carries the tag.
  virtual bool IsAnimatorTag(std::string_view tag) const = 0;
};

}  // namespace Tarnell::tCharacterController::AI
