#pragma once
/// The physical motor of a third-person character on a Bullet capsule: stamina, speed sets,
/// ground probes and gravity, jump and air control, roll, slopes and sliding, steps, stop-move,
/// the capsule's shape and its friction. It never reads devices: the input component writes
/// `input` and calls the operations in a fixed order every frame and physics step.
///
/// Index:
///   - tMovementSpeed and the enumerations
///   - settings (stamina, crouch, locomotion, jump and fall, roll, ground, stop move, slopes, steps)
///   - runtime state
///   - operations (in slot order), then the steps UpdateMotor runs
#include <memory>
#include <string>

#include "character/tCharacter.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace Tarnell::tCharacterController {

class tThirdPersonMotor : public skCharacter {
  COMPONENT(tThirdPersonMotor, skCharacter)
public:
  // ---------------------------------------------------------------- speed sets, enumerations

  /// One set of speeds and smoothing rates (free and strafe locomotion each have one).
  struct tMovementSpeed {
    float movementSmooth = 6;     ///< 1/s, smoothing of input, move speed and sprint weight
    float animationSmooth = 0.2f; ///< s, damping of the locomotion animation floats
    float rotationSpeed = 20;     ///< 1/s, turning towards the move direction
    bool walkByDefault = false;   ///< normal speed is walking; sprint raises it to running
    bool rotateWithCamera = false;///< face the camera direction even without input
    float walkSpeed = 2;          ///< m/s
    float runningSpeed = 4;       ///< m/s
    float sprintSpeed = 6;        ///< m/s
    float crouchSpeed = 2;        ///< m/s
    RECORD_FIELDS(movementSmooth, animationSmooth, rotationSpeed, walkByDefault, rotateWithCamera, walkSpeed,
                  runningSpeed, sprintSpeed, crouchSpeed)

    float defaultMovementSmooth = 6, defaultAnimationSmooth = 0.2f, defaultRotationSpeed = 20;
    bool defaultWalkByDefault = false, defaultRotateWithCamera = false;
    float defaultWalkSpeed = 2, defaultRunningSpeed = 4, defaultSprintSpeed = 6, defaultCrouchSpeed = 2;
    /// Snapshots the settings.
    void Init();
    /// Restores the snapshot.
    void ResetToDefault();
  };

  enum class LocomotionType { FreeWithStrafe = 0, OnlyStrafe = 1, OnlyFree = 2 };
  enum class CustomFixedTimeStep { Default = 0, FPS30 = 1, FPS60 = 2, FPS75 = 3, FPS90 = 4, FPS120 = 5, FPS144 = 6 };
  enum class GroundCheckMethod { Low = 0, High = 1 };
  enum class StopMoveCheckMethod { RayCast = 0, SphereCast = 1, CapsuleCast = 2 };

