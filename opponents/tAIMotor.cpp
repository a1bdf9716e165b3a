/*
 * Moves, turns and animates a character's body from the input and facing that a controller writes
 * into it. Each frame UpdateMotor derives wantedVelocity_, picks the friction material and probes
 * the ground; FixedUpdate then eases the rigidbody toward that velocity. UpdateAnimator sends
 * speed and direction to the animator and reads the current state's tag back into the lock flags,
 * which the next locomotion pass obeys. StartMotor has to come first, because it fetches the body,
 * the collider and the animator parameters.
 */
#include "opponents/tAIMotor.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::tAIMotor)

namespace Tarnell::tCharacterController::AI {

namespace {
const int kDeadTag = AnimatorHash("Dead");
const int kLockMovementTag = AnimatorHash("LockMovement");
const int kLockRotationTag = AnimatorHash("LockRotation");
const int kCustomActionTag = AnimatorHash("CustomAction");
const int kRollState = AnimatorHash("Roll");
}  // namespace

float tAIMotor::MetresPerSecond(float m) const {
  const tMovementSpeed& s = isStrafing_ ? strafeSpeed : freeSpeed;
  if (m <= 0.5f) return Mathf::Lerp(0.0f, s.walkSpeed, m / 0.5f);
  if (m <= 1.0f) return Mathf::Lerp(s.walkSpeed, s.runningSpeed, (m - 0.5f) / 0.5f);
  return Mathf::Lerp(s.runningSpeed, s.sprintSpeed, (m - 1.0f) / 0.5f);
}

float tAIMotor::ColliderHeight() const {
  Collider* c = collider_.get();
  if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) return cap->height();
  return c ? c->bounds().size().y : 1.8f;
}

float tAIMotor::ColliderRadius() const {
  Collider* c = collider_.get();
  if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) return cap->radius();
  return c ? Mathf::Max(c->bounds().extents.x, c->bounds().extents.z) : 0.3f;
}

void tAIMotor::StartMotor() {
  if (motorStarted_) return;
  motorStarted_ = true;
  Init();
  tHealthController::Start();
  if (Animator* a = animator()) {
    inputMagnitudeHash_ = tAnimatorParameter(a, "InputMagnitude");
    inputHorizontalHash_ = tAnimatorParameter(a, "InputHorizontal");
    inputVerticalHash_ = tAnimatorParameter(a, "InputVertical");
    isDeadHash_ = tAnimatorParameter(a, "isDead");
    isGroundedHash_ = tAnimatorParameter(a, "IsGrounded");
  }
  // The combine mode says how a value meets the floor's own friction: 0.25 scales it down, 1 is
  // taken if it is the larger, 0 is taken as the smaller.
  frictionPhysics_ = std::make_shared<PhysicMaterial>(0.25f, 0.25f, 0.0f, PhysicMaterialCombine::Multiply);
  maxFrictionPhysics_ = std::make_shared<PhysicMaterial>(1.0f, 1.0f, 0.0f, PhysicMaterialCombine::Maximum);
  slippyPhysics_ = std::make_shared<PhysicMaterial>(0.0f, 0.0f, 0.0f, PhysicMaterialCombine::Minimum);
  rb_ = GetComponent<Rigidbody>();
  collider_ = GetComponent<Collider>();
  // The motor turns the body itself; physics must not tip it over.
  if (Rigidbody* rb = rb_.get()) rb->SetConstraints(rb->constraints() | RigidbodyConstraints::FreezeRotation);
  _currentHealth = float(maxHealth());
  isGrounded = true;
  // Comes last because DisableAIController needs rb_ and the parameter hashes filled in above.
  if (disableControllerOnStart) DisableAIController();
}

// Acts only when the base call really changed the state, so repeating the same value does nothing
// more here. A body that dies in the air stays dynamic with its collider on, so it can still fall.
void tAIMotor::SetIsDead(bool value) {
  const bool was = isDead();
  tHealthController::SetIsDead(value);
  if (was == isDead()) return;
  Rigidbody* rb = rb_.get();
  Collider* c = collider_.get();
  if (isDead()) {
    wantedVelocity_ = Vector3(0.0f);
    input = Vector3(0.0f);
    if (rb && isGrounded) rb->SetIsKinematic(true);
    if (c && isGrounded) c->SetEnabled(false);
  } else if (!ragdolled()) {
    deathHandled_ = false;
    if (rb) rb->SetIsKinematic(false);
    if (c) c->SetEnabled(true);
  }
  if (Animator* a = animator(); a && isDeadHash_.isValid) a->SetBool(isDeadHash_, isDead());
}

// While rolling, the call goes straight to the health layer and so bypasses tCharacter's handling;
// a hit that asks for a ragdoll still raises the event.
void tAIMotor::TakeDamage(const tDamage& damage) {
  if (isRolling_) {
    tHealthController::TakeDamage(damage);
    if (damage.activeRagdoll) onActiveRagdoll().Invoke(&damage);
    return;
  }
  tCharacter::TakeDamage(damage);
}

