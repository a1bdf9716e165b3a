#include "streetfight/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "shell/GameManager.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/InputManager.h"
#include "streetfight/PlayerCombat.h"

using namespace engine;

// The lambdas capture this, so the ids are kept for OnDisable to remove exactly these listeners.
void PlayerMovement::OnEnable() {
  directionListener_ = InputManager::onDirectionInputEvent.AddListener(
      [this](Vector2 dir, bool doubleTap) { OnDirectionInput(dir, doubleTap); });
  actionListener_ = InputManager::onInputEvent.AddListener(
      [this](const std::string& action, BUTTONSTATE state) { OnInputEvent(action, state); });
}

void PlayerMovement::OnDisable() {
  InputManager::onDirectionInputEvent.RemoveListener(directionListener_);
  InputManager::onInputEvent.RemoveListener(actionListener_);
}

// A missing part is only logged: without a body or unit state FixedUpdate does nothing, and
// without a capsule the unit counts as airborne.
void PlayerMovement::Start() {
  if (!animator) animator = GetComponentInChildren<UnitAnimator>();
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!playerState) playerState = GetComponent<UnitState>();
  if (!capsule) capsule = GetComponent<CapsuleCollider>();
  if (!animator) Debug::LogError("No animator found inside " + gameObject()->name);
  if (!rb) Debug::LogError("No Rigidbody component found on " + gameObject()->name);
  if (!playerState) Debug::LogError("No UnitState component found on " + gameObject()->name);
  if (!capsule) Debug::LogError("No Capsule Collider found on " + gameObject()->name);
}

UNITSTATE PlayerMovement::State() const { return playerState ? playerState->currentState : UNITSTATE::IDLE; }

void PlayerMovement::SetState(UNITSTATE s) {
  if (playerState) playerState->SetState(s);
}

bool PlayerMovement::InMovementState() const {
  if (!playerState) return false;
  return std::find(MovementStates.begin(), MovementStates.end(), playerState->currentState) != MovementStates.end();
}

void PlayerMovement::AnimBool(const char* name, bool v) {
  if (animator) animator->SetAnimatorBool(name, v);
}
void PlayerMovement::AnimFloat(const char* name, float v) {
  if (animator) animator->SetAnimatorFloat(name, v);
}
void PlayerMovement::AnimTrigger(const char* name) {
  if (animator) animator->SetAnimatorTrigger(name);
}

void PlayerMovement::SetDirection(DIRECTION dir) {
  currentDirection = dir;
  if (animator) animator->SetDirection(dir);
  // Movement and combat share one facing: an attack goes the way the fighter turned.
  if (!combat_) combat_ = GetComponent<PlayerCombat>();
  if (combat_ && (dir == DIRECTION::Left || dir == DIRECTION::Right)) combat_->currentDirection = dir;
}

void PlayerMovement::FaceStick() {
  if (inputDirection.x == 0.0f) return;
  DIRECTION dir = inputDirection.x > 0.0f ? DIRECTION::Right : DIRECTION::Left;  // a push right faces right
  if (dir != currentDirection) SetDirection(dir);
}

void PlayerMovement::OnDirectionInput(Vector2 dir, bool doubleTapActive) {
  if (isDead) return;
  // The stick is remembered in every state (a release during an attack must not leave the
  // fighter walking afterwards); only the movement states act on it.
  inputDirection = dir;
  if (!InMovementState()) return;
  FaceStick();
  if (doubleTapActive && IsGrounded() && dir.x != 0.0f) SetState(UNITSTATE::RUN);
}

void PlayerMovement::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
  if (!InMovementState() || isDead) return;
  if (action == "Jump" && buttonState == BUTTONSTATE::PRESS && IsGrounded() && State() != UNITSTATE::JUMPING)
    JumpNextFixedUpdate = true;
  if (action == "Run") SetState(UNITSTATE::RUN);
}

// The lower sphere's centre sits at r - 0.1, so its bottom lies 0.1 m below the position whatever
// the radius: r = 0.4 gives 0.3 - 0.4 = -0.1.
bool PlayerMovement::IsGrounded() const {
  if (!capsule) return false;
  Vector3 pos = transform()->position();
  float r = capsule->radius();
  return Physics::CheckCapsule(pos + capsule->center(), pos + Vector3(0.0f, r - 0.1f, 0.0f), r, CollisionLayer.value,
                               QueryTriggerInteraction::Ignore);
}

// The sphere's bottom stays 0.1 m above the feet, so flat ground is not taken for a wall. The
// reach scales with the input: half a deflection probes 0.1 m ahead instead of 0.2.
bool PlayerMovement::WallInFront() const {
  if (!capsule) return false;
  float r = capsule->radius();
  Vector3 centre = transform()->position() +
                   Vector3(-inputDirection.x * lookAheadDistance, r + 0.1f, -inputDirection.y * lookAheadDistance);
  return Physics::CheckSphere(centre, r, CollisionLayer.value, QueryTriggerInteraction::Ignore);
}