  // ---------------------------------------------------------------- settings
  // stamina
  float _maxStamina = 200;          ///< [Limit: >= 0]
  float _staminaRecovery = 1.2f;    ///< added per physics step
  float _sprintStamina = 30;        ///< spent per second of sprint
  float _jumpStamina = 30;
  float _rollStamina = 25;
  // crouch
  float crouchHeightReduction = 2;  ///< divisor of capsule height and centre [Limit: > 0]
  float crouchColliderRadius = 1.5f;///< factor on capsule radius
  engine::LayerMask autoCrouchLayer{1};  ///< what the head check sees
  float crouchHeadDetect = 0.95f;   ///< m, head check distance
  // locomotion
  float _speedMultiplier = 1;
  bool rotateByWorld = false;       ///< move in world axes instead of camera axes
  bool moveForwardInFree = false;   ///< free locomotion always moves along the facing
  LocomotionType _locomotionType = LocomotionType::FreeWithStrafe;
  tMovementSpeed freeSpeed, strafeSpeed;
  bool disableAnimations = false;
  bool useRootMotion = false;
  bool useLeanMovementAnim = true;
  float leanSmooth = 0.05f;
  bool useTurnOnSpotAnim = true;
  float turnOnSpotSmooth = 0.01f;
  float randomIdleTime = 0;         ///< s; random idles when above 0
  bool ignoreAnimatorMovement = false;
  bool useContinuousSprint = true;  ///< a press toggles sprint instead of holding it
  bool sprintOnlyFree = true;       ///< sprinting leaves strafe mode
  CustomFixedTimeStep customFixedTimeStep = CustomFixedTimeStep::FPS60;
  // jump and fall
  bool jumpWithRigidbodyForce = false;
  bool jumpAndRotate = true;        ///< may turn while airborne
  float jumpTimer = 0.3f;           ///< s of upward push
  float jumpStandingDelay = 0.25f;  ///< s before a standing jump leaves the ground
  float _jumpHeight = 4;            ///< m/s upward during the push
  float _airSpeed = 5;              ///< m/s
  float _airSmooth = 6;             ///< 1/s
  float _extraGravity = -10;        ///< m/s per second, negative is down
  float _limitFallVelocity = -15;   ///< m/s
  float _ragdollVelocity = -15;     ///< m/s landing speed that asks for the ragdoll; 0 disables
  float _fallMinHeight = 6;         ///< m of fall without damage
  float _fallMinVerticalVelocity = -10;  ///< m/s; slower landings never hurt
  float _fallDamage = 10;           ///< damage per metre beyond the minimum height
  // roll
  bool useRollRootMotion = true;
  float rollTransition = 0.25f;     ///< s of cross-fade
  float rollHeightReduction = 1.6f; ///< divisor of capsule height and centre [Limit: > 0]
  float rollColliderRadius = 1.5f;  ///< factor on capsule radius
  bool rollControl = true;          ///< steer while rolling
  float _rollSpeed = 0;             ///< 0 means 1
  float _rollRotationSpeed = 20;
  bool _rollUseGravity = true;
  float _rollUseGravityTime = 0.2f; ///< normalized roll time after which gravity applies
  float _timeToRollAgain = 0.75f;   ///< normalized roll time after which a new roll is allowed
  bool _noDamageWhileRolling = true;
  bool _noActiveRagdollWhileRolling = true;
  // ground
  engine::LayerMask groundLayer{1};
  GroundCheckMethod groundCheckMethod = GroundCheckMethod::High;
  float groundDetectionDistance = 10;  ///< m
  bool useSnapGround = true;
  float snapPower = 0.5f;
  float groundMinDistance = 0.1f;   ///< m; closer is grounded
  float groundMaxDistance = 0.5f;   ///< m; farther is airborne
  // stop move
  engine::LayerMask stopMoveLayer{0};
  float stopMoveRayDistance = 1;    ///< m
  float stopMoveMaxHeight = 1.6f;   ///< m
  StopMoveCheckMethod stopMoveCheckMethod = StopMoveCheckMethod::RayCast;
  // slopes
  bool _useSlopeLimit = true;
  float _slopeLimit = 75;           ///< degrees
  float _stopSlopeMargin = 20;      ///< degrees off head-on that still stop
  float _SlopeSidewaysSmooth = 2;   ///< 1/s
  float _slopeMinDistance = 0;      ///< m
  float _slopeMaxDistance = 1.5f;   ///< m
  float _slopeLimitHeight = 0.2f;   ///< fraction of capsule height
  bool _useSlide = true;
  float _slideDownVelocity = 10;    ///< m/s
  float _slideDownSmooth = 2;
  float _slideSidewaysVelocity = 0.5f;
  float _SlidingEnterTime = 0.2f;   ///< s
  float _RotateSlopeEnterTime = 0.1f;  ///< s
  float _rotateDownSlopeSmooth = 8;
  // steps
  bool _useStepOffset = true;
  engine::LayerMask stepOffsetLayer{1};
  float _stepOffsetMaxHeight = 0.5f; ///< m
  float _stepOffsetMinHeight = 0;    ///< m
  float _stepOffsetDistance = 0.1f;  ///< m
  bool debugWindow = false;

  engine::EventList<> OnExitGround, OnGrounded, OnRoll, OnJump, OnStartSprinting, OnFinishSprinting,
      OnFinishSprintingByStamina, OnStaminaEnd;

