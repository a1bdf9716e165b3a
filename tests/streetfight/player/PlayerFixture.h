/*
 * Builds a fresh physics scene for each player test and offers helpers that stand in for the input
 * device and the clock. SetUp resets the engine and the static input state, creates the ground,
 * the player and its graphics child, then runs frames until the unit rests on the floor. A test
 * then raises input events with Direction or Press, which change no time themselves, and advances
 * the simulation with Step. Results are read back through the component pointers, the animator's
 * parameters and the hit counters of enemies.
 */
#pragma once
// A small street-fight stage for the player's controllers: a ground box, the player's unit with
// its graphics child and a tiny animator controller, and enemies that can be hit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "shell/GameManager.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/IDamagable.h"
#include "streetfight/InputManager.h"
#include "streetfight/PlayerCombat.h"
#include "streetfight/PlayerMovement.h"
#include "streetfight/UnitAnimator.h"
#include "streetfight/UnitState.h"

// An enemy as the player sees it: something hittable with an `enemyState`.
class StageEnemy : public engine::Behaviour, public IDamagable<DamageObject> {
  // Takes hits without reacting: Hit only counts and keeps the latest damage, so enemyState stays
  // what the test set and repeated hits can be told apart by the counter.
  COMPONENT(StageEnemy, engine::Behaviour)
public:
  UNITSTATE enemyState = UNITSTATE::IDLE;
  int hits = 0;
  DamageObject lastHit;
  FIELDS(enemyState)
  void Hit(DamageObject d) override {
    ++hits;
    lastHit = d;
  }
};

class PlayerStage : public ::testing::Test {
protected:
  // SetUp registers these numbers under layer names. Objects are given the number while masks are
  // looked up by name, so the two must stay in step.
  static constexpr int kEnvironment = 8, kEnemy = 9, kDestroyable = 10, kPlayer = 11;

  void SetUp() override {
    engine::Engine::Reset();
    engine::Physics::Reset();
    engine::LayerMask::ResetNames();
    engine::LayerMask::SetLayerName(kEnvironment, "Environment");
    engine::LayerMask::SetLayerName(kEnemy, "Enemy");
    engine::LayerMask::SetLayerName(kDestroyable, "DestroyableObject");
    engine::LayerMask::SetLayerName(kPlayer, "Player");
    engine::Time::fixedDeltaTime = 0.02f;
    // The events are static and outlive a test. Without clearing, handlers subscribed by an
    // earlier test's player would still be called.
    InputManager::onDirectionInputEvent.Clear();
    InputManager::onInputEvent.Clear();
    InputManager::defendKeyDown = false;
    EnemyManager::Clear();
    engine::Debug::SetEcho(false);

    auto* ground = engine::GameObject::Create("Ground");
    ground->layer = kEnvironment;
    // The box is 1 m thick and centred at y = -0.5, so its top face lies exactly at y = 0, the
    // height at which the player and enemies stand.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 20});

    player = engine::GameObject::Create("Player");
    player->tag = "Player";
    player->layer = kPlayer;
    body = player->AddComponent<engine::Rigidbody>();
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* capsule = player->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    // A height of 1.8 centred at 0.9 spans y = 0 to 1.8, which puts the feet at the object's
    // origin.
    capsule->SetCenter({0, 0.9f, 0});
    // Zero friction combined by Minimum wins over whatever the ground has, so contact does not
    // brake the speeds the tests measure.
    capsule->SetMaterial(std::make_shared<engine::PhysicMaterial>(0.0f, 0.0f, 0.0f,
                                                                  engine::PhysicMaterialCombine::Minimum));
    health = player->AddComponent<HealthSystem>();
    state = player->AddComponent<UnitState>();
    movement = player->AddComponent<PlayerMovement>();
    movement->CollisionLayer = engine::LayerMask::GetMask({"Environment"});
    combat = player->AddComponent<PlayerCombat>();

    auto* gfx = engine::GameObject::Create("Graphics");
    gfx->transform()->SetParent(player->transform(), false);
    anim = gfx->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = MakeController();
    gfx->AddComponent<UnitAnimator>();

    // Frames must run before the test body starts: the components look up their neighbours at the
    // first frame, by which time the graphics child is in place.
    Settle();
  }

