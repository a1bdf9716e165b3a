// The target registry: which registered enemies become candidates, in what order, which one is
// current and locked, and which single enemy may attack the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/tHealthController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "opponents/skTargetManager.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

using namespace engine;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;
using Tarnell::tHealthController;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A player at the origin facing +Z, the camera at its eye, a registry, a gameplay controller.
class Targets : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Prefs::DeleteAll();
    Debug::SetEcho(false);
    Time::fixedDeltaTime = kDt;
    {
      LogCapture quiet;  // the controller has no levels here, and says so
      GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    player = GameObject::Create("Player")->transform();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 1.5f, 0});
    camera = cam->AddComponent<Camera>();
    manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
    manager->SetPlayer(player, {0, 1.6f, 0});
    Frame();
  }
  void TearDown() override {
    Engine::Reset();
    Physics::Reset();
  }
  static void Frame() { Engine::Frame(kDt); }

  // An enemy character (health, attack permission) with a target point 1.2 m up, as a child.
  skTarget* Enemy(const std::string& name, const Vector3& at) {
    GameObject* body = GameObject::Create(name);
    body->tag = "Enemy";
    body->transform()->SetPosition(at);
    body->AddComponent<tHealthController>();
    body->AddComponent<CustomEnemyManager>();
    GameObject* point = GameObject::Create("Target");
    point->transform()->SetParent(body->transform());
    point->transform()->SetLocalPosition({0, 1.2f, 0});
    auto* t = point->AddComponent<skTarget>();
    t->debugMode = false;
    return t;
  }
  // An enemy `degrees` right of the view (negative: left), `distance` m from the player.
  skTarget* EnemyAt(const std::string& name, float degrees, float distance) {
    const float r = degrees * Mathf::Deg2Rad;
    return Enemy(name, {std::sin(r) * distance, 0, std::cos(r) * distance});
  }
  static std::string Name(const skTarget* t) { return t ? t->Character()->name : "none"; }
  static std::vector<std::string> Names(const std::vector<Ref<skTarget>>& list) {
    std::vector<std::string> out;
    for (auto& t : list) out.push_back(Name(t.get()));
    return out;
  }
  void Turn(float yaw) {
    player->SetEulerAngles({0, yaw, 0});
    camera->transform()->SetEulerAngles({0, yaw, 0});
  }
  static int Attackers() {
    std::vector<CustomEnemyManager*> all;
    World::FindObjectsOfType(all);
    int n = 0;
    for (auto* e : all) n += e->CanAttack;
    return n;
  }

  Transform* player = nullptr;
  Camera* camera = nullptr;
  skTargetManager* manager = nullptr;
};

