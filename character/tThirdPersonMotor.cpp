/*
 * Moves the character's rigidbody and capsule and keeps its stamina, ground, slide, jump, crouch,
 * fall and ragdoll state. UpdateMotor runs once per physics step and refreshes that state in a
 * fixed order, with `groundHit`, `groundDistance`, `isSliding`, `isJumping` and
 * `applyingStepOffset` shared between the stages. MoveCharacter then builds one ground velocity,
 * lets the snap, slope, step and obstacle checks reshape it in turn, and writes it to the body.
 * Init must have found the Animator, Rigidbody and CapsuleCollider first; without the latter two
 * UpdateMotor does nothing.
 */
#include "character/tThirdPersonMotor.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "character/tTime.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Haptics.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tThirdPersonMotor)

namespace Tarnell::tCharacterController {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;
namespace Mathf = engine::Mathf;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;

namespace {
// Keeps trigger volumes out of the queries, so a crouch area is not mistaken for ground, a wall or
// a ceiling.
constexpr QueryTriggerInteraction kSolid = QueryTriggerInteraction::Ignore;
Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
float Round2(float v) { return std::round(v * 100.0f) / 100.0f; }
// x comes before z because yaw 0 faces +z: (0,0,1) gives 0 and (1,0,0) gives 90.
float Yaw(const Vector3& d) { return std::atan2(d.x, d.z) * Mathf::Rad2Deg; }
}  // namespace

// ---------------------------------------------------------------- speed sets

void tThirdPersonMotor::tMovementSpeed::Init() {
  // Records the current values as defaults, so a second call after a change makes the changed
  // values the new defaults. ResetToDefault depends on this having run.
  defaultMovementSmooth = movementSmooth;
  defaultAnimationSmooth = animationSmooth;
  defaultRotationSpeed = rotationSpeed;
  defaultWalkByDefault = walkByDefault;
  defaultRotateWithCamera = rotateWithCamera;
  defaultWalkSpeed = walkSpeed;
  defaultRunningSpeed = runningSpeed;
  defaultSprintSpeed = sprintSpeed;
  defaultCrouchSpeed = crouchSpeed;
}

void tThirdPersonMotor::tMovementSpeed::ResetToDefault() {
  movementSmooth = defaultMovementSmooth;
  animationSmooth = defaultAnimationSmooth;
  rotationSpeed = defaultRotationSpeed;
  walkByDefault = defaultWalkByDefault;
  rotateWithCamera = defaultRotateWithCamera;
  walkSpeed = defaultWalkSpeed;
  runningSpeed = defaultRunningSpeed;
  sprintSpeed = defaultSprintSpeed;
  crouchSpeed = defaultCrouchSpeed;
}

// ---------------------------------------------------------------- properties

Vector3 tThirdPersonMotor::position() const { return transform()->position(); }

void tThirdPersonMotor::SetIsGrounded(bool value) {
  // Events fire on a change, once per landing or take-off, and after the flag is written, so
  // listeners already read the new state.
  if (value == _isGrounded) return;
  _isGrounded = value;
  if (value) OnGrounded.Invoke();
  else OnExitGround.Invoke();
}

bool tThirdPersonMotor::hasMovementInput() const {
  // After the stick is released, `inputSmooth` keeps this true for a while: 0.4 gives 0.16 and
  // passes, 0.3 gives 0.09 and fails. The second test catches a quick reversal: input 0.2 against
  // smoothed -0.2 sums to just 0.08, but the difference squared is 0.16.
  return Vec3::SqrMagnitude(inputSmooth) + Vec3::SqrMagnitude(input) > 0.1f ||
         Vec3::SqrMagnitude(input - inputSmooth) > 0.1f;
}

bool tThirdPersonMotor::canRollAgain() const {
  engine::Animator* a = animator();
  int layer = baseLayer();
  // `_timeToRollAgain` is a fraction of the base layer's current state: 0.75 opens the next roll
  // after three quarters of it.
  return isRolling && a && layer >= 0 && a->GetCurrentAnimatorStateInfo(layer).normalizedTime >= _timeToRollAgain;
}

bool tThirdPersonMotor::jumpFwdCondition() const {
  engine::CapsuleCollider* c = capsuleCollider();
  if (!c) return false;
  Vector3 bottom = position() + Vec3::up * c->radius();
  Vector3 top = position() + Vec3::up * (c->height() - c->radius());
  // True means the way is clear for 0.6 units ahead. The cast uses half the capsule's radius, so
  // brushing a wall sideways does not block it.
  return !Physics::CapsuleCast(bottom, top, c->radius() * 0.5f, transform()->forward(), 0.6f, groundLayer, kSolid);
}

// -1 stands for no animator here and in the lookups below, so check for a negative index before
// using it, as canRollAgain does.
int tThirdPersonMotor::baseLayer() const { return animator() ? animator()->GetLayerIndex("Base Layer") : -1; }
int tThirdPersonMotor::underBodyLayer() const { return animator() ? animator()->GetLayerIndex("UnderBody") : -1; }
int tThirdPersonMotor::rightArmLayer() const { return animator() ? animator()->GetLayerIndex("RightArm") : -1; }
int tThirdPersonMotor::leftArmLayer() const { return animator() ? animator()->GetLayerIndex("LeftArm") : -1; }
int tThirdPersonMotor::upperBodyLayer() const { return animator() ? animator()->GetLayerIndex("UpperBody") : -1; }
int tThirdPersonMotor::fullbodyLayer() const { return animator() ? animator()->GetLayerIndex("FullBody") : -1; }

// ---------------------------------------------------------------- creation and initialisation

void tThirdPersonMotor::Awake() {
  defaultSpeedMultiplier = 1;
  jumpMultiplier = 1;
  // Gives the first fall a starting height; otherwise it would be measured from a height the
  // character never had.
  heightReached = position().y;
  SetCustomFixedTimeStep();
}

void tThirdPersonMotor::SetCustomFixedTimeStep() {
  static constexpr float steps[] = {0, 1.0f / 30, 1.0f / 60, 1.0f / 75, 1.0f / 90, 1.0f / 120, 1.0f / 144};
  int i = int(customFixedTimeStep);
  // Entry 0 leaves the engine's step alone; entry 2 sets 1/60 s. The step is global, so this
  // changes the rate of the whole simulation.
  if (i > 0 && i < int(std::size(steps))) engine::Time::fixedDeltaTime = steps[i];
}

void tThirdPersonMotor::Init() {
  tCharacter::Init();
  engine::Animator* a = animator();
  if (!a) {
    engine::Debug::LogError(gameObject()->path() + " tThirdPersonMotor: the character needs an Animator");
    return;
  }
  // Evaluates the animation in step with physics, so root motion and the rigidbody advance
  // together.
  a->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
  using engine::PhysicMaterial;
  using engine::PhysicMaterialCombine;
  // Multiply scales the ground's friction by 0.25 for walking, Maximum lifts it to at least 1 to
  // hold a standing character, and Minimum drops it to 0 for air and slides, as far as the
  // ground's own combine mode allows.
  frictionPhysics = std::make_shared<PhysicMaterial>(0.25f, 0.25f, 0.0f, PhysicMaterialCombine::Multiply);
  frictionPhysics->name = "frictionPhysics";
  maxFrictionPhysics = std::make_shared<PhysicMaterial>(1.0f, 1.0f, 0.0f, PhysicMaterialCombine::Maximum);
  maxFrictionPhysics->name = "maxFrictionPhysics";
  slippyPhysics = std::make_shared<PhysicMaterial>(0.0f, 0.0f, 0.0f, PhysicMaterialCombine::Minimum);
  slippyPhysics->name = "slippyPhysics";
  currentMaterialPhysics = nullptr;
  _rigidbody = GetComponent<engine::Rigidbody>();
  _capsuleCollider = GetComponent<engine::CapsuleCollider>();
  engine::CapsuleCollider* capsule = capsuleCollider();
  if (!rigidbody() || !capsule) {
    engine::Debug::LogError(gameObject()->path() + " tThirdPersonMotor: the character needs a Rigidbody and a CapsuleCollider");
    return;
  }
  // Three copies of the capsule size: the defaults keep the authored shape, the plain fields hold
  // the standing size in use, and the applied ones mirror what was last written to the collider.
  colliderCenter = colliderCenterDefault = capsule->center();
  colliderRadius = colliderRadiusDefault = capsule->radius();
  colliderHeight = colliderHeightDefault = capsule->height();
  appliedCenter_ = colliderCenter;
  appliedHeight_ = colliderHeight;
  appliedRadius_ = colliderRadius;
  std::vector<engine::Collider*> parts;
  gameObject()->GetComponentsInChildren(parts, true);
  // Colliders carried by the character must not push its own capsule. The search also returns the
  // capsule itself, hence the test.
  for (engine::Collider* c : parts)
    if (c != capsule) Physics::IgnoreCollision(capsule, c, true);
  if (fillHealthOnStart) SetCurrentHealth(float(maxHealth()));
  currentStamina = maxStamina();
  ResetJumpMultiplier();
  SetIsGrounded(true);
  ResetControllerSpeedMultiplier();
  freeSpeed.Init();
  strafeSpeed.Init();
}

// ---------------------------------------------------------------- the physics step

void tThirdPersonMotor::UpdateMotor() {
  // The order matters. CheckGround sets `isSliding` and the ground distance that the slide and
  // ragdoll checks read, and ControlJumpBehaviour writes the upward speed before AirControl, which
  // copies the vertical speed unchanged.
  if (!rigidbody() || !capsuleCollider()) return;
  CheckStamina();
  CheckGround();
  SlideMovementBehavior();
  CheckRagdoll();
  ControlCapsuleHeight();
  ControlJumpBehaviour();
  AirControl();
  StaminaRecovery();
  CalculateRotationMagnitude();
}

// ---------------------------------------------------------------- stamina

void tThirdPersonMotor::CheckStamina() {
  if (!isSprinting()) return;
  // Rewritten on every sprinting step, so recovery starts 0.25 s after the sprint ends.
  currentStaminaRecoveryDelay = 0.25f;
  ReduceStamina(_sprintStamina, true);
}

void tThirdPersonMotor::ReduceStamina(float value, bool accumulative) {
  if (customAction) return;
  // An accumulative cost is per second: 30 at a step of 0.02 s takes 0.6. Custom actions cost
  // nothing.
  currentStamina -= accumulative ? value * tTime::fixedDeltaTime() : value;
  // The event needs a cost larger than what is left: 10 minus 10 stops at 0 silently, while 10
  // minus 12 is clamped to 0 and fires it.
  if (currentStamina < 0) {
    currentStamina = 0;
    OnStaminaEnd.Invoke();
  }
}

void tThirdPersonMotor::ChangeStamina(int value) {
  currentStamina = Mathf::Clamp(currentStamina + float(value), 0.0f, maxStamina());
}

// Takes a difference, not a new maximum. Stamina above a lowered maximum is trimmed later by
// StaminaRecovery.
void tThirdPersonMotor::ChangeMaxStamina(int value) { _maxStamina = Mathf::Max(0.0f, _maxStamina + float(value)); }

void tThirdPersonMotor::StaminaRecovery() {
  if (currentStaminaRecoveryDelay > 0) {
    currentStaminaRecoveryDelay -= tTime::fixedDeltaTime();
    return;
  }
  if (currentStamina > maxStamina()) currentStamina = maxStamina();
  // `_staminaRecovery` is added per physics step, not per second: 1.2 at 60 steps a second
  // restores 72, so another step length changes the recovery rate.
  if (currentStamina < maxStamina()) currentStamina = Mathf::Min(maxStamina(), currentStamina + _staminaRecovery);
}

// ---------------------------------------------------------------- speed

void tThirdPersonMotor::SetControllerSpeedMultiplier(float value) { _speedMultiplier = value; }
void tThirdPersonMotor::ResetControllerSpeedMultiplier() { _speedMultiplier = defaultSpeedMultiplier; }

void tThirdPersonMotor::SetControllerMoveSpeed(tMovementSpeed& speed) {
  float dt = tTime::fixedDeltaTime();
  float target;
  // Crouching outranks sprinting. With walking as the default, a sprint reaches running speed
  // rather than sprint speed.
  if (isCrouching()) target = speed.crouchSpeed;
  else if (speed.walkByDefault || alwaysWalkByDefault) target = isSprinting() ? speed.runningSpeed : speed.walkSpeed;
  else target = isSprinting() ? speed.sprintSpeed : speed.runningSpeed;
  // Closes part of the gap each step: from 2 towards 4 with a smoothing of 6 and a step of 0.02 s,
  // the factor is 0.12 and the result 2.24.
  moveSpeed = Mathf::Lerp(moveSpeed, target, speed.movementSmooth * dt);
}

// ---------------------------------------------------------------- moving

void tThirdPersonMotor::MoveCharacter(Vector3 direction) {
  const tMovementSpeed& speed = currentSpeed();
  float dt = useRootMotion ? tTime::deltaTime() : tTime::fixedDeltaTime();
  // Smoothing comes before the guard below, so `inputSmooth` keeps following the input even when
  // no move is allowed.
  inputSmooth = Vec3::Lerp(inputSmooth, input, speed.movementSmooth * dt);
  engine::Rigidbody* rb = rigidbody();
  if (!rb || isSliding || ragdolled() || !isGrounded() || isJumping || rb->isKinematic() || dt <= 0) return;

  // The length is kept apart from the direction: a half-tilted stick gives half speed, and a
  // diagonal (1,0,1) of length 1.41 is cut to 1 so that it is no faster.
  float length = Mathf::Clamp01(Vec3::Magnitude(direction));
  direction = Flat(direction);
  if (!isStrafing() && moveForwardInFree) direction = Flat(transform()->forward());
  direction = Vec3::Normalized(direction) * length;

  Vector3 from = position();
  // The velocity is the one that reaches the target in one step, so with root motion the
  // animation's own displacement is included. Without it, speed 4 and a step of 0.02 s put the
  // target 0.08 ahead, which gives back 4.
  Vector3 base = (useRootMotion && animator()) ? animator()->rootPosition() : rb->position();
  Vector3 targetPosition = base + direction * (moveSpeed * speedMultiplier() * dt);
  Vector3 velocity = (targetPosition - from) / dt;

  // While this stays true, the body's own vertical speed is put back at the end so gravity keeps
  // acting. Snapping and stepping clear it because they set the vertical part themselves.
  bool useVerticalVelocity = true;
  SnapToGround(velocity, useVerticalVelocity);
  // A steep slope ahead replaces the velocity, so the step check is skipped, or the character
  // could climb the slope as if it were a stair. CheckStopMove comes last because it scales
  // whatever the others produced.
  steepSlopeAhead = CheckForSlope(velocity);
  if (!steepSlopeAhead) CalculateStepOffset(Vec3::Normalized(direction), velocity, useVerticalVelocity);
  else applyingStepOffset = false;
  CheckStopMove(velocity);
  if (useVerticalVelocity) velocity.y = rb->velocity().y;
  rb->SetVelocity(velocity);
}

void tThirdPersonMotor::SnapToGround(Vector3& velocity, bool& useVerticalVelocity) {
  // `applyingStepOffset` still holds the previous step's result here, which keeps snapping from
  // pulling the character off a stair it is climbing.
  if (!useSnapGround || disableCheckGround || isRolling || groundDistance < 0.2f * groundMinDistance ||
      applyingStepOffset || !isGrounded() || !groundHit.collider || GroundAngle() > slopeLimit() || isSliding ||
      isJumping || customAction || Vec3::Magnitude(input) <= 0.1f || isInAirborne)
    return;
  float dt = tTime::fixedDeltaTime();
  if (dt <= 0) return;
  float speed = Vec3::Magnitude(velocity);
  // Tilts the velocity towards the ground but keeps its length. With speed 4, distance 0.02,
  // `snapPower` 5 and a step of 0.02 s the pull is 5, and (4,-5) is rescaled to about (2.5,-3.1).
  velocity = Vec3::Normalized(velocity + Vec3::up * (-Mathf::Max(0.0f, groundDistance) * snapPower / dt)) * speed;
  useVerticalVelocity = false;
}

void tThirdPersonMotor::CalculateStepOffset(const Vector3& direction, Vector3& velocity, bool& useVerticalVelocity) {
  if (!_useStepOffset || !isGrounded() || disableCheckGround || isSliding || isJumping || customAction ||
      isInAirborne) {
    applyingStepOffset = false;
    return;
  }
  engine::CapsuleCollider* c = capsuleCollider();
  float radius = c->radius();
  Vector3 pos = position();
  // Probes along the facing when input is weak and swings to the move direction as `inputSmooth`
  // nears length 1.
  Vector3 probe = Vec3::Normalized(
      Vec3::Lerp(Flat(transform()->forward()), direction, Mathf::Clamp01(Vec3::Magnitude(inputSmooth))));
  float reach = radius + _stepOffsetDistance;
  RaycastHit face;
  // A low ray finds the riser, and the downward cast is then placed 0.1 behind it, over the tread:
  // a face at 0.4 gives a reach of 0.5.
  if (Physics::Raycast(pos + Vec3::up * (_stepOffsetMinHeight + 0.05f), probe, face, reach, stepOffsetLayer, kSolid))
    reach = face.distance + 0.1f;
  Vector3 from = pos + Vec3::up * (_stepOffsetMaxHeight + 0.01f + radius * 0.5f) + probe * reach;
  // The sphere's underside starts 0.01 above `_stepOffsetMaxHeight` and ends 0.01 above
  // `_stepOffsetMinHeight`, so the cast covers just that band of heights.
  if (Physics::SphereCast(from, radius * 0.5f, Vec3::down, stepOffsetHit, _stepOffsetMaxHeight - _stepOffsetMinHeight,
                          stepOffsetLayer, kSolid) &&
      stepOffsetHit.point.y > pos.y) {
    // Bends the move along the line from the feet to the step. For a point 0.4 ahead and 0.3 up
    // the line is (0.8,0.6), and a forward speed of 3 becomes (1.92,1.44).
    velocity = Vec3::Project(velocity, Vec3::Normalized(stepOffsetHit.point - pos));
    applyingStepOffset = true;
    useVerticalVelocity = false;
    return;
  }
  applyingStepOffset = false;
}

bool tThirdPersonMotor::CheckForSlope(Vector3& velocity) {
  bool wasAhead = steepSlopeAhead;
  if (_useSlopeLimit && Vec3::SqrMagnitude(moveDirection) > 0 && Vec3::SqrMagnitude(velocity) > 0) {
    engine::CapsuleCollider* c = capsuleCollider();
    Vector3 pos = position();
    Vector3 start = pos + Vec3::up * (c->height() * _slopeLimitHeight);
    // The line slants from part of the capsule's height down to foot level. It reaches
    // `_slopeMaxDistance` once a slope was found, so with a maximum above the minimum the result
    // does not flicker at the edge.
    Vector3 end = pos + Vec3::Normalized(moveDirection) * (c->radius() + (wasAhead ? _slopeMaxDistance : _slopeMinDistance));
    if (Physics::Linecast(start, end, slopeHitInfo, groundLayer, kSolid)) {
      float angle = Vec3::Angle(Vec3::up, slopeHitInfo.normal);
      // Faces of 85 degrees and more count as walls and are left to CheckStopMove.
      if (angle > slopeLimit() && angle < 85) {
        // Along the face, on the side the character was heading.
        Vector3 n = Vec3::Normalized(Flat(slopeHitInfo.normal));
        Vector3 heading = Flat(velocity);
        float yaw = Vec3::SignedAngle(Vec3::Normalized(heading), -n, Vec3::up);
        Vector3 along = heading - n * Vec3::Dot(heading, n);
        // Heading straight into the slope leaves no sideways part to normalise, so a level
        // direction along the face is used instead.
        if (Vec3::SqrMagnitude(along) < 1e-8f) along = Vec3::Cross(Vec3::up, n);
        Vector3 sideways = Vec3::Normalized(along) * Vec3::Magnitude(velocity);
        // `_slopeSidewaysSmooth` is a braking weight: 1 stands still, 0 slides along the face at
        // full speed. Heading far enough off the slope's line lowers it step by step; heading
        // nearly straight in sets it back to 1.
        if (Mathf::Abs(yaw) > _stopSlopeMargin)
          _slopeSidewaysSmooth = Mathf::Clamp01(_slopeSidewaysSmooth - tTime::fixedDeltaTime() * _SlopeSidewaysSmooth);
        else
          _slopeSidewaysSmooth = 1;
        velocity = Vec3::Lerp(sideways, Vec3::zero, _slopeSidewaysSmooth);
        return true;
      }
    }
  }
  // Back to full braking, so the next slope starts from a halt and eases into the sideways slide.
  _slopeSidewaysSmooth = 1;
  return false;
}

bool tThirdPersonMotor::CheckStopMove(const Vector3& direction, RaycastHit& hit) const {
  // An empty layer mask switches the obstacle check off.
  if (stopMoveLayer.value == 0) return false;
  Vector3 origin = position() + Vec3::up * colliderRadiusDefault;
  // Cast distances start at the capsule's axis, so the radius is added to make
  // `stopMoveRayDistance` count from its surface.
  float distance = colliderRadiusDefault + stopMoveRayDistance;
  if (stopMoveCheckMethod == StopMoveCheckMethod::RayCast)
    return Physics::Raycast(origin, direction, hit, distance, stopMoveLayer, kSolid);
  float radius = capsuleCollider()->radius();
  return Physics::CapsuleCast(origin + Vec3::up * _slopeLimitHeight, origin + Vec3::up * (stopMoveMaxHeight - radius),
                              radius, direction, hit, distance, stopMoveLayer, kSolid);
}

void tThirdPersonMotor::CheckStopMove(Vector3& velocity) {
  Vector3 probe = Vec3::Normalized(Vec3::ProjectOnPlane(Vec3::Normalized(moveDirection), groundHit.normal));
  bool allowed = isGrounded() && !isJumping && !isInAirborne && !applyingStepOffset && !customAction;
  // Slightly below zero so the easing crosses 0 and is clamped there, instead of approaching it
  // for ever and leaving a trace of braking.
  float target = -0.01f;
  RaycastHit hit;
  if (steepSlopeAhead) {
    target = _slopeSidewaysSmooth;
  } else if (allowed && CheckStopMove(probe, hit) && Vec3::Angle(probe, -hit.normal) < slopeLimit()) {
    // The brake grows as the obstacle nears: with a radius of 0.3, a hit at 0.8 gives 0.5 and one
    // at 0.3 gives 1. The angle test above lets glancing contacts pass, so the character can still
    // move along a wall.
    target = 1 - (hit.distance - colliderRadiusDefault);
  }
  stopMoveWeight = Mathf::Clamp01(Mathf::Lerp(stopMoveWeight, target, currentSpeed().movementSmooth * tTime::fixedDeltaTime()));
  velocity = Vec3::Lerp(velocity, Vec3::zero, stopMoveWeight);
}

void tThirdPersonMotor::StopCharacter() {
  SetIsSprinting(false);
  sprintWeight = horizontalSpeed = verticalSpeed = 0;
  moveDirection = input = inputSmooth = Vec3::zero;
  // The velocity is cleared just for a body that physics moves; a kinematic one is not driven by
  // it.
  if (engine::Rigidbody* rb = rigidbody(); rb && !rb->isKinematic()) rb->SetVelocity(Vec3::zero);
  inputMagnitude = moveSpeed = 0;
  DampLocomotionFloats(0.25f, tTime::fixedDeltaTime());
}

void tThirdPersonMotor::StopCharacterWithLerp() {
  float dt = tTime::fixedDeltaTime();
  SetIsSprinting(false);
  sprintWeight = horizontalSpeed = verticalSpeed = 0;
  moveDirection = Vec3::zero;
  // One call covers part of the way, 4 percent at a step of 0.02 s, so this must be called
  // repeatedly until the character stands. The body's velocity fades at twice that rate.
  input = Vec3::Lerp(input, Vec3::zero, 2 * dt);
  inputSmooth = Vec3::Lerp(inputSmooth, Vec3::zero, 2 * dt);
  if (engine::Rigidbody* rb = rigidbody(); rb && !rb->isKinematic())
    rb->SetVelocity(Vec3::Lerp(rb->velocity(), Vec3::zero, 4 * dt));
  inputMagnitude = Mathf::Lerp(inputMagnitude, 0, 2 * dt);
  moveSpeed = Mathf::Lerp(moveSpeed, 0, 2 * dt);
  DampLocomotionFloats(0.2f, dt);
}

void tThirdPersonMotor::DampLocomotionFloats(float dampTime, float dt) {
  engine::Animator* a = animator();
  if (!a || !a->isActiveAndEnabled()) return;
  static const int hashes[] = {engine::AnimatorHash("InputHorizontal"), engine::AnimatorHash("InputVertical"),
                               engine::AnimatorHash("InputMagnitude"), engine::AnimatorHash("RotationMagnitude")};
  for (int h : hashes)
    if (a->HasParameter(h)) a->SetFloat(h, 0.0f, dampTime, dt);
}

// ---------------------------------------------------------------- turning

void tThirdPersonMotor::RotateToPosition(const Vector3& p) { RotateToDirection(Vec3::Normalized(p - position())); }

void tThirdPersonMotor::RotateToDirection(const Vector3& direction) {
  RotateToDirection(direction, currentSpeed().rotationSpeed);
}

void tThirdPersonMotor::RotateToDirection(Vector3 direction, float rotationSpeed) {
  if (lockAnimRotation || customAction || ragdolled() || isSliding) return;
  // In the air, turning is allowed only with `jumpAndRotate`.
  if (!jumpAndRotate && !isGrounded()) return;
  direction = Flat(direction);
  // A target straight above or below has no heading, so the current facing is used and the yaw
  // stays as it is.
  if (Vec3::SqrMagnitude(direction) < 1e-8f) direction = Flat(transform()->forward());
  if (Vec3::SqrMagnitude(direction) < 1e-8f) return;
  Vector3 euler = Quat::EulerAngles(transform()->rotation());
  // LerpAngle takes the short way round: from 350 to 10 with a factor of 0.2 it turns 4 degrees to
  // 354. DeltaAngle below maps pitch and roll to the range around zero, so 350 is kept as -10.
  float yaw = Mathf::LerpAngle(euler.y, Yaw(direction), rotationSpeed * tTime::fixedDeltaTime());
  transform()->SetRotation(Quat::Euler(Mathf::DeltaAngle(0, euler.x), yaw, Mathf::DeltaAngle(0, euler.z)));
}

void tThirdPersonMotor::CalculateRotationMagnitude() {
  Vector3 euler = Quat::EulerAngles(transform()->rotation());
  Vector3 change = euler - lastCharacterAngle;
  // A change under 0.1 degree counts as standing still.
  if (Vec3::SqrMagnitude(change) < 0.01f) {
    rotationMagnitude = 0;
  } else {
    float speed = currentSpeed().rotationSpeed;
    // DeltaAngle handles the wrap at 360: from 358 to 4 is 6 degrees, which at a rotation speed of
    // 10 gives 0.6.
    float yawChange = Mathf::DeltaAngle(lastCharacterAngle.y, euler.y);
    rotationMagnitude = speed != 0 ? Round2(yawChange / speed) : 0;
  }
  lastCharacterAngle = euler;
}

// ---------------------------------------------------------------- jump

void tThirdPersonMotor::SetJumpMultiplier(float multiplier) { jumpMultiplier = multiplier; }

void tThirdPersonMotor::SetJumpMultiplier(float multiplier, float timeToReset) {
  jumpMultiplier = multiplier;
  float previous = timeToResetJumpMultiplier;
  timeToResetJumpMultiplier = timeToReset;
  // A time above zero means a routine is already counting; it picks up the new time, so a second
  // one is not started.
  if (previous <= 0 && gameObject()->activeInHierarchy()) jumpMultiplierRoutine_ = StartRoutine(JumpMultiplierRoutine());
}

engine::Routine tThirdPersonMotor::JumpMultiplierRoutine() {
  while (timeToResetJumpMultiplier > 0 && jumpMultiplier != 1) {
    // Time runs while jumping or off the ground. Standing on the ground ends the wait at once and
    // the multiplier drops back to 1.
    if (isJumping || !isGrounded()) timeToResetJumpMultiplier -= tTime::fixedDeltaTime();
    else if (isGrounded() && !isJumping) break;
    co_await engine::Wait::NextFrame();
  }
  timeToResetJumpMultiplier = 0;
  jumpMultiplier = 1;
}

void tThirdPersonMotor::ResetJumpMultiplier() {
  // A routine left running would reset a multiplier set later.
  if (jumpMultiplierRoutine_) StopRoutine(jumpMultiplierRoutine_);
  jumpMultiplierRoutine_ = {};
  timeToResetJumpMultiplier = 0;
  jumpMultiplier = 1;
}

void tThirdPersonMotor::ControlJumpBehaviour() {
  if (!isJumping) return;
  jumpCounter -= tTime::fixedDeltaTime();
  // Whoever sets `isJumping` must fill `jumpCounter` too; from 0 the rise lasts a single step.
  if (jumpCounter <= 0) {
    jumpCounter = 0;
    isJumping = false;
  }
  Vector3 v = rigidbody()->velocity();
  // `_jumpHeight` acts as an upward speed, held until the counter runs out: 4 with a multiplier of
  // 1.5 rises at 6. This overrides gravity during the rise.
  v.y = _jumpHeight * jumpMultiplier;
  rigidbody()->SetVelocity(v);
}

void tThirdPersonMotor::AirControl() {
  engine::Rigidbody* rb = rigidbody();
  if ((isGrounded() && !isJumping) || isSliding || ragdolled() || rb->isKinematic() || customAction) return;
  float dt = tTime::fixedDeltaTime();
  if (dt <= 0) return;
  Vector3 pos = position();
  // Tracks the peak, from which CheckFallDamage measures the fall.
  heightReached = Mathf::Max(heightReached, pos.y);
  inputSmooth = Vec3::Lerp(inputSmooth, input, _airSmooth * dt);
  if (jumpWithRigidbodyForce && !isGrounded()) {
    rb->AddForce(moveDirection * (_airSpeed * dt), engine::ForceMode::VelocityChange);
    return;
  }
  Vector3 md(Mathf::Clamp(moveDirection.x, -1.0f, 1.0f), 0, Mathf::Clamp(moveDirection.z, -1.0f, 1.0f));
  Vector3 velocity = rb->velocity();
  // With body and transform at the same place this is the direction times `_airSpeed`. The
  // vertical part is copied, so steering does not disturb the jump or the fall.
  Vector3 target = (rb->position() + md * (_airSpeed * dt) - pos) / dt;
  target.y = velocity.y;
  rb->SetVelocity(Vec3::Lerp(velocity, target, _airSmooth * dt));
}

// ---------------------------------------------------------------- crouch

void tThirdPersonMotor::AutoCrouch() {
  // Crouching is set first because CanExitCrouch answers true at once for a standing character,
  // without testing the headroom.
  if (autoCrouch) SetIsCrouching(true);
  if (autoCrouch && !inCrouchArea && CanExitCrouch()) {
    autoCrouch = false;
    SetIsCrouching(false);
  }
}

bool tThirdPersonMotor::CanExitCrouch() {
  if (!isCrouching()) return true;
  // Tests room for the standing capsule, so it uses the default size, not the shrunken one. With
  // height 1.8, radius 0.3 and `crouchHeadDetect` 0.95, the sphere starts at 0.6, travels 0.92 and
  // reaches up to 1.79.
  Vector3 origin = position() + Vec3::up * (colliderHeightDefault * 0.5f - colliderRadiusDefault);
  float distance = crouchHeadDetect - colliderRadiusDefault * 0.1f;
  return !Physics::SphereCast(origin, colliderRadiusDefault * 0.9f, Vec3::up, distance, autoCrouchLayer, kSolid);
}

void tThirdPersonMotor::OnTriggerStay(engine::Collider* other) {
  if (other && other->CompareTag("AutoCrouch")) {
    autoCrouch = true;
    inCrouchArea = true;
  }
  tCharacter::OnTriggerStay(other);
}

void tThirdPersonMotor::OnTriggerExit(engine::Collider* other) {
  // `autoCrouch` stays set on leaving the area; AutoCrouch clears it once there is room to stand.
  if (other && other->CompareTag("AutoCrouch")) inCrouchArea = false;
  tCharacter::OnTriggerExit(other);
}

// ---------------------------------------------------------------- ground

float tThirdPersonMotor::GroundAngle() const {
  // Without a ground normal the ground counts as flat.
  if (Vec3::SqrMagnitude(groundHit.normal) < 1e-8f) return 0;
  return Vec3::Angle(groundHit.normal, Vec3::up);
}

float tThirdPersonMotor::GroundAngleFromDirection() const {
  Vector3 dir = transform()->forward();
  if (isStrafing() && Vec3::SqrMagnitude(input) > 0)
    dir = Vec3::Normalized(transform()->right() * input.x + transform()->forward() * input.z);
  if (Vec3::SqrMagnitude(groundHit.normal) < 1e-8f) return 0;
  // The sign tells the direction: heading up a 30 degree ramp gives 120 - 90 = 30, heading down it
  // gives -30.
  return Vec3::Angle(dir, groundHit.normal) - 90;
}

void tThirdPersonMotor::CheckGroundDistance() {
  // A dead character on the ground keeps its last ground values.
  if (isDead() && isGrounded()) return;
  engine::CapsuleCollider* c = capsuleCollider();
  float height = c->height();
  float radius = c->radius();
  Vector3 pos = position();
  float distance = groundDetectionDistance;
  RaycastHit hit;
  // Starting at half the capsule's height still finds the ground when the feet have sunk into it.
  // A miss leaves the distance at `groundDetectionDistance`.
  if (groundDetectionDistance > 0 &&
      Physics::Raycast(pos + Vec3::up * (height * 0.5f), Vec3::down, hit, height * 0.5f + groundDetectionDistance,
                       groundLayer, kSolid)) {
    groundHit = hit;
    distance = pos.y - hit.point.y;
  }
  if (groundCheckMethod == GroundCheckMethod::High && distance >= groundMinDistance) {
    RaycastHit sphere;
    // The wide cast finds ledges the centre ray misses. Its travel includes the slack from the 0.9
    // factor: at radius 0.3 and 0.1 above flat ground it reads 0.13.
    if (Physics::SphereCast(pos + Vec3::up * radius, radius * 0.9f, Vec3::down, sphere, radius + groundMaxDistance,
                            groundLayer, kSolid)) {
      RaycastHit line;
      // A sphere resting on an edge reports a slanted normal, so a short line through the contact
      // reads the surface itself when it can.
      if (Physics::Linecast(sphere.point + Vec3::up * 0.1f, sphere.point + Vec3::down * 0.15f, line, groundLayer, kSolid))
        groundHit = line;
      else
        groundHit = sphere;
      distance = Mathf::Min(distance, sphere.distance);
    }
  }
  groundDistance = Round2(distance);
}

void tThirdPersonMotor::CheckGround() {
  CheckGroundDistance();
  SlideOnSteepSlope();
  ControlMaterialPhysics();
  float y = position().y;
  // These states count as grounded and restart the fall height, so no damage builds up while they
  // last.
  if (customAction || disableCheckGround || isSliding || (isDead() && isGrounded())) {
    SetIsGrounded(true);
    heightReached = y;
    return;
  }
  engine::Rigidbody* rb = rigidbody();
  float dt = tTime::fixedDeltaTime();
  if (groundDistance <= groundMinDistance || applyingStepOffset) {
    // Must come before SetIsGrounded, because CheckFallDamage returns for a character already on
    // the ground. `heightReached` is reset after it for the same reason.
    CheckFallDamage();
    SetIsGrounded(true);
    if (!useSnapGround && !applyingStepOffset && !isJumping && groundDistance > 0.05f && _extraGravity != 0)
      rb->AddForce(Vec3::up * (2 * _extraGravity * dt), engine::ForceMode::VelocityChange);
    heightReached = y;
  } else if (groundDistance < groundMaxDistance) {
    // Between the two distances the grounded flag is left as it was, so small bumps do not toggle
    // it.
    if (!applyingStepOffset && !isJumping)
      rb->AddForce(Vec3::up * (2 * _extraGravity * dt), engine::ForceMode::VelocityChange);
  } else {
    if (!isRolling) SetIsGrounded(false);
    // Recorded only while clear of the ground, so at landing it still holds the falling speed that
    // the damage and ragdoll checks need.
    verticalVelocity = rb->velocity().y;
    if (!applyingStepOffset && !isJumping)
      rb->AddForce(Vec3::up * (_extraGravity * dt), engine::ForceMode::VelocityChange);
  }
}

void tThirdPersonMotor::ControlMaterialPhysics() {
  float inputLength = Vec3::Magnitude(input);
  const std::shared_ptr<engine::PhysicMaterial>* want = &slippyPhysics;
  // Standing still gets full friction to hold on slopes; in the air or sliding there is none, so
  // the capsule does not cling to walls.
  if (isGrounded() && !isSliding) want = inputLength < 0.1f ? &maxFrictionPhysics : &frictionPhysics;
  SetMaterial(*want);
}

void tThirdPersonMotor::SetMaterial(const std::shared_ptr<engine::PhysicMaterial>& material) {
  if (!material || currentMaterialPhysics == material) return;
  currentMaterialPhysics = material;
  capsuleCollider()->SetMaterial(material);
}

Vector3 tThirdPersonMotor::SlopeDownDirection() const {
  Vector3 n = groundHit.normal;
  Vector3 flat = Vec3::Normalized(Flat(n));
  // The flat part of the normal points downhill, and projecting it onto the surface gives the
  // slide line: a 45 degree normal (0.71,0.71,0) gives (0.71,-0.71,0). On level ground the result
  // is zero.
  return Vec3::Normalized(Vec3::ProjectOnPlane(flat, n));
}

void tThirdPersonMotor::SlideOnSteepSlope() {
  float dt = tTime::fixedDeltaTime();
  if (!_useSlide || !isGrounded() || GroundAngle() <= slopeLimit() || disableCheckGround) {
    _rotateSlopeEnterTime = _RotateSlopeEnterTime;
    // Leaving the ground does not end a slide; standing on walkable ground does, and it rearms the
    // entry delay.
    if (isGrounded()) {
      _slidingEnterTime = _SlidingEnterTime;
      isSliding = false;
    }
    return;
  }
  if (_slidingEnterTime > 0 && !isSliding) _slidingEnterTime -= dt;
  if (_slidingEnterTime <= 0 || isSliding) {
    Vector3 down = SlopeDownDirection();
    // The slide starts when the way downhill is clear over `groundMaxDistance`, and once started
    // it no longer waits for the delay.
    if (!Physics::Raycast(position() + Vec3::up * groundMinDistance, down, groundMaxDistance, groundLayer, kSolid))
      isSliding = true;
  }
}

void tThirdPersonMotor::SlideMovementBehavior() {
  if (!isSliding) return;
  engine::Rigidbody* rb = rigidbody();
  float dt = tTime::fixedDeltaTime();
  Vector3 slide = SlopeDownDirection();
  rb->SetVelocity(Vec3::Lerp(rb->velocity(), slide * _slideDownVelocity, _slideDownSmooth * dt));
  _rotateSlopeEnterTime -= dt;
  if (_rotateSlopeEnterTime <= 0) {
    Vector3 flat = Flat(slide);
    if (Vec3::SqrMagnitude(flat) > 1e-8f) {
      engine::Quaternion target = Quat::LookRotation(Vec3::Normalized(flat), Vec3::up);
      // `_rotateDownSlopeSmooth` is in radians per second: 2 at a step of 0.02 s turns about 2.3
      // degrees.
      transform()->SetRotation(
          Quat::RotateTowards(transform()->rotation(), target, _rotateDownSlopeSmooth * dt * Mathf::Rad2Deg));
    }
  }
  // Lets the player steer across the slide. It is added after SetVelocity, which would otherwise
  // overwrite it.
  float sideways = transform()->InverseTransformDirection(moveDirection).x;
  rb->AddForce(transform()->right() * (sideways * _slideSidewaysVelocity), engine::ForceMode::VelocityChange);
}

// ---------------------------------------------------------------- falls

void tThirdPersonMotor::CheckFallDamage() {
  if (isGrounded()) return;
  // Falling speed is negative, so a value above the threshold means too slow to hurt. Boosted
  // jumps are exempt, and a zero height or damage setting turns fall damage off.
  if (verticalVelocity > _fallMinVerticalVelocity || blockApplyFallDamage || jumpMultiplier > 1 || customAction ||
      _fallMinHeight == 0 || _fallDamage == 0)
    return;
  // With a peak of 10, a landing at 2, a minimum height of 4 and `_fallDamage` 10, the fall counts
  // 4 and costs 40.
  float fall = heightReached - position().y - _fallMinHeight;
  if (fall > 0) {
    tDamage damage(int(std::trunc(fall * _fallDamage)), true);
    damage.damageType = "Fall";
    TakeDamage(damage);
  }
}

void tThirdPersonMotor::CheckRagdoll() {
  bool fallDamageMayApply = !blockApplyFallDamage && jumpMultiplier <= 1 && !customAction;
  if (_ragdollVelocity != 0 && verticalVelocity <= _ragdollVelocity && groundDistance <= 0.1f && fallDamageMayApply &&
      !ragdolled()) {
    // No damage lies behind this knock-down, so listeners must accept null.
    onActiveRagdoll().Invoke(nullptr);
  }
}

// ---------------------------------------------------------------- capsule

void tThirdPersonMotor::ApplyCapsule(const Vector3& center, float height, float radius) {
  engine::CapsuleCollider* c = capsuleCollider();
  // Compares with the last applied values, not the collider itself; code that resizes the collider
  // directly leaves them out of date.
  if (center != appliedCenter_) c->SetCenter(center);
  if (height != appliedHeight_) c->SetHeight(height);
  if (radius != appliedRadius_) c->SetRadius(radius);
  appliedCenter_ = center;
  appliedHeight_ = height;
  appliedRadius_ = radius;
}

void tThirdPersonMotor::ControlCapsuleHeight() {
  if (isRolling) {
    // Centre and height shrink by the same factor so the capsule stays on the floor: 1.8 and 0.9
    // divided by 1.5 give 1.2 and 0.6, with the base still at 0. Rolling outranks crouching.
    ApplyCapsule(colliderCenter / rollHeightReduction, colliderHeight / rollHeightReduction,
                 colliderRadius * rollColliderRadius);
  } else if (isCrouching()) {
    ApplyCapsule(colliderCenter / crouchHeightReduction, colliderHeight / crouchHeightReduction,
                 colliderRadius * crouchColliderRadius);
  } else {
    ApplyCapsule(colliderCenter, colliderHeight, colliderRadius);
  }
}

void tThirdPersonMotor::ResetCapsule() {
  colliderCenter = colliderCenterDefault;
  colliderRadius = colliderRadiusDefault;
  colliderHeight = colliderHeightDefault;
  if (capsuleCollider()) ApplyCapsule(colliderCenter, colliderHeight, colliderRadius);
}

// ---------------------------------------------------------------- body switches

void tThirdPersonMotor::DisableGravityAndCollision() {
  if (engine::Animator* a = animator()) {
    for (const char* name : {"InputHorizontal", "InputVertical", "VerticalVelocity"})
      if (a->HasParameter(engine::AnimatorHash(name))) a->SetFloat(name, 0.0f);
  }
  if (engine::Rigidbody* rb = rigidbody()) {
    // Physics lets go of the body and the capsule stops blocking, so other code can move the
    // character through geometry until EnableGravityAndCollision.
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
  }
  if (capsuleCollider()) capsuleCollider()->SetIsTrigger(true);
}

void tThirdPersonMotor::EnableGravityAndCollision() {
  if (engine::Rigidbody* rb = rigidbody()) {
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
  }
  if (capsuleCollider()) capsuleCollider()->SetIsTrigger(false);
}

void tThirdPersonMotor::EnableRagdoll() {
  // Must come before the body turns kinematic, since it clears the velocity of a non-kinematic
  // body only.
  StopCharacter();
  if (engine::Animator* a = animator()) {
    for (const char* name : {"InputHorizontal", "InputVertical", "InputMagnitude", "VerticalVelocity"})
      if (a->HasParameter(engine::AnimatorHash(name))) a->SetFloat(name, 0.0f);
  }
  SetRagdolled(true);
  if (capsuleCollider()) capsuleCollider()->SetIsTrigger(true);
  if (engine::Rigidbody* rb = rigidbody()) {
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
  }
  lockAnimMovement = true;
}

void tThirdPersonMotor::ResetRagdoll() {
  onDisableRagdoll.Invoke();
  // Otherwise CheckRagdoll would see the old landing speed on the next step and knock the
  // character down again.
  verticalVelocity = 0;
  SetRagdolled(false);
  if (engine::Rigidbody* rb = rigidbody()) {
    rb->WakeUp();
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
  }
  if (engine::CapsuleCollider* c = capsuleCollider()) {
    c->SetIsTrigger(false);
    c->SetEnabled(true);
  }
}

// ---------------------------------------------------------------- damage and death

void tThirdPersonMotor::TakeDamage(const tDamage& damage) {
  // Read before the damage is passed on, since handling it may change the roll.
  bool rolling = isRolling;
  bool keepRagdollOut = _noActiveRagdollWhileRolling && rolling;
  if (currentHealth() > 0 && !(_noDamageWhileRolling && rolling)) {
    // The phone (or the pad) feels the hit, and a knock-down harder (off with the setting).
    engine::Haptics::Pulse(engine::HapticPulse::HitTaken);
    if (damage.activeRagdoll && !keepRagdollOut) engine::Haptics::Pulse(engine::HapticPulse::KnockDown);
    if (keepRagdollOut && damage.activeRagdoll) {
      // A copy drops the knock-down for a rolling character and leaves the caller's damage
      // untouched.
      tDamage filtered(damage);
      filtered.hitReaction = damage.hitReaction;
      filtered.activeRagdoll = false;
      tCharacter::TakeDamage(filtered);
    } else {
      tCharacter::TakeDamage(damage);
    }
  } else if (damage.activeRagdoll && !keepRagdollOut) {
    // Reached with no health left or with a roll that ignores damage: nothing is lost, but the
    // knock-down still happens.
    onActiveRagdoll().Invoke(&damage);
  }
}

void tThirdPersonMotor::TriggerDamageReaction(const tDamage& damage) {
  if (customAction) {
    // A custom action suppresses the hit reaction, yet not the ragdoll.
    if (damage.activeRagdoll) onActiveRagdoll().Invoke(&damage);
    return;
  }
  tCharacter::TriggerDamageReaction(damage);
}

void tThirdPersonMotor::SetIsDead(bool value) {
  // Compared before the base call overwrites the old value.
  bool changed = value != isDead();
  tCharacter::SetIsDead(value);
  if (!changed) return;
  engine::Rigidbody* rb = rigidbody();
  engine::CapsuleCollider* c = capsuleCollider();
  // The body freezes if death comes on the ground; in the air it stays with physics and goes on
  // falling. On revival, a ragdolled character is left for ResetRagdoll to restore.
  if (value && isGrounded()) {
    if (rb) rb->SetIsKinematic(true);
    if (c) c->SetEnabled(false);
  } else if (!value && !ragdolled()) {
    if (rb) rb->SetIsKinematic(false);
    if (c) c->SetEnabled(true);
  }
}

const std::string& tThirdPersonMotor::DebugInfo(const std::string& additionalText) const {
  char line[224];
  // Text beyond the buffer is cut off, still terminated. The returned reference points to a member
  // that the next call overwrites.
  std::snprintf(line, sizeof line,
                "Health %.0f / %d\nStamina %.0f / %.0f\nGrounded %s (%.2f m)\nSprinting %s  Crouching %s\n"
                "Rolling %s  Jumping %s",
                currentHealth(), MaxHealth(), currentStamina, maxStamina(), isGrounded() ? "yes" : "no",
                groundDistance, isSprinting() ? "yes" : "no", isCrouching() ? "yes" : "no", isRolling ? "yes" : "no",
                isJumping ? "yes" : "no");
  debugInfo_.assign(line);
  if (!additionalText.empty()) debugInfo_.append("\n").append(additionalText);
  return debugInfo_;
}

}  // namespace Tarnell::tCharacterController
