#pragma once
/// The locomotion of an AI character: paces and their speeds, turning toward a wanted direction,
/// the body's velocity from its movement input, ground and death handling, and the animation
/// parameters the body feeds. What to do comes from tControlAI above it.
#include "character/tCharacter.h"
#include "engine/core/EventList.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI {

/// Speeds of one kind of movement.
struct tMovementSpeed {
  float rotationSpeed = 10;  ///< turning factor per second
  float walkSpeed = 2;       ///< m/s at the walking pace
  float runningSpeed = 3;    ///< m/s at the running pace
  float sprintSpeed = 4;     ///< m/s at the sprinting pace
  float crouchSpeed = 2;     ///< m/s crouched
  RECORD_FIELDS(rotationSpeed, walkSpeed, runningSpeed, sprintSpeed, crouchSpeed)
};

class tAIMotor : public skCharacter {
  COMPONENT(tAIMotor, skCharacter)
public:
  bool disableControllerOnStart = false;
  tAIMovementSpeed currentSpeed = tAIMovementSpeed::Idle;
  float animatorSpeed = 1;           ///< animation playback speed
  float inputMagnitudeSmooth = 0.2f; ///< s of damping of "InputMagnitude"
  bool useRootMotion = false;
  tMovementSpeed freeSpeed, strafeSpeed;
  bool _useStepOffSet = true;
  float stepOffsetEnd = 0.45f;       ///< m
  float stepOffsetStart = 0.05f;     ///< m
  float stepSmooth = 4;
  float jumpSpeedPerMeter = 0.15f;
  float jumpHeight = 0.75f;          ///< m
  float checkGroundDistance = 0.3f;  ///< m below the feet that still counts as ground
  engine::LayerMask groundLayer = 1;
  bool useAutoCrouch = false;
  float headDetectStart = 0.4f, headDetectHeight = 0.4f, headDetectMargin = 0.02f;
  engine::LayerMask autoCrouchLayer = 1;
  engine::EventList<> onEnableController, onDisableController, onUpdateAI;
  FIELDS(disableControllerOnStart, currentSpeed, animatorSpeed, inputMagnitudeSmooth, useRootMotion, freeSpeed,
         strafeSpeed, _useStepOffSet, stepOffsetEnd, stepOffsetStart, stepSmooth, jumpSpeedPerMeter, jumpHeight,
         checkGroundDistance, groundLayer, useAutoCrouch, headDetectStart, headDetectHeight, headDetectMargin,
         autoCrouchLayer, onEnableController, onDisableController, onUpdateAI)

  // ---- state ----
  bool isStrafing_ = false;
  bool isGrounded = true;
  engine::Vector3 targetDirection{0.0f};  ///< world direction to face
  engine::Vector3 input{0.0f};            ///< local movement input
  bool lockMovement = false, lockRotation = false, stopMove = false;
  bool isJumping = false;
  bool isRolling_ = false;
  bool customAction = false;
  engine::Vector3 temporaryDirection{0.0f};
  float temporaryDirectionTime = 0;  ///< s left facing temporaryDirection
  float speed = 0, direction = 0, rotationMagnitude = 0;

  /// Largest animation input of the current pace.
  float maxSpeed() const { return MaxSpeedOf(currentSpeed); }
  /// m/s of the body at an input magnitude (paces between their speeds).
  float MetresPerSecond(float inputMagnitude) const;
  engine::Rigidbody* rigidbody() const { return rb_.get(); }
  engine::Collider* bodyCollider() const { return collider_.get(); }
  /// Height of the body collider, m.
  float ColliderHeight() const;
  float ColliderRadius() const;

  /// Freezes the body on death (kinematic, collider off, "isDead"); revival releases it.
  void SetIsDead(bool value) override;
  /// The character's intake; a rolling body plays no hit reaction.
  void TakeDamage(const tDamage& damage) override;
  /// The ragdoll takes the body: the motor stops, its body freezes and its collider turns trigger.
  void EnableRagdoll() override;
  /// The ragdoll hands the body back: it raises onDisableRagdoll and the body moves again.
  void ResetRagdoll() override;
  /// Faces forward, zeroes the input, makes the body kinematic and switches the controller off.
  virtual void DisableAIController();
  /// Makes the body dynamic and switches the controller on.
  virtual void EnableAIController();

  void FixedUpdate() override;
  /// An outside push (a scripted shove) drives the body: the motor leaves its velocity alone.
  void SetExternalPush(bool on) { externalPush_ = on; }
  OPERATIONS(SetExternalPush)

protected:
  /// Motor start: health, animator and its parameters, body, friction materials.
  void StartMotor();
  /// Step offset, locomotion, physics behaviour, ground check.
  virtual void UpdateMotor();
  /// Playback speed, locomotion parameters, death, action flags from state tags.
  virtual void UpdateAnimator();
  virtual void ControlLocomotion();
  virtual void CheckGround();
  /// Turns toward a world direction at the movement's rotation speed.
  void RotateToDirection(const engine::Vector3& dir);
  virtual void HandleDeath();

  engine::Ref<engine::Rigidbody> rb_;
  engine::Ref<engine::Collider> collider_;
  std::shared_ptr<engine::PhysicMaterial> frictionPhysics_, maxFrictionPhysics_, slippyPhysics_;
  tAnimatorParameter inputMagnitudeHash_, inputHorizontalHash_, inputVerticalHash_, isDeadHash_, isGroundedHash_;
  engine::Vector3 wantedVelocity_{0.0f};  // planar m/s for the next physics steps
  bool deathHandled_ = false;
  bool externalPush_ = false;
  bool motorStarted_ = false;
};

}  // namespace Tarnell::tCharacterController::AI
