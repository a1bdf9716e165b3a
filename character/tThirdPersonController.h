#pragma once
/// The top of the character motor: locomotion and rotation control, the move direction (in the
/// camera's axes), sprint, crouch, strafe, jump, roll, run-to-a-point and root motion.
#include "character/tThirdPersonAnimator.h"

namespace Tarnell::tCharacterController {

class tThirdPersonController : public com::skelmor::games::skThirdPersonAnimator {
  COMPONENT(tThirdPersonController, com::skelmor::games::skThirdPersonAnimator)
public:
  // ---- overridable, in slot order ----
  /// Runs to a point: the input that heads there in the frame the move direction is built in.
  virtual void MoveToPosition(engine::Transform* target);
  virtual void MoveToPosition(const engine::Vector3& position);
  /// On each root-motion callback: the roll, locked actions, root-motion locomotion.
  virtual void ControlAnimatorRootMotion();
  /// Each physics step: the speed set of the mode, then the move (without root motion).
  virtual void ControlLocomotionType();
  virtual void ControlRotationType();
  virtual void ControlKeepDirection();
  /// Each physics step: input to a world move direction in the axes of `referenceTransform`.
  virtual void UpdateMoveDirection(engine::Transform* referenceTransform = nullptr);
  virtual void Sprint(bool value);
  virtual void Crouch();
  virtual void Strafe();
  virtual void Jump(bool consumeStamina = false);
  virtual void Roll();

  /// The velocity of a roll from the animation's root motion.
  virtual void RollBehavior();

protected:
  engine::Routine JumpDelay();
  /// The reference the last move direction was built in (null: world axes).
  engine::Ref<engine::Transform> moveReference_;
};

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

class skThirdPersonController : public Tarnell::tCharacterController::tThirdPersonController {
  COMPONENT(skThirdPersonController, Tarnell::tCharacterController::tThirdPersonController)
public:
  bool ignoreFalling = false;
  bool lockGravity = false;
  FIELDS(ignoreFalling, lockGravity)

  bool IgnoreFalling() const { return ignoreFalling; }
  /// Also writes the animation bool "IgnoreFalling".
  void SetIgnoreFalling(bool value);
  bool LockGravity() const { return lockGravity; }
  /// Gravity off while locked (velocity zeroed), and IgnoreFalling follows.
  void SetLockGravity(bool value);
  void EnableGravity() { SetLockGravity(false); }
  void DisableGravity() { SetLockGravity(true); }
};

}  // namespace com::skelmor::games