  FIELDS(_maxStamina, _staminaRecovery, _sprintStamina, _jumpStamina, _rollStamina, crouchHeightReduction,
         crouchColliderRadius, autoCrouchLayer, crouchHeadDetect, _speedMultiplier, rotateByWorld, moveForwardInFree,
         _locomotionType, freeSpeed, strafeSpeed, disableAnimations, useRootMotion, useLeanMovementAnim, leanSmooth,
         useTurnOnSpotAnim, turnOnSpotSmooth, randomIdleTime, ignoreAnimatorMovement, useContinuousSprint,
         sprintOnlyFree, customFixedTimeStep, jumpWithRigidbodyForce, jumpAndRotate, jumpTimer, jumpStandingDelay,
         _jumpHeight, _airSpeed, _airSmooth, _extraGravity, _limitFallVelocity, _ragdollVelocity, _fallMinHeight,
         _fallMinVerticalVelocity, _fallDamage, useRollRootMotion, rollTransition, rollHeightReduction,
         rollColliderRadius, rollControl, _rollSpeed, _rollRotationSpeed, _rollUseGravity, _rollUseGravityTime,
         _timeToRollAgain, _noDamageWhileRolling, _noActiveRagdollWhileRolling, groundLayer, groundCheckMethod,
         groundDetectionDistance, useSnapGround, snapPower, groundMinDistance, groundMaxDistance, stopMoveLayer,
         stopMoveRayDistance, stopMoveMaxHeight, stopMoveCheckMethod, _useSlopeLimit, _slopeLimit, _stopSlopeMargin,
         _SlopeSidewaysSmooth, _slopeMinDistance, _slopeMaxDistance, _slopeLimitHeight, _useSlide, _slideDownVelocity,
         _slideDownSmooth, _slideSidewaysVelocity, _SlidingEnterTime, _RotateSlopeEnterTime, _rotateDownSlopeSmooth,
         _useStepOffset, stepOffsetLayer, _stepOffsetMaxHeight, _stepOffsetMinHeight, _stepOffsetDistance,
         debugWindow, OnExitGround, OnGrounded, OnRoll, OnJump, OnStartSprinting, OnFinishSprinting,
         OnFinishSprintingByStamina, OnStaminaEnd, currentStamina, _isSprinting, isSliding, isRolling,
         isJumping, groundDistance, _isGrounded)

  // ---------------------------------------------------------------- runtime state
  float currentStamina = 0;
  float currentStaminaRecoveryDelay = 0;  ///< s
  float jumpCounter = 0;                  ///< s of upward push left
  bool inJumpStarted = false;
  float groundDistance = 0;               ///< m, 2 decimals
  engine::RaycastHit groundHit, stepOffsetHit, slopeHitInfo;
  bool steepSlopeAhead = false;
  float _slopeSidewaysSmooth = 1, _slidingEnterTime = 0, _rotateSlopeEnterTime = 0;
  bool isSliding = false, autoCrouch = false, inCrouchArea = false, disableCheckGround = false;
  bool isRolling = false, isJumping = false, isInAirborne = false, isTurningOnSpot = false, customAction = false;
  bool _isStrafing = false;
  bool lockMovement = false, lockRotation = false, lockSetMoveSpeed = false, lockInStrafe = false;
  bool forceRootMotion = false, keepDirection = false, finishStaminaOnSprint = false, applyingStepOffset = false;
  bool lockAnimMovement = false, lockAnimRotation = false, alwaysWalkByDefault = false, blockApplyFallDamage = false;
  float defaultSpeedMultiplier = 1, jumpMultiplier = 1, timeToResetJumpMultiplier = 0;
  float heightReached = 0;  ///< m, highest height since last grounded
  float inputMagnitude = 0, rotationMagnitude = 0, verticalSpeed = 0, horizontalSpeed = 0;
  float moveSpeed = 0;      ///< m/s
  float verticalVelocity = 0, stopMoveWeight = 0, sprintWeight = 0;
  engine::Vector3 input{0.0f};  ///< raw input: x horizontal, z vertical
  engine::Vector3 oldInput{0.0f}, inputSmooth{0.0f};
  engine::Vector3 moveDirection{0.0f};  ///< world, y = 0
  engine::Vector3 lastCharacterAngle{0.0f};
  engine::Ref<engine::Transform> rotateTarget;  ///< optional transform to face (the camera)
  float colliderRadius = 0, colliderHeight = 0;
  engine::Vector3 colliderCenter{0.0f};
  float colliderRadiusDefault = 0, colliderHeightDefault = 0;
  engine::Vector3 colliderCenterDefault{0.0f};
  std::shared_ptr<engine::PhysicMaterial> frictionPhysics, maxFrictionPhysics, slippyPhysics, currentMaterialPhysics;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;

