#pragma once
/// Hashes of the animation parameters the character bridge writes, computed once.
#include "engine/anim/AnimatorStateInfo.h"

namespace Tarnell::tCharacterController {

struct tAnimatorParameters {
  static constexpr int InputHorizontal = engine::AnimatorHash("InputHorizontal");
  static constexpr int InputVertical = engine::AnimatorHash("InputVertical");
  static constexpr int InputMagnitude = engine::AnimatorHash("InputMagnitude");
  static constexpr int RotationMagnitude = engine::AnimatorHash("RotationMagnitude");
  static constexpr int TurnOnSpotDirection = engine::AnimatorHash("TurnOnSpotDirection");
  static constexpr int ActionState = engine::AnimatorHash("ActionState");
  static constexpr int ResetState = engine::AnimatorHash("ResetState");
  static constexpr int IsDead = engine::AnimatorHash("isDead");
  static constexpr int IsGrounded = engine::AnimatorHash("IsGrounded");
  static constexpr int IsCrouching = engine::AnimatorHash("IsCrouching");
  static constexpr int IsStrafing = engine::AnimatorHash("IsStrafing");
  static constexpr int IsSprinting = engine::AnimatorHash("IsSprinting");
  static constexpr int IsSliding = engine::AnimatorHash("IsSliding");
  static constexpr int GroundDistance = engine::AnimatorHash("GroundDistance");
  static constexpr int GroundAngle = engine::AnimatorHash("GroundAngle");
  static constexpr int VerticalVelocity = engine::AnimatorHash("VerticalVelocity");
  static constexpr int IdleRandom = engine::AnimatorHash("IdleRandom");
  static constexpr int IdleRandomTrigger = engine::AnimatorHash("IdleRandomTrigger");
  static constexpr int InputDirection = engine::AnimatorHash("InputDirection");
  static constexpr int AttackID = engine::AnimatorHash("AttackID");
  static constexpr int DefenseID = engine::AnimatorHash("DefenseID");
  static constexpr int IsBlocking = engine::AnimatorHash("IsBlocking");
  static constexpr int MoveSet_ID = engine::AnimatorHash("MoveSet_ID");
  static constexpr int RecoilID = engine::AnimatorHash("RecoilID");
  static constexpr int TriggerRecoil = engine::AnimatorHash("TriggerRecoil");
  static constexpr int WeakAttack = engine::AnimatorHash("WeakAttack");
  static constexpr int StrongAttack = engine::AnimatorHash("StrongAttack");
  static constexpr int UpperBody_ID = engine::AnimatorHash("UpperBody_ID");
  static constexpr int CanAim = engine::AnimatorHash("CanAim");
  static constexpr int IsAiming = engine::AnimatorHash("IsAiming");
  static constexpr int IsHipFire = engine::AnimatorHash("IsHipFire");
  static constexpr int Shot_ID = engine::AnimatorHash("Shot_ID");
  static constexpr int PowerCharger = engine::AnimatorHash("PowerCharger");
};

/// The add-on parameters; the character uses "IgnoreFalling".
struct skAnimatorParameters {
  static constexpr int AnimationSpeed = engine::AnimatorHash("AnimationSpeed");
  static constexpr int HorizontalInput = engine::AnimatorHash("HorizontalInput");
  static constexpr int VerticalInput = engine::AnimatorHash("VerticalInput");
  static constexpr int MoveSet_ID = engine::AnimatorHash("MoveSet_ID");
  static constexpr int HorizontalVelocity = engine::AnimatorHash("HorizontalVelocity");
  static constexpr int IgnoreFalling = engine::AnimatorHash("IgnoreFalling");
  static constexpr int IgnoreGravity = engine::AnimatorHash("IgnoreGravity");
  static constexpr int FlipAnimation = engine::AnimatorHash("FlipAnimation");
};

/// Names of the animation-state tags the character reads.
struct tAnimatorTags {
  static constexpr const char* LockMovement = "LockMovement";
  static constexpr const char* LockRotation = "LockRotation";
  static constexpr const char* CustomAction = "CustomAction";
  static constexpr const char* Airborne = "Airborne";
  static constexpr const char* IgnoreHeadtrack = "IgnoreHeadtrack";
  static constexpr const char* Dead = "Dead";
  static constexpr const char* Attack = "Attack";
  static constexpr const char* IsEquipping = "IsEquipping";
  static constexpr const char* IsReloading = "IsReloading";
  static constexpr const char* IgnoreIK = "IgnoreIK";
  static constexpr const char* IgnoreSupportHandIK = "IgnoreSupportHandIK";
  static constexpr const char* UpperbodyPose = "Upperbody Pose";
  static constexpr const char* IsThrowing = "IsThrowing";
  static constexpr const char* IsRolling = "IsRolling";
  static constexpr const char* TurnOnSpot = "TurnOnSpot";
};

}  // namespace Tarnell::tCharacterController
