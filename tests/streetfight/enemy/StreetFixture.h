#pragma once
// A fresh engine with a street strip built in code: ground, a stand-in player tagged "Player"
// and enemies with body, capsule, health, EnemyAI and a "Graphics" child with an animator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "streetfight/DamageObject.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/IDamagable.h"
#include "streetfight/UnitState.h"

namespace street_test {

// The player as the enemies see it: records every hit it receives.
class TestTarget : public engine::Behaviour, public IDamagable<DamageObject> {
  COMPONENT(TestTarget, engine::Behaviour)
public:
  std::vector<DamageObject> hits;
  void Hit(DamageObject d) override { hits.push_back(std::move(d)); }
};

inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kDestroyableLayer = 10;
inline constexpr int kGroundLayer = 11;

class StreetTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// The ground: a 200 x 1 x 40 m box whose top is at y = 0.
  engine::GameObject* MakeGround();
  /// The stand-in player at `pos`: capsule, HealthSystem, UnitState and TestTarget.
  engine::GameObject* MakePlayer(engine::Vector3 pos);
  /// An enemy standing at `pos`, AI on, tuning values not randomised.
  EnemyAI* MakeEnemy(engine::Vector3 pos, const std::string& name = "Enemy");
  /// Runs `n` frames of one physics step each.
  static void Frames(int n, float dt = 0.02f);
  /// Runs frames until `seconds` of game time have passed.
  static void RunFor(float seconds, float dt = 0.02f);

  /// Whether the trigger `name` was fired on the enemy's animator (and clears it).
  static bool Fired(EnemyAI* enemy, const std::string& name);
  static DamageObject Attack(const std::string& trigger, int damage, float duration = 0.5f);
  /// A plain hit from the player that cannot be blocked unless `blockable`.
  DamageObject PlayerHit(int damage, bool blockable = false);

  std::shared_ptr<engine::AnimatorController> controller;
  engine::GameObject* ground = nullptr;
  engine::GameObject* player = nullptr;
};

}  // namespace street_test
