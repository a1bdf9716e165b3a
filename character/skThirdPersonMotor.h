#pragma once
/// The motor with the lock-on reference, an immediate turn, a forced head check, a fall-damage
/// check with given limits and a stamina refill.
#include "character/tThirdPersonMotor.h"

namespace com::skelmor::games {

class skThirdPersonMotor : public Tarnell::tCharacterController::tThirdPersonMotor {
  COMPONENT(skThirdPersonMotor, Tarnell::tCharacterController::tThirdPersonMotor)
public:
  /// The character's lock-on component ("skLockOn"), taken at first frame when present.
  engine::Ref<engine::Behaviour> zqmLockOn;

  /// A lock-on component is present and switched on.
  bool IsLockOnAvailable() const { return zqmLockOn && zqmLockOn->isActiveAndEnabled(); }
  /// Available and it holds a target (the lock-on answers through LockOnHasTarget).
  bool IsLockOnHasTarget() const { return IsLockOnAvailable() && LockOnHasTarget && LockOnHasTarget(); }
  std::function<bool()> LockOnHasTarget;
  bool JumpFwdCondition() const { return jumpFwdCondition(); }

  void Start() override;
  void ResetStamina() { currentStamina = maxStamina(); }
  using tThirdPersonMotor::RotateToDirection;
  /// As RotateToDirection, but ignores the animation's rotation lock and turns at once when asked.
  virtual void RotateToDirection(engine::Vector3 direction, bool immediate);
  using tThirdPersonMotor::CanExitCrouch;
  /// True while crouching unless `checkByForce`; otherwise the head check.
  virtual bool CanExitCrouch(bool checkByForce);
  /// Fall damage with the given limits, whatever the grounded and jump state.
  virtual void ZQMCheckFallDamage(float fallMinHeight, float fallMinVerticalVelocity);
};

}  // namespace com::skelmor::games
