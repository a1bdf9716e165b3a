#pragma once
/// The body of actions of a street-fight enemy: walking towards or away from its target,
/// attacking, defending, taking hits, the knock-down and ground-hit sequences and dying, with
/// the enemy's tuning values. `EnemyAI` adds the per-frame decision on top.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "streetfight/DIRECTION.h"
#include "streetfight/DamageObject.h"
#include "streetfight/ENEMYTACTIC.h"
#include "streetfight/RANGE.h"
#include "streetfight/TextAsset.h"
#include "streetfight/UNITSTATE.h"
#include "streetfight/UnitAnimator.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine
class UnitState;

class EnemyActions : public engine::Behaviour {
  COMPONENT(EnemyActions, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;           ///< the player; first object tagged "Player" when not set
  engine::Ref<UnitAnimator> animator;               ///< animation bridge on the graphics child
  engine::Ref<engine::GameObject> GFX;              ///< graphics child (root-motion hand-over)
  engine::Ref<engine::Rigidbody> rb;                ///< found on the unit when not set
  engine::Ref<engine::CapsuleCollider> capsule;     ///< found on the unit when not set
  std::vector<DamageObject> AttackList;             ///< the enemy's attacks
  bool PickRandomAttack = false;                    ///< random attacks instead of list order
  float hitZRange = 2.0f;                           ///< m, depth reach of the attack box and the attack range
  float defendChance = 0.0f;                        ///< percent chance to block a hit [Limit: 0..100]
  float hitRecoveryTime = 0.4f;                     ///< s of hit reaction
  float standUpTime = 1.1f;                         ///< s to stand up after lying on the ground
  bool canDefendDuringAttack = false;               ///< may also block while attacking
  bool AttackPlayerAirborne = false;                ///< attacks a jumping player
  DamageObject lastAttack;                          ///< attack in progress
  int AttackCounter = 0;                            ///< index of the next attack
  bool canHitEnemies = false;                       ///< attacks also hit other enemies
  bool canHitDestroyableObjects = false;            ///< attacks also hit breakable props
  float lastAttackTime = 0.0f;                      ///< s, game time of the last attack start (or hit)
  bool pickARandomName = false;                     ///< take a random display name from the name list
  std::shared_ptr<TextAsset> enemyNamesList;        ///< names, one per line
  std::string enemyName;                            ///< display name (health bar)
  float attackRangeDistance = 1.4f;                 ///< m along X
  float closeRangeDistance = 2.0f;                  ///< m
  float midRangeDistance = 3.0f;                    ///< m
  float farRangeDistance = 4.5f;                    ///< m
  float RangeMarging = 1.0f;                        ///< m, tolerance band of the keeping distances
  float walkSpeed = 1.95f;                          ///< m/s approaching
  float walkBackwardSpeed = 1.2f;                   ///< m/s retreating
  float sightDistance = 10.0f;                      ///< m at which the player is spotted
  float attackInterval = 1.2f;                      ///< s, least time between attacks
  float rotationSpeed = 15.0f;                      ///< rad/s
  float lookaheadDistance = 0.0f;                   ///< m, reach of the wall and cliff probes
  bool ignoreCliffs = false;                        ///< walk over edges
  float KnockdownTimeout = 0.0f;                    ///< s lying on the ground
  float KnockdownUpForce = 5.0f;                    ///< m/s, vertical launch of a knock-down
  float KnockbackForce = 4.0f;                      ///< m/s, horizontal launch of a knock-down; the hit push
  engine::LayerMask HitLayerMask;                   ///< what the attacks hit; set at first frame
  engine::LayerMask CollisionLayer;                 ///< ground, walls and cliff edges
  bool randomizeValues = true;                      ///< vary the tuning per enemy at first frame
  float zSpreadMultiplier = 2.0f;                   ///< spacing factor of the depth spread
  RANGE range = RANGE::FARRANGE;                    ///< last classified range
  ENEMYTACTIC enemyTactic = ENEMYTACTIC::ENGAGE;
  UNITSTATE enemyState = UNITSTATE::IDLE;
  DIRECTION currentDirection = DIRECTION(0);
  bool targetSpotted = false;                       ///< never cleared
  bool cliffSpotted = false;
  bool wallspotted = false;
  bool isGrounded = false;
  bool isDead = false;
  engine::Vector3 moveDirection{0.0f};              ///< last walking direction (not normalised)
  float distance = 0.0f;                            ///< m, 3D distance to the target
  engine::Vector3 fixedVelocity{0.0f};              ///< pending velocity
  bool updateVelocity = false;                      ///< a pending velocity waits for the next physics step
  std::vector<UNITSTATE> NoMovementStates{UNITSTATE::DEATH,  UNITSTATE::ATTACK,    UNITSTATE::DEFEND,
                                          UNITSTATE::GROUNDHIT, UNITSTATE::HIT,     UNITSTATE::IDLE,
                                          UNITSTATE::KNOCKDOWNGROUNDED, UNITSTATE::STANDUP};
  std::vector<UNITSTATE> HitableStates{UNITSTATE::ATTACK, UNITSTATE::DEFEND, UNITSTATE::HIT,
                                       UNITSTATE::IDLE,   UNITSTATE::KICK,   UNITSTATE::PUNCH,
                                       UNITSTATE::STANDUP, UNITSTATE::WALK,  UNITSTATE::KNOCKDOWNGROUNDED};
  float ZSpread = 0.0f;                             ///< m, depth offset from the target's depth line
  engine::Vector3 distanceToTarget{0.0f};           ///< target position - own position
  std::vector<UNITSTATE> defendableStates{UNITSTATE::IDLE, UNITSTATE::WALK, UNITSTATE::DEFEND};

  /// Raised when an enemy dies (or is removed by a kill box), with its scene object.
  static inline engine::StaticEvent<engine::GameObject*> OnUnitDestroy;

  FIELDS(target, animator, GFX, rb, capsule, AttackList, PickRandomAttack, hitZRange, defendChance,
         hitRecoveryTime, standUpTime, canDefendDuringAttack, AttackPlayerAirborne, lastAttack, AttackCounter,
         canHitEnemies, canHitDestroyableObjects, lastAttackTime, pickARandomName, enemyNamesList, enemyName,
         attackRangeDistance, closeRangeDistance, midRangeDistance, farRangeDistance, RangeMarging, walkSpeed,
         walkBackwardSpeed, sightDistance, attackInterval, rotationSpeed, lookaheadDistance, ignoreCliffs,
         KnockdownTimeout, KnockdownUpForce, KnockbackForce, HitLayerMask, CollisionLayer, randomizeValues,
         zSpreadMultiplier, range, enemyTactic, enemyState, currentDirection, targetSpotted, cliffSpotted,
         wallspotted, isGrounded, isDead, moveDirection, distance, fixedVelocity, updateVelocity,
         NoMovementStates, HitableStates, ZSpread, distanceToTarget, defendableStates)

  /// First-frame set-up (called by EnemyAI::Start).
  void OnStart();
  /// Applies the pending velocity (every physics step).
  void OnFixedUpdate();
  /// Root-motion hand-over from the graphics child (after every frame).
  void OnLateUpdate();

  /// Starts the next attack of `AttackList` (nothing without attacks or at an airborne player).
  void ATTACK();
  /// Receives a hit: block, hit reaction, knock-down or ground hit.
  void Hit(DamageObject d);
  /// Impact frame: hits whatever the attack box of `lastAttack` finds.
  void CheckForHit();
  /// The action is over: back to IDLE.
  void Ready();
  /// Walks towards the target until `proximityRange`, or backs off inside `proximityRange - movementMargin`.
  void WalkTo(float proximityRange, float movementMargin);
  /// Requests a velocity for the next physics step (zero in `NoMovementStates`).
  void Move(engine::Vector3 vector, float speed);
  /// Snaps the facing and the rotation to `dir`.
  void TurnToDir(DIRECTION dir);
  /// Faces the side `t` is on and turns towards it (no effect without t).
  void LookAtTarget(engine::Transform* t);
  /// Capsule overlap from the collider centre down to 0.1 m above its bottom, against `CollisionLayer`.
  bool IsGrounded();
  void ShowHitEffectAtPosition(engine::Vector3 position);
  /// Varies the tuning values per enemy.
  void SetRandomValues();
  /// Announces the enemy on `OnUnitDestroy`.
  void DestroyUnit();
  /// The ground-hit sequence of a lying enemy.
  engine::Routine GroundHit();
  /// The classified range to the target (also updates `distance` and `distanceToTarget`).
  RANGE GetRangeToTarget();
  /// A random non-empty line of `enemyNamesList`, or "".
  std::string GetRandomName();
  /// Spreads the enemies symmetrically in depth around the player's line.
  void SetZSpread();

  OPERATIONS(Ready, CheckForHit, ATTACK, SetRandomValues, DestroyUnit, SetZSpread)

protected:
  engine::Routine KnockDownSequence(engine::Ref<engine::GameObject> inflictor);
  void Defend();
  void SetVelocity(engine::Vector3 v);
  bool InState(const std::vector<UNITSTATE>& states) const;
  bool WallSpotted();
  /// WallSpotted for a walk along a wall: the probe shrunk by how far the enemy may lean into it.
  bool WallAlongTheWay();
  bool CliffSpotted();
  /// True while the target is in a jump (its shared unit state says so).
  bool TargetIsJumping() const;
  void AnimTrigger(const std::string& name);
  void AnimFloat(const std::string& name, float value);
  void AnimBool(const std::string& name, bool value);
  void ShakeCamera(float intensity);

  engine::Ref<engine::Animator> animatorController_;  // the engine animator behind the bridge
  engine::Ref<UnitState> targetState_;
  engine::GameObject* hitEffect_ = nullptr;           // "HitEffect" template, loaded at first frame
  static constexpr int kMaxHits = 16;
  engine::Collider* hitBuffer_[kMaxHits] = {};
};
