// The bat on the real player and bat prefabs: walking into the bat puts it in the player's right
// hand as its weapon; the weak attack then swings it with both hands and hurts what it meets, and
// the strong attack smashes it down and knocks the target over (a ragdoll request with a push).
#include <gtest/gtest.h>

#include <string>

#include "character/tWeaponPickup.h"
#include "character/tCharacter.h"
#include "character/tMeleeCombatInput.h"
#include "character/tMeleeManager.h"
#include "character/tThirdPersonController.h"
#include "engine/anim/Animator.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace battest {
namespace {

using namespace engine;
using Tarnell::tDamage;

constexpr float kDt = 1.0f / 60.0f;

class Bat : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Input::Reset();
    VirtualInput::Reset();
    Debug::SetEcho(false);
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  }
  void TearDown() override {
    Engine::Reset();
    Time::Reset();
    Assets::Clear();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }
  static GameObject* Load(const char* path, const Vector3& at) {
    std::string error;
    GameObject* prefab = Assets::LoadPrefab(path, error);
    EXPECT_TRUE(prefab) << error;
    return prefab ? Instantiate(prefab, at, Quat::identity()) : nullptr;
  }
  /// A standing target tagged "Enemy": a body capsule and health, counting its ragdoll requests.
  Tarnell::tCharacterController::tCharacter* Target(const Vector3& at) {
    GameObject* go = GameObject::Create("Target");
    go->tag = "Enemy";
    go->layer = 9;
    go->transform()->SetPosition(at);
    auto* c = go->AddComponent<CapsuleCollider>();
    c->SetRadius(0.35f);
    c->SetHeight(1.8f);
    c->SetCenter({0, 0.9f, 0});
    auto* t = go->AddComponent<Tarnell::tCharacterController::tCharacter>();
    t->_onActiveRagdoll.AddListener([this](const tDamage* d) {
      ++knocks;
      if (d) push = d->force;
    });
    return t;
  }
  /// Walks the player into the bat lying 1.5 m ahead.
  void PickUp() {
    player = Load("prefabs/character/Player.json", Vector3(0.0f));
    bat = Load("prefabs/character/Bat.json", {0, 0, 1.5f});
    ASSERT_TRUE(player && bat);
    cc = player->GetComponent<com::skelmor::games::skThirdPersonController>();
    manager = player->GetComponent<Tarnell::tMelee::tMeleeManager>();
    melee = player->GetComponent<Tarnell::tCharacterController::tMeleeCombatInput>();
    animator = player->GetComponent<Animator>();
    Frames(30);
    EXPECT_FALSE(manager->rightWeapon);
    for (int i = 0; i < 60 && !manager->rightWeapon; ++i) {
      cc->input = Vector3(0, 0, 1);
      Frames(1);
    }
    cc->input = Vector3(0.0f);
    Frames(40);
  }
  /// Fires an attack and runs until its state has played; true when the state `name` played.
  bool Attack(bool strong, const char* name) {
    if (strong) melee->TriggerStrongAttack();
    else melee->TriggerWeakAttack();
    bool played = false;
    for (int i = 0; i < 90; ++i) {
      Frames(1);
      played |= animator->GetCurrentAnimatorStateInfo(0).IsName(name);
    }
    return played;
  }

  GameObject* player = nullptr;
  GameObject* bat = nullptr;
  com::skelmor::games::skThirdPersonController* cc = nullptr;
  Tarnell::tMelee::tMeleeManager* manager = nullptr;
  Tarnell::tCharacterController::tMeleeCombatInput* melee = nullptr;
  Animator* animator = nullptr;
  int knocks = 0;
  Vector3 push{0.0f};
};

TEST_F(Bat, WalkingIntoTheBatPutsItInTheRightHand) {
  PickUp();
  ASSERT_TRUE(manager->rightWeapon);
  Tarnell::tMelee::tMeleeWeapon* weapon = manager->rightWeapon.get();
  EXPECT_EQ(weapon->gameObject()->name, "BatWeapon");
  EXPECT_EQ(weapon->transform()->parent(), animator->GetBoneTransform(HumanBodyBones::RightHand));
  EXPECT_TRUE(bat->GetComponent<Tarnell::tMelee::tWeaponPickup>()->taken);
  EXPECT_EQ(manager->GetAttackID(), 1) << "the bat's attacks";
  // A second character walking in later finds nothing to take.
  EXPECT_FALSE(bat->GetComponent<Collider>()->enabled());
}

TEST_F(Bat, TheSwingHurtsAndTheSmashKnocksTheTargetDown) {
  PickUp();
  ASSERT_TRUE(manager->rightWeapon);
  const Vector3 ahead = player->transform()->position() + player->transform()->forward() * 1.1f;
  auto* target = Target(ahead);
  Frames(2);
  EXPECT_TRUE(Attack(false, "BatSwing"));
  EXPECT_EQ(target->currentHealth(), 100 - 22) << "one swing, one hit";
  EXPECT_EQ(knocks, 0) << "the swing does not knock down";
  EXPECT_TRUE(Attack(true, "BatSmash"));
  EXPECT_LT(target->currentHealth(), 100 - 22);
  EXPECT_EQ(knocks, 1) << "the smash asks the target's ragdoll to take over";
  EXPECT_GT(glm::dot(push, player->transform()->forward()), 2.0f) << "pushed away from the player";
}

TEST_F(Bat, WithoutTheBatTheStrongAttackDoesNothing) {
  player = Load("prefabs/character/Player.json", Vector3(0.0f));
  ASSERT_TRUE(player);
  melee = player->GetComponent<Tarnell::tCharacterController::tMeleeCombatInput>();
  animator = player->GetComponent<Animator>();
  Frames(30);
  bool smashed = false;
  melee->MeleeStrongAttackInput();
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    smashed |= animator->GetCurrentAnimatorStateInfo(0).IsName("BatSmash") ||
               animator->GetCurrentAnimatorStateInfo(0).IsName("StrongPunch");
  }
  EXPECT_FALSE(smashed) << "the strong attack is for armed characters";
}

}  // namespace
}  // namespace battest