// Writes the parameters without damping, so they drop to zero at once, and makes the body
// kinematic, which stops FixedUpdate from driving it.
void tAIMotor::EnableRagdoll() {
  wantedVelocity_ = Vector3(0.0f);
  input = Vector3(0.0f);
  if (Animator* a = animator()) {
    if (inputHorizontalHash_.isValid) a->SetFloat(inputHorizontalHash_, 0);
    if (inputVerticalHash_.isValid) a->SetFloat(inputVerticalHash_, 0);
    if (inputMagnitudeHash_.isValid) a->SetFloat(inputMagnitudeHash_, 0);
  }
  SetRagdolled(true);
  if (Collider* c = collider_.get()) c->SetIsTrigger(true);
  if (Rigidbody* rb = rb_.get()) {
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
  }
}

void tAIMotor::ResetRagdoll() {
  onDisableRagdoll.Invoke();
  SetRagdolled(false);
  if (isDead()) return;  // a dead body stays where the ragdoll left it
  if (Rigidbody* rb = rb_.get()) {
    rb->WakeUp();
    rb->SetUseGravity(true);
    rb->SetIsKinematic(false);
  }
  if (Collider* c = collider_.get()) {
    c->SetIsTrigger(false);
    // A grounded death switches the collider off, and SetIsDead does not restore it during a
    // ragdoll, so it is switched on here.
    c->SetEnabled(true);
  }
}

void tAIMotor::DisableAIController() {
  if (!gameObject()->activeInHierarchy()) return;
  temporaryDirection = transform()->forward();
  targetDirection = transform()->forward();
  input = Vector3(0.0f);
  currentSpeed = tAIMovementSpeed::Idle;
  if (Animator* a = animator()) {
    if (inputHorizontalHash_.isValid) a->SetFloat(inputHorizontalHash_, 0);
    if (inputVerticalHash_.isValid) a->SetFloat(inputVerticalHash_, 0);
    if (inputMagnitudeHash_.isValid) a->SetFloat(inputMagnitudeHash_, 0);
  }
  if (Rigidbody* rb = rb_.get()) rb->SetIsKinematic(true);
  SetEnabled(false);
  onDisableController.Invoke();
}

void tAIMotor::EnableAIController() {
  if (!gameObject()->activeInHierarchy()) return;
  if (Rigidbody* rb = rb_.get()) rb->SetIsKinematic(false);
  if (Collider* c = collider_.get()) c->SetIsTrigger(false);
  SetEnabled(true);
  onEnableController.Invoke();
}

// The ground check comes last, so locomotion and friction work with the isGrounded of the previous
// pass; StartMotor sets it to true for the first one.
void tAIMotor::UpdateMotor() {
  // Step offset: the navigation mesh's climb and the capsule's round bottom take steps here.
  ControlLocomotion();
  // Physics behaviour: full friction standing, little while moving, none in the air or pushed.
  if (Collider* c = collider_.get()) {
    // The push is tested first and overrides standing friction, which would otherwise brake it. A
    // squared length under 0.01 means an input shorter than 0.1.
    const auto& want = externalPush_ ? slippyPhysics_
                       : isGrounded && Vec3::SqrMagnitude(input) < 0.01f ? maxFrictionPhysics_
                       : isGrounded ? frictionPhysics_ : slippyPhysics_;
    if (c->material() != want) c->SetMaterial(want);
  }
  CheckGround();
}

void tAIMotor::CheckGround() {
  const float r = ColliderRadius();
  // Starts one radius above the feet, so a foot slightly sunk into the floor still finds it. With
  // a radius and checkGroundDistance of 0.3 the ray is 0.6 long and ends 0.3 below the feet.
  const Vector3 from = transform()->position() + Vec3::up * r;
  isGrounded = Physics::Raycast(from, Vec3::down, r + checkGroundDistance, groundLayer, QueryTriggerInteraction::Ignore);
}

void tAIMotor::RotateToDirection(const Vector3& dir) {
  Vector3 flat(dir.x, 0.0f, dir.z);
  if (Vec3::SqrMagnitude(flat) < 1e-6f || lockRotation) return;
  const tMovementSpeed& s = isStrafing_ ? strafeSpeed : freeSpeed;
  const Quaternion want = Quat::LookRotation(glm::normalize(flat));
  const Quaternion now = transform()->rotation();
  // Covers a share of the remaining angle: speed 10 over 0.02 s turns 20% of it per frame, so the
  // turn slows as it nears its end.
  transform()->SetRotation(Quat::Slerp(now, want, Mathf::Clamp01(s.rotationSpeed * Time::deltaTime)));
}

