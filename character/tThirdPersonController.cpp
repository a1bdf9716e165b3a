/*
 * Turns the input vector into movement, facing and the sprint, crouch, jump and roll states of a
 * character. UpdateMoveDirection maps the input onto the axes of a reference and leaves the result
 * in moveDirection, which the locomotion and root motion methods pass to MoveCharacter and
 * ControlRotationType uses for turning. While isRolling is set, RollBehavior drives the body and
 * the usual rotation is skipped. The derived controller adds switches for gravity and falling.
 */
#include "character/tThirdPersonController.h"

#include "character/tAnimatorParameters.h"
#include "character/tTime.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tThirdPersonController)
REGISTER_COMPONENT(com::skelmor::games::skThirdPersonController)

namespace Tarnell::tCharacterController {

using engine::Vector3;
namespace Mathf = engine::Mathf;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;

namespace {
/// The forward the move direction pairs with a reference's right axis.
Vector3 ForwardOfRight(const Vector3& right) { return Quat::AngleAxis(-90, Vec3::up) * right; }
}  // namespace

// A null target leaves input and moveDirection as they were, so it does not stop the character.
void tThirdPersonController::MoveToPosition(engine::Transform* target) {
  if (target) MoveToPosition(target->position());
}

void tThirdPersonController::MoveToPosition(const Vector3& position) {
  Vector3 offset = position - transform()->position();
  offset.y = 0;
  // Height is ignored, so a target straight above or below counts as reached, as does one within
  // 0.1 m on the ground plane.
  if (Vec3::Magnitude(offset) < 0.1f) {
    input = moveDirection = Vec3::zero;
    return;
  }
  Vector3 dir = Vec3::Normalized(offset);
  moveDirection = dir;
  // The move direction is rebuilt from `input` in the reference's axes (the camera), so the
  // input must be written in those axes, not in the character's own.
  engine::Transform* ref = moveReference_.get();
  if (ref && !rotateByWorld) {
    Vector3 right = ref->right();
    right.y = 0;
    right = Vec3::Normalized(right);
    Vector3 forward = ForwardOfRight(right);
    // With the reference facing world +x, its right is (0, 0, -1); a target along +x then gives
    // input (0, 0, 1), plain forward. Writing dir itself would give (1, 0, 0), which
    // UpdateMoveDirection would read as a move to the right.
    input = Vector3(Vec3::Dot(dir, right), 0, Vec3::Dot(dir, forward));
  } else {
    input = Vector3(dir.x, 0, dir.z);
  }
}

void tThirdPersonController::ControlAnimatorRootMotion() {
  if (!enabled()) return;
  if (isRolling) {
    RollBehavior();
    return;
  }
  engine::Animator* a = animator();
  if ((customAction || lockAnimMovement) && a) {
    StopCharacterWithLerp();
    transform()->SetPositionAndRotation(a->rootPosition(), a->rootRotation());
  }
  if (useRootMotion) MoveCharacter(moveDirection);
}

void tThirdPersonController::RollBehavior() {
  engine::Rigidbody* rb = rigidbody();
  engine::Animator* a = animator();
  if (!rb || !a || rb->isKinematic()) return;
  float dt = tTime::deltaTime();
  if (dt <= 0) return;  // a paused frame moves nothing (and divides by nothing)
  if (rollControl) {
    inputSmooth = Vec3::Lerp(inputSmooth, input, currentSpeed().movementSmooth * dt);
    RotateToDirection(moveDirection, _rollRotationSpeed);
  }
  Vector3 delta = useRollRootMotion ? a->deltaPosition() : transform()->forward() * dt;
  delta.y = 0;
  float speed = _rollSpeed > 0 ? _rollSpeed : 1.0f;
  // Dividing by dt turns the step into a velocity. Without root motion, _rollSpeed 3 and dt 0.02
  // give 0.02 * 150 = 3 m/s; with root motion _rollSpeed multiplies the clip's own speed. A
  // stopMoveWeight of 1 brings the roll to a halt.
  Vector3 velocity = delta * (speed / dt * (1 - stopMoveWeight));
  // Until this point of the clip the vertical velocity is written as 0, which holds the body
  // level; afterwards its own vertical velocity is kept, so it can fall.
  if (_rollUseGravity && tTime::GetNormalizedTime(a, baseLayer(), 2) >= _rollUseGravityTime)
    velocity.y = rb->velocity().y;
  rb->SetVelocity(velocity);
}

void tThirdPersonController::ControlLocomotionType() {
  if (lockAnimMovement || lockMovement || customAction) return;
  if (!lockSetMoveSpeed) {
    LocomotionType type = locomotionType();
    if (type == LocomotionType::OnlyFree || (type == LocomotionType::FreeWithStrafe && !isStrafing())) {
      SetControllerMoveSpeed(freeSpeed);
      SetAnimatorMoveSpeed(freeSpeed);
    } else {
      // A type other than OnlyFree and FreeWithStrafe also lands here, so strafing is switched on
      // again at each call; only FreeWithStrafe follows the toggle.
      SetIsStrafing(true);
      SetControllerMoveSpeed(strafeSpeed);
      SetAnimatorMoveSpeed(strafeSpeed);
    }
  }
  // useRootMotion decides whether this call or the one in ControlAnimatorRootMotion moves the
  // character.
  if (!useRootMotion) MoveCharacter(moveDirection);
}

void tThirdPersonController::ControlRotationType() {
  if (lockAnimRotation || lockRotation || customAction || isRolling) return;
  const tMovementSpeed& speed = currentSpeed();
  if (!hasMovementInput() && !speed.rotateWithCamera) return;
  // ControlLocomotionType returns early under lockAnimMovement, so the smoothed input that
  // moveDirection is built from is advanced here.
  if (lockAnimMovement) inputSmooth = Vec3::Lerp(inputSmooth, input, speed.movementSmooth * tTime::deltaTime());
  engine::Transform* target = rotateTarget.get();
  // The body faces the target when strafing on the ground, except in a sprint with sprintOnlyFree,
  // or when standing without input under freeSpeed.rotateWithCamera.
  bool faceTarget = target && ((isStrafing() && isGrounded() && !(isSprinting() && sprintOnlyFree)) ||
                               (freeSpeed.rotateWithCamera && Vec3::SqrMagnitude(input) == 0));
  RotateToDirection(faceTarget ? target->forward() : moveDirection);
}

void tThirdPersonController::ControlKeepDirection() {
  if (keepDirection) {
    // oldInput stays frozen while the direction is kept. From (0, 0, 1), a turn to (0.71, 0, 0.71)
    // is 0.77 away and keeps it; a turn to (1, 0, 0) is 1.41 away and ends it, as does letting go.
    if (Vec3::Magnitude(input) < 0.01f || Vec3::Distance(oldInput, input) > 0.9f) keepDirection = false;
  } else {
    oldInput = input;
  }
}

void tThirdPersonController::UpdateMoveDirection(engine::Transform* referenceTransform) {
  if (isRolling && !rollControl) {
    moveDirection = Vec3::Lerp(moveDirection, Vec3::zero, currentSpeed().movementSmooth * tTime::deltaTime());
    return;
  }
  if (referenceTransform && !rotateByWorld) {
    // Remembered so that MoveToPosition can write input in the same axes.
    moveReference_ = referenceTransform;
    // Pitching the camera leaves its right axis level, whereas a flattened forward axis would
    // shrink to nothing when looking straight down.
    Vector3 right = referenceTransform->right();
    right.y = 0;
    right = Vec3::Normalized(right);
    Vector3 forward = ForwardOfRight(right);
    moveDirection = inputSmooth.x * right + inputSmooth.z * forward;
    moveDirection.y = 0;
    SetInputDirection(input.x * right + input.z * forward);
  } else {
    moveReference_ = nullptr;
    moveDirection = Vector3(inputSmooth.x, 0, inputSmooth.z);
    SetInputDirection(Vector3(input.x, 0, input.z));
  }
}

void tThirdPersonController::Sprint(bool value) {
  bool conditions = (!isCrouching() || (!inCrouchArea && CanExitCrouch())) && currentStamina > 0 && hasMovementInput();
  if (conditions && isStrafing()) {
    // Strafing sideways, or without clear forward motion, permits a sprint only with
    // sprintOnlyFree; a horizontalSpeed of 0.7 is refused without it.
    if (horizontalSpeed >= 0.5f || horizontalSpeed <= -0.5f || verticalSpeed <= 0.1f) conditions = sprintOnlyFree;
  }
  if (value && conditions) {
    // After a sprint that drained the stamina, a new one needs more than sprintStamina(): at 30, a
    // stamina of 20 is refused and 31 accepted.
    if (currentStamina > (finishStaminaOnSprint ? sprintStamina() : 0.0f) && hasMovementInput()) {
      finishStaminaOnSprint = false;
      if (useContinuousSprint) {
        if (isGrounded()) {
          SetIsCrouching(false);
          // Each call with value true flips the sprint, so callers must pass true once per press,
          // not on every frame.
          SetIsSprinting(!isSprinting());
          if (isSprinting()) {
            OnStartSprinting.Invoke();
            alwaysWalkByDefault = false;
          } else {
            OnFinishSprinting.Invoke();
          }
        }
      } else if (!isSprinting()) {
        OnStartSprinting.Invoke();
        alwaysWalkByDefault = false;
        SetIsSprinting(true);
      }
      return;
    }
    if (useContinuousSprint) return;
  }
  // No sprint asked for (or too little stamina without continuous sprint): a sprint ends when
  // its conditions fail, or at once when sprint is held rather than toggled.
  if (isSprinting() && (!conditions || !useContinuousSprint)) {
    if (currentStamina <= 0) {
      finishStaminaOnSprint = true;
      OnFinishSprintingByStamina.Invoke();
    }
    SetIsSprinting(false);
    OnFinishSprinting.Invoke();
  }
}

void tThirdPersonController::Crouch() {
  if (!isGrounded() || customAction) return;
  AutoCrouch();
  if (isCrouching() && CanExitCrouch()) {
    SetIsCrouching(false);
  } else {
    // Also reached when already crouched and CanExitCrouch() refuses, so the character stays down.
    SetIsCrouching(true);
    SetIsSprinting(false);
  }
}

void tThirdPersonController::Strafe() { SetIsStrafing(!_isStrafing); }

void tThirdPersonController::Jump(bool consumeStamina) {
  jumpCounter = jumpTimer;
  OnJump.Invoke();
  engine::Animator* a = animator();
  int layer = baseLayer();
  // The squared length is compared, so input shorter than about 0.32 makes a standing jump, whose
  // isJumping is set later by JumpDelay; a moving jump sets it at once.
  if (Vec3::SqrMagnitude(input) < 0.1f) {
    if (gameObject()->activeInHierarchy()) StartRoutine(JumpDelay());
    if (a && layer >= 0) a->CrossFadeInFixedTime("Jump", 0.1f, layer);
  } else {
    isJumping = true;
    if (a && layer >= 0) a->CrossFadeInFixedTime("JumpMove", 0.2f, layer);
  }
  if (consumeStamina) {
    ReduceStamina(jumpStamina(), false);
    currentStaminaRecoveryDelay = 1;
  }
}

engine::Routine tThirdPersonController::JumpDelay() {
  inJumpStarted = true;
  co_await engine::Wait::Seconds(jumpStandingDelay);
  // Set before inJumpStarted is cleared, so no moment falls between the two flags.
  isJumping = true;
  inJumpStarted = false;
}

// Checks neither ground nor stamina, so that decision rests with the caller.
void tThirdPersonController::Roll() {
  OnRoll.Invoke();
  isRolling = true;
  rollRequestSteps_ = 2;
  engine::Animator* a = animator();
  int layer = baseLayer();
  if (a && layer >= 0) a->CrossFadeInFixedTime("Roll", rollTransition, layer);
  ReduceStamina(rollStamina(), false);
  currentStaminaRecoveryDelay = 2;
}

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

void skThirdPersonController::SetIgnoreFalling(bool value) {
  ignoreFalling = value;
  using P = Tarnell::tCharacterController::skAnimatorParameters;
  // The parameter is optional in the animator; ignoreFalling holds the value either way.
  if (engine::Animator* a = animator(); a && a->HasParameter(P::IgnoreFalling)) a->SetBool(P::IgnoreFalling, value);
}

void skThirdPersonController::SetLockGravity(bool value) {
  lockGravity = value;
  if (engine::Rigidbody* rb = rigidbody()) {
    rb->SetUseGravity(!value);
    // Runs on locking and unlocking alike, so the body starts from rest both times and no earlier
    // fall speed carries over.
    if (!rb->isKinematic()) rb->SetVelocity(engine::Vec3::zero);
  }
  SetIgnoreFalling(value);
}

}  // namespace com::skelmor::games