  // ---------------------------------------------------------------- properties
  bool isGrounded() const { return _isGrounded; }
  /// Raises OnGrounded / OnExitGround when the value changes.
  void SetIsGrounded(bool value);
  bool isSprinting() const { return _isSprinting; }
  void SetIsSprinting(bool value) { _isSprinting = value; }
  /// False while sprinting with sprintOnlyFree.
  bool isStrafing() const { return (sprintOnlyFree && _isSprinting) ? false : _isStrafing; }
  void SetIsStrafing(bool value) { _isStrafing = value; }
  float maxStamina() const { return _maxStamina; }
  float jumpStamina() const { return _jumpStamina; }
  float rollStamina() const { return _rollStamina; }
  float sprintStamina() const { return _sprintStamina; }
  float slopeLimit() const { return _slopeLimit; }
  float jumpHeight() const { return _jumpHeight; }
  float extraGravity() const { return _extraGravity; }
  float speedMultiplier() const { return _speedMultiplier; }
  LocomotionType locomotionType() const { return _locomotionType; }
  engine::Rigidbody* rigidbody() const { return _rigidbody.get(); }
  engine::CapsuleCollider* capsuleCollider() const { return _capsuleCollider.get(); }
  /// The speed set of the current mode.
  tMovementSpeed& currentSpeed() { return isStrafing() ? strafeSpeed : freeSpeed; }
  const tMovementSpeed& currentSpeed() const { return isStrafing() ? strafeSpeed : freeSpeed; }
  /// Input held or still decaying.
  bool hasMovementInput() const;
  /// Rolling and past the point where a new roll may start.
  bool canRollAgain() const;
  /// Nothing blocks a forward jump within 0.6 m.
  bool jumpFwdCondition() const;
  // Layers by name ("Base Layer", "UnderBody", "RightArm", "LeftArm", "UpperBody", "FullBody"); -1 when absent.
  int baseLayer() const;
  int underBodyLayer() const;
  int rightArmLayer() const;
  int leftArmLayer() const;
  int upperBodyLayer() const;
  int fullbodyLayer() const;

  // ---------------------------------------------------------------- operations, in slot order
  /// The character layer first; then, with an animator: physics-mode animation, friction
  /// materials, body and capsule, stamina and health full, grounded, speed sets snapshotted.
  void Init() override;
  /// One physics step of the motor (see the steps below, in the order it runs them).
  virtual void UpdateMotor();
  /// Sets the engine's physics step from customFixedTimeStep.
  virtual void SetCustomFixedTimeStep();
  virtual void ReduceStamina(float value, bool accumulative);
  virtual void ChangeStamina(int value);
  virtual void ChangeMaxStamina(int value);
  virtual void StaminaRecovery();
  virtual void SetControllerSpeedMultiplier(float value);
  virtual void ResetControllerSpeedMultiplier();
  virtual void SetControllerMoveSpeed(tMovementSpeed& speed);
  virtual void MoveCharacter(engine::Vector3 direction);
  virtual void StopCharacter();
  virtual void StopCharacterWithLerp();
  virtual void RotateToPosition(const engine::Vector3& position);
  virtual void RotateToDirection(const engine::Vector3& direction);
  virtual void RotateToDirection(engine::Vector3 direction, float rotationSpeed);
  virtual void SetJumpMultiplier(float multiplier);
  virtual void SetJumpMultiplier(float multiplier, float timeToReset);
  virtual void ResetJumpMultiplier();
  virtual void AirControl();
  virtual void UseAutoCrouch(bool value) { autoCrouch = value; }
  virtual void AutoCrouch();
  virtual bool CanExitCrouch();
  /// Degrees between the ground normal and up (0 without ground).
  virtual float GroundAngle() const;
  virtual float GroundAngleFromDirection() const;
  virtual void ControlCapsuleHeight();
  virtual void ResetCapsule();
  virtual void DisableGravityAndCollision();
  virtual void EnableGravityAndCollision();
  void EnableRagdoll() override;
  void ResetRagdoll() override;
  /// Rolling ignores hits (and ragdoll requests) with the defaults.
  void TakeDamage(const tDamage& damage) override;
  /// The motor's state as a few lines of text, then `additionalText` (for the debug panel). Built
  /// only when asked for, into a buffer the motor keeps (no allocation once it has its size).
  virtual const std::string& DebugInfo(const std::string& additionalText = {}) const;

