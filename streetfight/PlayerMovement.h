#pragma once
/// The player's side-on movement: walking and running along world X, depth steps along Z,
/// jumping at the next physics step, air steering, landing recovery and turning. Acts only while
/// the shared unit state is one of `MovementStates`; combat owns every other state.
#include <string>
#include <vector>
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "streetfight/BUTTONSTATE.h"
#include "streetfight/DIRECTION.h"
#include "streetfight/UNITSTATE.h"
#include "streetfight/UnitAnimator.h"
#include "streetfight/UnitState.h"

class PlayerCombat;

class PlayerMovement : public engine::Behaviour {
  COMPONENT(PlayerMovement, engine::Behaviour)
public:
  engine::Ref<UnitAnimator> animator;             ///< found in the children when not set
  engine::Ref<engine::Rigidbody> rb;              ///< found on the unit when not set
  engine::Ref<UnitState> playerState;             ///< found on the unit when not set
  engine::Ref<engine::CapsuleCollider> capsule;   ///< found on the unit when not set
  float walkSpeed = 3.0f;           ///< m/s along X when not running [Limit: >= 0]
  float runSpeed = 6.0f;            ///< m/s along X in RUN [Limit: >= 0]
  float ZSpeed = 1.5f;              ///< m/s along Z (depth) [Limit: >= 0]
  float JumpForce = 8.0f;           ///< m/s, vertical take-off speed
  bool AllowDepthJumping = false;   ///< depth input steers in the air
  float AirAcceleration = 3.0f;     ///< air steering gain [Limit: >= 0]
  float AirMaxSpeed = 3.0f;         ///< m/s, largest horizontal speed in the air [Limit: >= 0]
  float rotationSpeed = 15.0f;      ///< rad/s, turning on the ground
  float jumpRotationSpeed = 30.0f;  ///< rad/s, turning in a jump
  float lookAheadDistance = 0.2f;   ///< m, reach of the wall probe
  float landRecoveryTime = 0.1f;    ///< s in LAND after touching down
  float landTime = 0.0f;            ///< s, time of the last landing
  engine::LayerMask CollisionLayer; ///< layers that count as ground and walls
  std::string jumpUpVoice;          ///< sound at take-off ("" = none)
  std::string jumpLandVoice;        ///< sound at landing ("" = none)
  DIRECTION currentDirection = DIRECTION(0);  ///< no facing until the first change
  engine::Vector2 inputDirection{0.0f, 0.0f};
  bool jumpInProgress = false;
  bool isDead = false;
  bool JumpNextFixedUpdate = false;
  float jumpDownwardsForce = 0.3f;  ///< m/s added downwards per physics step while falling
  std::vector<UNITSTATE> MovementStates{UNITSTATE::IDLE,     UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
                                        UNITSTATE::JUMPKICK, UNITSTATE::LAND, UNITSTATE::DEFEND};
  FIELDS(animator, rb, playerState, capsule, walkSpeed, runSpeed, ZSpeed, JumpForce, AllowDepthJumping,
         AirAcceleration, AirMaxSpeed, rotationSpeed, jumpRotationSpeed, lookAheadDistance, landRecoveryTime,
         landTime, CollisionLayer, jumpUpVoice, jumpLandVoice, currentDirection, inputDirection, jumpInProgress,
         isDead, JumpNextFixedUpdate, jumpDownwardsForce, MovementStates)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

  /// Stores the facing and hands it to the animation bridge and the combat controller.
  void SetDirection(DIRECTION dir);
  void CancelJump() { jumpInProgress = false; }
  DIRECTION getCurrentDirection() const { return currentDirection; }
  /// One turning step towards `currentDirection`.
  void updateDirection();
  /// Capsule overlap from the collider centre down to 0.1 m below the feet.
  bool IsGrounded() const;
  /// Receiver of the "Death" message: stops the unit and reports the failed level.
  void Death();
  OPERATIONS(Death, CancelJump)

private:
  void OnDirectionInput(engine::Vector2 dir, bool doubleTapActive);
  void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
  bool InMovementState() const;
  UNITSTATE State() const;
  void SetState(UNITSTATE s);
  bool WallInFront() const;
  void MoveGrounded();
  void MoveAirborne();
  void Jump();
  void HasLanded();
  /// Faces the way the stored stick direction points (nothing while it has no sideways part).
  void FaceStick();
  void AnimBool(const char* name, bool v);
  void AnimFloat(const char* name, float v);
  void AnimTrigger(const char* name);
  engine::Ref<PlayerCombat> combat_;
  engine::ListenerId directionListener_{};
  engine::ListenerId actionListener_{};
  static constexpr int kRestSteps = 6;  // physics steps at rest in a jump that count as landed
  int restSteps_ = 0;
  float lastY_ = 0.0f;
};
