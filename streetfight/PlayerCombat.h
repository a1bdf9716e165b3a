#pragma once
/// The fighting half of the player's unit: punch and kick chains with a timing window and a
/// one-press buffer, running attacks, ground attacks on a downed enemy, the jump kick, weapons,
/// defending, hit reactions with the quick-hit knock-down count, the knock-down sequence and death.
/// Shares the unit state with PlayerMovement; combat never writes the body directly but through
/// a pending velocity applied at the next physics step.
#include <optional>
#include <string>
#include <vector>
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "streetfight/BUTTONSTATE.h"
#include "streetfight/DIRECTION.h"
#include "streetfight/DamageObject.h"
#include "streetfight/IDamagable.h"
#include "streetfight/UNITSTATE.h"
#include "streetfight/UnitAnimator.h"
#include "streetfight/UnitState.h"
#include "streetfight/Weapon.h"

class PlayerCombat : public engine::Behaviour, public IDamagable<DamageObject> {
  COMPONENT(PlayerCombat, engine::Behaviour)
public:
  engine::Ref<engine::Transform> weaponBone;  ///< hand bone that carries the weapon; projectile origin
  engine::Ref<UnitAnimator> animator;         ///< found in the children
  engine::Ref<UnitState> playerState;         ///< found on the unit
  engine::Ref<engine::Rigidbody> rb;          ///< found on the unit
  float hitZRange = 2.0f;                     ///< m, depth reach of the attack box
  int attackNum = -1;                         ///< index in the active combo chain
  std::vector<DamageObject> PunchCombo;
  std::vector<DamageObject> KickCombo;
  DamageObject JumpKickData;
  DamageObject GroundPunchData;
  DamageObject GroundKickData;
  DamageObject RunningPunch;
  DamageObject RunningKick;
  DamageObject lastAttack;                    ///< the attack in progress (or the last one)
  bool blockAttacksFromBehind = false;
  bool comboContinueOnHit = true;             ///< a chain continues only after an attack that hit
  bool resetComboChainOnChangeCombo = false;
  bool invulnerableDuringJump = false;
  float hitRecoveryTime = 0.4f;               ///< s of hit reaction
  float hitThreshold = 0.2f;                  ///< s, hits closer than this to the last one are ignored
  float hitKnockBackForce = 1.5f;             ///< push of a blocked hit
  float GroundAttackDistance = 1.5f;          ///< m, reach for a downed enemy
  int knockdownHitCount = 3;                  ///< quick hits that knock down
  float KnockdownTimeout = 0.0f;              ///< s lying on the ground
  float KnockdownUpForce = 5.0f;              ///< m/s up at a knock-down
  float KnockbackForce = 4.0f;                ///< m/s away at a knock-down
  float KnockdownStandUpTime = 0.8f;          ///< s of the stand-up
  std::string knockdownVoiceSFX;
  std::string hitVoiceSFX;
  std::string deathVoiceSFX;
  std::string defenceHitSFX;
  std::string dropSFX;
  DIRECTION currentDirection = DIRECTION(0);
  engine::Ref<engine::GameObject> itemInRange;
  DIRECTION defendDirection = DIRECTION(0);   ///< not used
  bool continuePunchCombo = false;
  bool continueKickCombo = false;
  float lastAttackTime = 0.0f;
  bool targetHit = false;
  int hitKnockDownCount = 0;
  int hitKnockDownResetTime = 2;              ///< s, largest gap between hits that still counts
  float LastHitTime = 0.0f;
  bool isDead = false;
  int EnemyLayer = -1;
  int DestroyableObjectLayer = -1;
  int EnvironmentLayer = -1;
  engine::LayerMask HitLayerMask;
  bool isGrounded = false;                    ///< read back from the animation controller
  engine::Vector3 fixedVelocity{0.0f};
  bool updateVelocity = false;
  std::string lastAttackInput;
  DIRECTION lastAttackDirection = DIRECTION(0);
  std::vector<UNITSTATE> AttackStates{UNITSTATE::IDLE,  UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
                                      UNITSTATE::PUNCH, UNITSTATE::KICK, UNITSTATE::DEFEND};
  std::vector<UNITSTATE> HitableStates{UNITSTATE::DEFEND, UNITSTATE::HIT,  UNITSTATE::IDLE,       UNITSTATE::LAND,
                                       UNITSTATE::PUNCH,  UNITSTATE::KICK, UNITSTATE::THROW,      UNITSTATE::WALK,
                                       UNITSTATE::RUN,    UNITSTATE::GROUNDKICK, UNITSTATE::GROUNDPUNCH};
  std::vector<UNITSTATE> DefendStates{UNITSTATE::IDLE, UNITSTATE::DEFEND, UNITSTATE::WALK, UNITSTATE::RUN};
  std::vector<UNITSTATE> MovementStates{UNITSTATE::IDLE,     UNITSTATE::WALK, UNITSTATE::RUN,   UNITSTATE::JUMPING,
                                        UNITSTATE::JUMPKICK, UNITSTATE::LAND, UNITSTATE::DEFEND};
  /// The weapon being carried, if any.
  std::optional<Weapon> currentWeapon;