  /// No hit reaction during a custom action; a ragdoll request still goes out.
  void TriggerDamageReaction(const tDamage& damage) override;
  /// Becoming dead on the ground freezes the body; coming back to life releases it.
  void SetIsDead(bool value) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void Awake() override;

  // ---------------------------------------------------------------- the steps of UpdateMotor
  virtual void CheckStamina();
  virtual void CheckGround();
  virtual void CheckGroundDistance();
  virtual void SlideOnSteepSlope();
  virtual void SlideMovementBehavior();
  virtual void ControlMaterialPhysics();
  virtual void CheckRagdoll();
  virtual void CheckFallDamage();
  virtual void ControlJumpBehaviour();
  virtual void CalculateRotationMagnitude();
  /// Direction of steepest descent on the ground under the character.
  engine::Vector3 SlopeDownDirection() const;

protected:
  // Steps of MoveCharacter.
  void SnapToGround(engine::Vector3& velocity, bool& useVerticalVelocity);
  void CalculateStepOffset(const engine::Vector3& direction, engine::Vector3& velocity, bool& useVerticalVelocity);
  bool CheckForSlope(engine::Vector3& velocity);
  void CheckStopMove(engine::Vector3& velocity);
  bool CheckStopMove(const engine::Vector3& direction, engine::RaycastHit& hit) const;
  /// Writes the capsule only when a value changes (a new shape costs a rebuild).
  void ApplyCapsule(const engine::Vector3& center, float height, float radius);
  void SetMaterial(const std::shared_ptr<engine::PhysicMaterial>& material);
  engine::Routine JumpMultiplierRoutine();
  /// Damps the four locomotion floats towards 0.
  void DampLocomotionFloats(float dampTime, float deltaTime);
  engine::Vector3 position() const;

  bool _isGrounded = false;
  bool _isSprinting = false;
  /// Physics steps a roll asked for by code counts as rolling before its state's tag arrives
  /// (the cross-fade starts at the next animator update).
  int rollRequestSteps_ = 0;
  engine::RoutineHandle jumpMultiplierRoutine_;
  // Capsule as last written (so unchanged values cost nothing).
  engine::Vector3 appliedCenter_{0.0f};
  float appliedHeight_ = -1, appliedRadius_ = -1;
  mutable std::string debugInfo_;  // DebugInfo's text, reused
};

ENUM_NAMES(tThirdPersonMotor::LocomotionType, FreeWithStrafe, OnlyStrafe, OnlyFree)
ENUM_NAMES(tThirdPersonMotor::CustomFixedTimeStep, Default, FPS30, FPS60, FPS75, FPS90, FPS120, FPS144)
ENUM_NAMES(tThirdPersonMotor::GroundCheckMethod, Low, High)
ENUM_NAMES(tThirdPersonMotor::StopMoveCheckMethod, RayCast, SphereCast, CapsuleCast)

}  // namespace Tarnell::tCharacterController