void PlayerMovement::FixedUpdate() {
  if (!InMovementState() || isDead || !rb) return;
  if (State() == UNITSTATE::DEFEND) {
    updateDirection();
    return;
  }
  if (JumpNextFixedUpdate) {
    Jump();
    return;
  }
  // Standing on something that is not the street (a crate, an enemy) counts as standing: the
  // street test alone kept a fighter who came down on one in the jump for ever, and one standing
  // on a crate could neither walk nor jump off it. A jump kick started off the ground without a
  // jump (after a stumble) ends on the ground too.
  float y = transform()->position().y;
  restSteps_ = std::fabs(y - lastY_) < 0.005f ? restSteps_ + 1 : 0;
  lastY_ = y;
  bool grounded = IsGrounded() || restSteps_ >= kRestSteps;
  bool airborne = jumpInProgress || State() == UNITSTATE::JUMPING || State() == UNITSTATE::JUMPKICK;
  if (airborne && grounded) {
    restSteps_ = 0;
    HasLanded();
    return;
  }
  if (State() == UNITSTATE::LAND && Time::time - landTime > landRecoveryTime) SetState(UNITSTATE::IDLE);
  AnimBool("isGrounded", grounded);
  if (grounded) {
    AnimBool("Falling", false);
    MoveGrounded();
  } else {
    MoveAirborne();
  }
  updateDirection();
}

void PlayerMovement::MoveGrounded() {
  if (State() == UNITSTATE::LAND) return;  // keeps the landing velocity for the recovery time
  Vector3 v = rb->velocity();
  float vy = v.y + Physics::gravity().y * Time::fixedDeltaTime;
  bool moving = (inputDirection.x != 0.0f || inputDirection.y != 0.0f) && !WallInFront();
  if (moving) {
    FaceStick();  // after an attack the fighter turns back to the way the stick still points
    float speed = State() == UNITSTATE::RUN ? runSpeed : walkSpeed;
    Vector3 nv(-inputDirection.x * speed, vy, -inputDirection.y * ZSpeed);
    rb->SetVelocity(nv);
    AnimFloat("MovementSpeed", Vec3::Magnitude(nv));
  } else {
    rb->SetVelocity(Vector3(0.0f, vy, 0.0f));
    AnimFloat("MovementSpeed", 0.0f);
    SetState(UNITSTATE::IDLE);
  }
  AnimBool("Run", State() == UNITSTATE::RUN);
}

void PlayerMovement::MoveAirborne() {
  Vector3 v = rb->velocity();
  if (v.y < 0.1f && State() != UNITSTATE::KNOCKDOWN) AnimBool("Falling", true);
  if (WallInFront()) return;
  // Nearest integer with halves to even, so less than half a deflection steers nothing.
  float s = Mathf::Clamp(std::nearbyint(-inputDirection.x), -1.0f, 1.0f);
  // With a 0.02 s step, full input adds 3 * 0.02 * 3 = 0.18 m/s, so reaching 3 m/s from rest takes
  // 17 steps. The clamp also cuts a run of 6 m/s off a ledge to 3.
  float vx = Mathf::Clamp(v.x + AirMaxSpeed * s * Time::fixedDeltaTime * AirAcceleration, -AirMaxSpeed, AirMaxSpeed);
  // The extra pull starts only once the rise is over, so it shortens the fall without lowering the
  // jump.
  float down = v.y > 0.0f ? 0.0f : jumpDownwardsForce;
  float vz = AllowDepthJumping ? -inputDirection.y * ZSpeed : 0.0f;
  rb->SetVelocity(Vector3(vx, v.y - down, vz));
}

// Horizontal speed is dropped, so even a running jump starts straight up and gains its drift from
// air steering. The request is cleared here, or every step would take off again.
void PlayerMovement::Jump() {
  SetState(UNITSTATE::JUMPING);
  JumpNextFixedUpdate = false;
  jumpInProgress = true;
  rb->SetVelocity(Vector3(0.0f, JumpForce, 0.0f));
  AnimBool("JumpInProgress", true);
  AnimBool("Run", false);
  AnimTrigger("JumpUp");
  if (animator) animator->ShowDustEffectJump();
  if (!jumpUpVoice.empty()) GlobalAudioPlayer::PlaySFXAtPosition(jumpUpVoice, transform()->position());
}

void PlayerMovement::HasLanded() {
  jumpInProgress = false;
  SetState(UNITSTATE::LAND);
  rb->SetVelocity(Vec3::zero);
  landTime = Time::time;
  AnimFloat("MovementSpeed", 0.0f);
  AnimBool("JumpInProgress", false);
  // JUMPKICK is a movement state, so a jump kick reaches this landing too and its flag is cleared
  // here.
  AnimBool("JumpKickActive", false);
  AnimBool("Falling", false);
  if (animator) animator->ShowDustEffectLand();
  GlobalAudioPlayer::PlaySFX("FootStep");
  if (!jumpLandVoice.empty()) GlobalAudioPlayer::PlaySFXAtPosition(jumpLandVoice, transform()->position());
}

void PlayerMovement::updateDirection() {
  if (currentDirection != DIRECTION::Left && currentDirection != DIRECTION::Right) return;
  float turnSpeed = jumpInProgress ? jumpRotationSpeed : rotationSpeed;
  Vector3 target = Vec3::forward * float(-Dir(currentDirection));
  Quaternion goal = Quat::LookRotation(target);
  Quaternion now = transform()->rotation();
  // The rate becomes degrees per step: 15 rad/s over 0.02 s is about 17 degrees, so a half turn
  // takes 11 steps on the ground and 6 in a jump.
  transform()->SetRotation(Quat::RotateTowards(now, goal, turnSpeed * Time::fixedDeltaTime * Mathf::Rad2Deg));
}

void PlayerMovement::Death() {
  if (isDead) return;  // a fighter dies once: a second "Death" reports no second failure
  isDead = true;
  if (rb) rb->SetVelocity(Vec3::zero);
  if (GameManager::Instance) GameManager::Instance->OnLevelFailed();
}

REGISTER_COMPONENT(PlayerMovement)