  // One state and no transitions: parameters can be set and read back by the tests, but no
  // animation state change ever follows from them.
  static std::shared_ptr<engine::AnimatorController> MakeController() {
    using T = engine::AnimatorControllerParameterType;
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* f : {"MovementSpeed"}) c->AddParameter(f, T::Float);
    for (const char* b : {"isGrounded", "Falling", "Run", "JumpInProgress", "JumpKickActive", "Defend", "Death"})
      c->AddParameter(b, T::Bool);
    for (const char* t : {"JumpUp", "Hit1", "Hit2", "Pickup", "KnockDown_Up", "KnockDown_Down", "KnockDown_End",
                          "StandUp", "Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "RunningPunch",
                          "RunningKick", "GroundPunch", "GroundKick", "JumpKick", "WeaponAttack"})
      c->AddParameter(t, T::Trigger);
    c->AddLayer("Base").AddState("Idle");
    return c;
  }

  // Only the trigger and the duration vary; the remaining numbers are shared so that attacks
  // differ in nothing else.
  static DamageObject Attack(const char* trigger, float duration = 0.4f) {
    DamageObject d;
    d.animTrigger = trigger;
    d.damage = 2;
    d.duration = duration;
    d.comboResetTime = 0.5f;
    d.CollSize = 1.0f;
    d.collDistance = 0.8f;
    d.collHeight = 1.0f;
    return d;
  }

  // Lets the unit come to rest on the ground.
  void Settle() { Step(0.2f); }

  void Step(float seconds) {
    // Adding 0.5 before truncating rounds to the nearest frame, so 0.16 / 0.02 gives 8 even if the
    // float quotient falls just under it. Less than half a step runs no frame.
    int frames = int(seconds / engine::Time::fixedDeltaTime + 0.5f);
    for (int i = 0; i < frames; ++i) engine::Engine::Frame(engine::Time::fixedDeltaTime);
  }

  void Direction(float x, float y = 0.0f, bool doubleTap = false) {
    // Handlers run inside this call, so a test may check the facing before stepping.
    InputManager::onDirectionInputEvent.Invoke(engine::Vector2(x, y), doubleTap);
  }
  void Press(const char* action) { InputManager::onInputEvent.Invoke(action, BUTTONSTATE::PRESS); }

  // A hittable enemy at world X `x`, beside the player's depth line.
  StageEnemy* AddEnemy(float x, UNITSTATE s = UNITSTATE::IDLE) {
    auto* go = engine::GameObject::Create("Enemy");
    go->tag = "Enemy";
    go->layer = kEnemy;
    go->transform()->SetPosition({x, 0, 0});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({0.6f, 1.8f, 0.6f});
    box->SetCenter({0, 0.9f, 0});
    // As a trigger the box can be found by overlap tests without pushing the player away.
    box->SetIsTrigger(true);
    auto* e = go->AddComponent<StageEnemy>();
    e->enemyState = s;
    // Makes the new position known to physics queries at once, without waiting for the next step.
    engine::Physics::SyncTransforms();
    return e;
  }

  // Faces the player towards world -X (a push to the right) and lets go of the stick.
  void FaceRight() {
    // The push sets the facing and the release keeps it; the single frame afterwards is too short
    // for a full half turn of the model.
    Direction(1);
    Direction(0);
    Step(0.02f);
  }

  UNITSTATE St() const { return state->currentState; }

  // Raw pointers into the scene that nothing here deletes. They are filled by SetUp and belong to
  // the current test's scene only.
  engine::GameObject* player = nullptr;
  engine::Rigidbody* body = nullptr;
  HealthSystem* health = nullptr;
  UnitState* state = nullptr;
  PlayerMovement* movement = nullptr;
  PlayerCombat* combat = nullptr;
  engine::Animator* anim = nullptr;
};
