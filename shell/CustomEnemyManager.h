#pragma once
/// Ties an open-mode enemy to the gameplay scene controller: it is one of the level's living
/// enemies (TotalEnemies) from its first frame until it dies; its body goes 2 s after its death,
/// and the last one going completes the level. It also carries the attack permission and kind
/// flags the targeting and combat layers share, and a scripted push.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

class GameManager;

class CustomEnemyManager : public engine::Behaviour {
  COMPONENT(CustomEnemyManager, engine::Behaviour)
public:
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<GameManager> gameManager;
  /// The enemy's AI controller (its health controller raises the death event).
  engine::Ref<engine::Component> skControlAIMelee;
  /// This enemy is the player's chosen target and may attack.
  bool CanAttack = false;
  bool IsShooter = false;  ///< a ranged enemy
  bool IsMelee = false;    ///< a melee enemy; set when enabled if neither kind is
  float forceMagnitude = 2;  ///< m/s the body is pushed at [Limit: >= 0]
  float duration = 3;        ///< s, longest push
  float targetDistance = 10; ///< m, longest push distance
  /// World direction of the push; zero: the way the enemy faces when the push starts.
  engine::Vector3 pushDirection{0.0f};
  engine::Vector3 startPosition{0.0f};
  float elapsedTime = 0;     ///< s into the running push
  bool isApplyingForce = false;
  bool ForceStart = false;   ///< a push was asked for
  FIELDS(CanAttack, IsShooter, IsMelee, forceMagnitude, duration, targetDistance, pushDirection)

  /// Asks for a push (content calls it: event bindings, animation events).
  void ApplyForce(bool IsForce) { ForceStart = IsForce; }
  /// The enemy died: it leaves the living and its body goes 2 s later.
  void OnEnemyDead(engine::GameObject* dead);
  OPERATIONS(ApplyForce)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  /// The last enemy going completes the level; scene teardown completes nothing.
  void OnDestroy() override;

private:
  void LeaveLiving();
  void EndPush();
  bool registered_ = false;
  bool dead_ = false;
  engine::Vector3 pushDir_{0.0f};
};