  FIELDS(weaponBone, animator, playerState, rb, hitZRange, attackNum, PunchCombo, KickCombo, JumpKickData,
         GroundPunchData, GroundKickData, RunningPunch, RunningKick, lastAttack, blockAttacksFromBehind,
         comboContinueOnHit, resetComboChainOnChangeCombo, invulnerableDuringJump, hitRecoveryTime, hitThreshold,
         hitKnockBackForce, GroundAttackDistance, knockdownHitCount, KnockdownTimeout, KnockdownUpForce,
         KnockbackForce, KnockdownStandUpTime, knockdownVoiceSFX, hitVoiceSFX, deathVoiceSFX, defenceHitSFX, dropSFX,
         currentDirection, itemInRange, defendDirection, continuePunchCombo, continueKickCombo, lastAttackTime,
         targetHit, hitKnockDownCount, hitKnockDownResetTime, LastHitTime, isDead, EnemyLayer,
         DestroyableObjectLayer, EnvironmentLayer, HitLayerMask, isGrounded, fixedVelocity, updateVelocity,
         lastAttackInput, lastAttackDirection, AttackStates, HitableStates, DefendStates, MovementStates)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  /// A hit from an enemy.
  void Hit(DamageObject d) override;
  /// The attack's hit test at the impact frame.
  void CheckForHit();
  /// End of an attack or a reaction: the buffered chain entry, or IDLE.
  void Ready();
  void ItemInRange(engine::GameObject* item);
  void ItemOutOfRange(engine::GameObject* item);
  void equipWeapon(Weapon w);
  /// The carried weapon, or nullptr.
  Weapon* GetCurrentWeapon() { return currentWeapon ? &*currentWeapon : nullptr; }
  /// Starts the knock-down sequence away from `inflictor` (stops one already running).
  void KnockDownSequence(engine::GameObject* inflictor);
  bool isFacingTarget(const engine::GameObject* g) const;
  /// Ray down from the collider centre to 0.1 m below the capsule, against "Environment".
  bool IsGrounded() const;
  void TurnToDir(DIRECTION dir);
  /// Creates the projectile resource `resourceName` at the weapon bone (or its ProjectileSpawnPos
  /// child), thrown along the facing with the carried weapon's damage.
  engine::GameObject* SpawnProjectile(const std::string& resourceName);
  /// Receiver of the "Death" message.
  void Death();
  /// Stores a velocity for the next physics step.
  void SetVelocity(const engine::Vector3& v);
  OPERATIONS(CheckForHit, Ready, ItemInRange, ItemOutOfRange, KnockDownSequence, Death, PickupItemStep)

private:
  void PickupItemStep();
  void OnDirectionInput(engine::Vector2 dir, bool doubleTapActive);
  void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
  UNITSTATE State() const;
  void SetState(UNITSTATE s);
  static bool In(const std::vector<UNITSTATE>& list, UNITSTATE s);
  void Defend(bool held);
  /// Lowers the animation's guard for a move that starts now.
  void LowerGuard();
  void ChainStep(const std::vector<DamageObject>& chain, bool continueFlag, UNITSTATE s, const char* action,
                 bool requireTrigger);
  void DoAttack(const DamageObject& d, UNITSTATE s, const char* action);
  void PickUpItem();
  void UseWeapon();
  void WeaponHitWear();
  bool DownedEnemyInFront();
  void Blocked(const DamageObject& d);
  void CamShake(float intensity);
  void Push(float force);
  engine::Routine JumpKickSweep();
  engine::Routine KnockDownRoutine(engine::Ref<engine::GameObject> inflictor);
  engine::Routine BreakWeapon(float delay);
  engine::Routine RestartRoutine();
  engine::ListenerId directionListener_{};
  engine::ListenerId actionListener_{};
  engine::RoutineHandle knockDownRoutine_{};
  bool hasLastAttack_ = false;
  static constexpr int kMaxHits = 32;
  engine::Collider* hitBuffer_[kMaxHits] = {};
  std::vector<engine::GameObject*> jumpKickHitList_;  // objects the current jump kick has hit
};