TEST_F(Targets, CandidatesAreOrderedByDistanceThenAngleAndEqualAnglesKeepRegistrationOrder) {
  struct Case {
    const char* what;
    bool byDistance;
    std::vector<std::pair<float, float>> enemies;  // degrees, metres; named A, B, C ... in order
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"same angle, no distance sort: registration order", false, {{0, 10}, {0, 5}}, {"A", "B"}},
      {"same angle, distance sort: the nearer first", true, {{0, 10}, {0, 5}}, {"B", "A"}},
      {"by angle without distance sort", false, {{20, 5}, {-5, 9}, {10, 7}}, {"B", "C", "A"}},
      {"same distance: angle order, then registration order", true, {{-12, 8}, {4, 8}, {12, 8}}, {"B", "A", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    SetUp();
    manager->useSortByDistance = c.byDistance;
    char name = 'A';
    for (auto [deg, dist] : c.enemies) EnemyAt(std::string(1, name++), deg, dist);
    Frame();
    manager->FindTarget();
    EXPECT_EQ(Names(manager->targetList), c.expected);
    EXPECT_EQ(Name(manager->CurrentTarget()), c.expected.front());
  }
}

TEST_F(Targets, FarObscuredWideAndOffScreenEnemiesAreNeverCandidates) {
  manager->maxHorizontalTargetAngle = 30;
  skTarget* nearFront = EnemyAt("Front", 0, 20);
  EnemyAt("Far", 2, 60);                     // beyond 50 m: nothing at all
  skTarget* hidden = EnemyAt("Hidden", -10, 8);
  hidden->useObscured = true;
  GameObject* wall = GameObject::Create("Wall");  // between the player and "Hidden"
  wall->transform()->SetPosition({-0.7f, 1.5f, 4});
  wall->AddComponent<BoxCollider>()->SetSize({1.5f, 3, 0.3f});
  skTarget* wide = EnemyAt("Wide", 38, 10);     // on screen, but wider than 30 degrees
  skTarget* side = EnemyAt("Side", -70, 2);     // the nearest of all, off screen on the left
  skTarget* behind = EnemyAt("Behind", 180, 4); // behind the camera
  Frame();
  manager->FindTarget();

  EXPECT_EQ(Names(manager->targetList), (std::vector<std::string>{"Front"}));
  EXPECT_EQ(Names(manager->targetIndicatorList), (std::vector<std::string>{"Front", "Wide", "Side", "Behind"}));
  EXPECT_TRUE(hidden->isObscured);
  EXPECT_TRUE(wide->isOnScreen);
  EXPECT_FALSE(side->isOnScreen);
  EXPECT_EQ(side->targetDirection, skTarget::TargetDirection::Left);
  // Its projection would land in the middle of the screen; it is behind the view all the same.
  EXPECT_FALSE(behind->isOnScreen);
  EXPECT_EQ(behind->targetDirection, skTarget::TargetDirection::Back);
  EXPECT_EQ(manager->CurrentTarget(), nearFront);

  // With the wall gone, the hidden enemy becomes a candidate.
  World::Destroy(wall);
  Frame();
  manager->FindTarget();
  EXPECT_FALSE(hidden->isObscured);
  EXPECT_EQ(Names(manager->targetList), (std::vector<std::string>{"Hidden", "Front"}));

  // Any limit of 0 switches its filter off.
  manager->maxDistance = 0;
  manager->maxHorizontalTargetAngle = 0;
  manager->FindTarget();
  EXPECT_EQ(Names(manager->targetList), (std::vector<std::string>{"Hidden", "Wide", "Front", "Far"}));
}

TEST_F(Targets, AnUnlockedTargetIsReplacedOnlyByACandidateAtLeastFiveDegreesBetter) {
  skTarget* first = EnemyAt("First", 12, 9);
  Frame();
  manager->FindTarget();
  ASSERT_EQ(manager->CurrentTarget(), first);

  // Nearer (so first in the list) but only 4.9 degrees nearer the centre: the current one stays.
  skTarget* better = EnemyAt("Better", 7.1f, 5);
  Frame();
  manager->FindTarget();
  EXPECT_EQ(Name(manager->targetList.front().get()), "Better");
  EXPECT_EQ(manager->CurrentTarget(), first);

  // 5 degrees or more: replaced.
  better->transform()->parent()->SetPosition({std::sin(6.9f * Mathf::Deg2Rad) * 5, 0, std::cos(6.9f * Mathf::Deg2Rad) * 5});
  manager->FindTarget();
  EXPECT_EQ(manager->CurrentTarget(), better);

  // A locked target stays current even off screen; with no candidate at all the lock goes.
  better->isLocked = true;
  EnemyAt("Left", -60, 10);
  Frame();
  Turn(-60);
  manager->FindTarget();
  EXPECT_EQ(manager->CurrentTarget(), better);
  Turn(180);
  manager->FindTarget();
  EXPECT_TRUE(manager->targetList.empty());
  EXPECT_EQ(manager->CurrentTarget(), nullptr);
  EXPECT_FALSE(better->isLocked);
}

TEST_F(Targets, TheLockOnButtonLocksThenCyclesThroughTheCandidatesAndWraps) {
  EnemyAt("A", 0, 4);
  EnemyAt("B", -15, 6);
  EnemyAt("C", 15, 8);
  Frame();
  EXPECT_EQ(manager->ChangeLockOnTarget(), nullptr) << "nothing searched yet: nothing to lock";
  manager->FindTarget();
  ASSERT_EQ(Name(manager->CurrentTarget()), "A");

  EXPECT_EQ(manager->ChangeLockOnTarget(), nullptr);  // the first press locks the current one
  EXPECT_TRUE(manager->CurrentTarget()->isLocked);
  std::vector<std::string> order;
  for (int press = 0; press < 3; ++press) {
    skTarget* was = manager->CurrentTarget();
    skTarget* now = manager->ChangeLockOnTarget();
    ASSERT_TRUE(now);
    EXPECT_FALSE(was->isLocked);
    EXPECT_TRUE(now->isLocked);
    EXPECT_EQ(manager->CurrentTarget(), now);
    EXPECT_EQ(GameManager::Instance->TargetedEnemy.get(), now->transform()->parent()->gameObject());
    manager->FindTarget();  // the lock holds across searches
    EXPECT_EQ(manager->CurrentTarget(), now);
    order.push_back(Name(now));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A"}));

  // Without a player (it died) the button does nothing.
  manager->SetPlayer(nullptr, Vector3(0.0f));
  EXPECT_EQ(manager->ChangeLockOnTarget(), nullptr);
  EXPECT_EQ(Name(manager->CurrentTarget()), "A");
}

TEST_F(Targets, AutomaticModeLocksEveryChosenTargetAndIgnoresTheButton) {
  manager->SetAutoLockOn(true);
  skTarget* a = EnemyAt("A", 0, 4);
  skTarget* b = EnemyAt("B", 10, 6);
  Frame();
  manager->FindTarget();
  ASSERT_EQ(manager->CurrentTarget(), a);
  EXPECT_TRUE(a->isLocked);
  EXPECT_EQ(manager->ChangeLockOnTarget(), nullptr);
  EXPECT_EQ(manager->CurrentTarget(), a);

  // The current enemy dies: it leaves the registry and the next one is chosen, locked.
  a->healthController->SetCurrentHealth(0);
  EXPECT_EQ(manager->EnemyCount(), 1);
  EXPECT_EQ(manager->CurrentTarget(), b);
  EXPECT_TRUE(b->isLocked);
  Frame();
  EXPECT_EQ(World::FindObjectOfType<skTarget>(), b) << "the dead enemy's target point is destroyed";
}

TEST_F(Targets, OnlyTheChosenEnemyMayAttackWhileThePlayerTurnsAwayFromIt) {
  const float angles[] = {-30, -10, 10, 30};
  for (int i = 0; i < 4; ++i) EnemyAt("E" + std::to_string(i), angles[i], 5.0f + float(i));
  Frame();
  std::vector<std::string> chosen;
  for (int lock = 0; lock < 2; ++lock) {
    SCOPED_TRACE(lock ? "locked" : "unlocked");
    Turn(0);
    manager->FindTarget();
    if (lock) manager->ChangeLockOnTarget();
    // Turning right, 2 degrees a frame, searching every other frame: E0 leaves the view first.
    for (int f = 0; f <= 60; ++f) {
      Turn(float(f) * 2.0f);
      if (f % 2 == 0) manager->FindTarget();
      ASSERT_LE(Attackers(), 1) << "frame " << f;
      skTarget* current = manager->CurrentTarget();
      GameObject* targeted = GameManager::Instance->TargetedEnemy.get();
      ASSERT_EQ(targeted, current ? current->transform()->parent()->gameObject() : nullptr);
      if (targeted) {
        EXPECT_TRUE(targeted->GetComponent<CustomEnemyManager>()->CanAttack) << "frame " << f;
      }
      if (chosen.empty() || chosen.back() != Name(current)) chosen.push_back(Name(current));
    }
    chosen.push_back("|");
  }
  // Unlocked, the choice follows the view; locked, E0 keeps it though it is out of sight, until
  // no enemy is left in view.
  EXPECT_EQ(chosen, (std::vector<std::string>{"E0", "E1", "E2", "E3", "none", "|", "E0", "none", "|"}));
  EXPECT_EQ(Attackers(), 0);
}

TEST_F(Targets, BrokenTargetsAreRefusedOrLeftAloneWithoutCrashing) {
  // No health controller anywhere above it: refused, with a warning.
  {
    LogCapture log;
    GameObject* body = GameObject::Create("Crate");
    GameObject* point = GameObject::Create("Point");
    point->transform()->SetParent(body->transform());
    point->AddComponent<skTarget>()->debugMode = false;
    EXPECT_EQ(log.Count(LogLevel::Warning, "tHealthController"), 1);
    EXPECT_EQ(manager->EnemyCount(), 0);
    manager->FindTarget();
    EXPECT_EQ(manager->CurrentTarget(), nullptr);
  }
  // No parent: it keeps its own name; with its own health controller it is still a target.
  GameObject* lone = GameObject::Create("Lone");
  lone->transform()->SetPosition({0, 0, 6});
  lone->AddComponent<tHealthController>();
  lone->AddComponent<skTarget>()->debugMode = false;
  EXPECT_EQ(lone->name, "Lone");
  EXPECT_EQ(EnemyAt("Named", 0, 9)->gameObject()->name, "Named_ZQMTarget");
  EXPECT_EQ(manager->EnemyCount(), 2);

  // The camera goes: no candidates; a new camera is taken up by the next search.
  World::Destroy(camera->gameObject());
  Frame();
  manager->FindTarget();
  EXPECT_EQ(manager->CurrentTarget(), nullptr) << "a target dead ahead was on screen last time";
  GameObject* cam = GameObject::Create("Camera2");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  manager->FindTarget();
  EXPECT_EQ(Name(manager->CurrentTarget()), "Lone");

  // A search rate of 0 or a far limit of 1 m divide nothing by zero.
  manager->maxDistance = 1;
  EXPECT_EQ(manager->DistanceFraction(0.5f), 0.0f);
  EXPECT_EQ(manager->DistanceFraction(30.0f), 0.0f);
  manager->maxDistance = 50;
  EXPECT_FLOAT_EQ(manager->DistanceFraction(25.5f), 0.5f);
}

}  // namespace