void tAIMotor::ControlLocomotion() {
  const float top = maxSpeed();
  const bool action = customAction || isRolling_;
  if (!isStrafing_) {
    // Adds both axes and caps the sum at the pace: input (0.6, 0, 0.8) adds up to 1.4, which
    // walking cuts to 0.5 and running to 1.
    speed = stopMove ? 0.0f : Mathf::Clamp(Mathf::Abs(input.x) + Mathf::Abs(input.z), 0.0f, top);
    direction = 0;
    if (Vec3::SqrMagnitude(input) > 0.01f && Vec3::SqrMagnitude(targetDirection) > 0.04f && !action)
      RotateToDirection(targetDirection);
    else if (temporaryDirectionTime > 0)
      RotateToDirection(temporaryDirection);
  } else {
    speed = Mathf::Clamp(input.z, -top, top);
    direction = Mathf::Clamp(input.x, -top, top);
    if (!lockRotation) RotateToDirection(temporaryDirectionTime > 0 ? temporaryDirection : targetDirection);
  }
  if (isGrounded && temporaryDirectionTime > 0) temporaryDirectionTime -= Time::deltaTime;

  // Without root motion the body's velocity follows the input; some states hold it.
  const bool hold = stopMove || lockMovement || customAction || isDead();
  if (useRootMotion || hold) {
    wantedVelocity_ = Vector3(0.0f);
    return;
  }
  if (!isStrafing_) {
    wantedVelocity_ = transform()->forward() * MetresPerSecond(speed);
  } else {
    // The length is capped so that a diagonal is no faster: at the running pace (1, 0, 1) has
    // length 1.41 and is treated as 1.
    Vector3 local(direction, 0.0f, speed);
    float m = Mathf::Min(Vec3::Magnitude(local), top);
    wantedVelocity_ = transform()->TransformDirection(Vec3::Normalized(local)) * MetresPerSecond(m);
  }
  wantedVelocity_.y = 0;
}

// Blends only the horizontal part and keeps v.y, so gravity still acts. At a 0.02 s step each step
// closes 40% of the gap: from 0 toward 3 m/s come 1.2, then 1.92.
void tAIMotor::FixedUpdate() {
  Rigidbody* rb = rb_.get();
  if (!rb || rb->isKinematic() || externalPush_) return;
  Vector3 v = rb->velocity();
  Vector3 planar(v.x, 0.0f, v.z);
  planar = Vec3::Lerp(planar, wantedVelocity_, Mathf::Clamp01(20.0f * Time::deltaTime));
  rb->SetVelocity({planar.x, v.y, planar.z});
}

void tAIMotor::UpdateAnimator() {
  Animator* a = animator();
  if (!a || !a->isActiveAndEnabled()) {
    if (isDead()) HandleDeath();
    return;
  }
  a->speed = animatorSpeed;
  if (inputMagnitudeHash_.isValid)
    a->SetFloat(inputMagnitudeHash_, isStrafing_ ? Mathf::Sqrt(speed * speed + direction * direction) : speed,
                inputMagnitudeSmooth, Time::deltaTime);
  if (inputHorizontalHash_.isValid) a->SetFloat(inputHorizontalHash_, direction, inputMagnitudeSmooth, Time::deltaTime);
  if (inputVerticalHash_.isValid) a->SetFloat(inputVerticalHash_, speed, inputMagnitudeSmooth, Time::deltaTime);
  if (isGroundedHash_.isValid) a->SetBool(isGroundedHash_, isGrounded);
  const AnimatorStateInfo base = a->GetCurrentAnimatorStateInfo(0);
  isRolling_ = base.shortNameHash == kRollState;
  lockMovement = base.tagHash == kLockMovementTag;
  lockRotation = base.tagHash == kLockRotationTag;
  customAction = base.tagHash == kCustomActionTag;
  if (isDead()) HandleDeath();
}

// Called on each animator pass while dead until deathHandled_ is set, because the animated deaths
// have to wait for their state to play out.
void tAIMotor::HandleDeath() {
  if (deathHandled_) return;
  auto removeComponents = [this] {
    deathHandled_ = true;
    if (!removeComponentsAfterDie) return;
    if (Collider* c = collider_.get()) Destroy(c);
    if (Rigidbody* rb = rb_.get()) Destroy(rb);
    if (Animator* a = animator()) Destroy(a);
    GameObject* go = gameObject();
    for (size_t i = 0; i < go->componentCount(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(go->componentAt(i)); b && b != this) Destroy(b);
    Destroy(this);
  };
  if (deathBy == DeathBy::Ragdoll) {
    deathHandled_ = true;
    onActiveRagdoll().Invoke(nullptr);
    return;
  }
  Animator* a = animator();
  if (!a || !a->isActiveAndEnabled()) return;
  const AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
  // Progress counts only inside the state tagged Dead, not during a blend, when normalizedTime may
  // still belong to another state.
  if (s.tagHash != kDeadTag || a->IsInTransition(0)) return;
  // Reaches 0.15 m below the feet (0.2 minus the 0.05 start), so a body still falling is not
  // handed over or taken apart yet.
  const bool nearGround = Physics::Raycast(transform()->position() + Vec3::up * 0.05f, Vec3::down, 0.2f, groundLayer,
                                           QueryTriggerInteraction::Ignore);
  if (deathBy == DeathBy::AnimationWithRagdoll && s.normalizedTime >= 0.8f && nearGround) {
    deathHandled_ = true;
    onActiveRagdoll().Invoke(nullptr);
  } else if (deathBy == DeathBy::Animation && s.normalizedTime >= 0.99f && nearGround) {
    removeComponents();
  }
}

}  // namespace Tarnell::tCharacterController::AI
