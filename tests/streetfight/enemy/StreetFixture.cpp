/*
 * Resets the engine and the game's static state around each test and builds the player and enemies
 * from code, with no content files. SetUp names the layers and builds the animator controller that
 * MakeEnemy then relies on, so derived fixtures must run it before creating objects. Tests place
 * their objects, advance time with Frames or RunFor, and read the outcome from the components.
 * TearDown undoes the static changes so that one test cannot colour the next.
 */
#include "StreetFixture.h"

#include "engine/content/Assets.h"
#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/UnitAnimator.h"

using namespace engine;

REGISTER_COMPONENT(street_test::TestTarget)

namespace street_test {

namespace {
// SetUp declares these on the controller; a trigger that a new test fires has to be added here for
// the animator to know it.
const char* kTriggers[] = {"Idle",   "Hit1",          "Hit2",      "Defend", "KnockDown_Up", "KnockDown_Down",
                           "KnockDown_End", "StandUp", "GroundHit", "Death",  "Punch1",       "Kick1"};
}

void StreetTest::SetUp() {
  Engine::Reset();
  Physics::Reset();
  // Equal to the default frame length of Frames() and RunFor(), so a default frame carries one
  // physics step. The fixed seed below makes random choices repeat from run to run.
  Time::fixedDeltaTime = 0.02f;
  Random::InitState(1234);
  EnemyManager::Clear();
  EnemyActions::OnUnitDestroy.Clear();
  LayerMask::SetLayerName(kPlayerLayer, "Player");
  LayerMask::SetLayerName(kEnemyLayer, "Enemy");
  LayerMask::SetLayerName(kDestroyableLayer, "DestroyableObject");
  LayerMask::SetLayerName(kGroundLayer, "Environment");

  controller = std::make_shared<AnimatorController>();
  for (const char* t : kTriggers) controller->AddParameter(t, AnimatorControllerParameterType::Trigger);
  controller->AddParameter("MovementSpeed", AnimatorControllerParameterType::Float);
  controller->AddParameter("isDead", AnimatorControllerParameterType::Bool);
  // One state and no transitions: nothing here consumes a trigger, so it stays set until Fired()
  // reads and clears it.
  controller->AddLayer("Base").AddState("Idle");
}

void StreetTest::TearDown() {
  EnemyManager::Clear();
  EnemyActions::OnUnitDestroy.Clear();
  // A test may end in the middle of slow motion; the scale is static and would slow the tests
  // after it.
  Time::timeScale = 1.0f;
  Engine::Reset();
  LayerMask::ResetNames();
}

GameObject* StreetTest::MakeGround() {
  ground = GameObject::Create("Ground");
  ground->layer = kGroundLayer;
  // Half the 1 m height below zero, which brings the top to y = 0.
  ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vector3(200, 1, 40));
  return ground;
}

GameObject* StreetTest::MakePlayer(Vector3 pos) {
  player = GameObject::Create("Player");
  player->tag = "Player";
  player->layer = kPlayerLayer;
  player->transform()->SetPosition(pos);
  auto* body = player->AddComponent<Rigidbody>();
  // Kinematic, so gravity and collisions leave it where a test puts it, even without ground.
  body->SetIsKinematic(true);
  auto* capsule = player->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  // Half the height of 1.8, so the object's position is at its feet.
  capsule->SetCenter(Vector3(0, 0.9f, 0));
  player->AddComponent<HealthSystem>();
  player->AddComponent<UnitState>();
  player->AddComponent<TestTarget>();
  return player;
}

EnemyAI* StreetTest::MakeEnemy(Vector3 pos, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->tag = "Enemy";
  go->layer = kEnemyLayer;
  go->transform()->SetPosition(pos);
  auto* body = go->AddComponent<Rigidbody>();
  // The body is dynamic; without this the capsule would tip over when pushed.
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  capsule->SetCenter(Vector3(0, 0.9f, 0));
  go->AddComponent<HealthSystem>();

  GameObject* gfx = GameObject::Create("Graphics");
  // Animator and UnitAnimator sit on this child, which is why Fired() searches the children.
  gfx->transform()->SetParent(go->transform(), false);
  auto* anim = gfx->AddComponent<Animator>();
  anim->runtimeAnimatorController = controller;
  gfx->AddComponent<UnitAnimator>();

  auto* ai = go->AddComponent<EnemyAI>();
  ai->enableAI = true;
  // Keeps the tuning values set below, and the defaults, the same for each enemy.
  ai->randomizeValues = false;
  ai->CollisionLayer = LayerMask::GetMask({"Environment"});
  ai->lookaheadDistance = 0.2f;
  ai->KnockdownTimeout = 1.0f;
  return ai;
}

void StreetTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) Engine::Frame(dt);
}

void StreetTest::RunFor(float seconds, float dt) {
  // The end is in game time, so at a time scale of 0.2 the loop runs five times as many frames,
  // and it needs a scale above zero to finish. The small margin in the condition absorbs rounding:
  // 0.2 s at 0.02 s is 10 frames, not 11.
  float end = Time::time + seconds;
  while (Time::time < end - 1e-4f) Engine::Frame(dt);
}

bool StreetTest::Fired(EnemyAI* enemy, const std::string& name) {
  auto* anim = enemy->GetComponentInChildren<Animator>();
  // A trigger is read like a bool. Clearing it afterwards means one firing is reported once.
  bool set = anim->GetBool(name);
  anim->ResetTrigger(name);
  return set;
}

DamageObject StreetTest::Attack(const std::string& trigger, int damage, float duration) {
  DamageObject d;
  d.animTrigger = trigger;
  d.damage = damage;
  d.duration = duration;
  d.CollSize = 1.0f;
  d.collDistance = 0.7f;
  d.collHeight = 1.0f;
  return d;
}

DamageObject StreetTest::PlayerHit(int damage, bool blockable) {
  // Call MakePlayer() first; before that the hit has no inflictor.
  DamageObject d(damage, player);
  d.DefenceOverride = !blockable;
  return d;
}

}  // namespace street_test
