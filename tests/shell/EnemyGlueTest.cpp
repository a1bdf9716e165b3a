// Open-mode enemies and the level: the living list, completion 2 s after the last death (once,
// never after a fail or at teardown), the kind flags and the scripted push.
#include <gtest/gtest.h>

#include "character/tCharacter.h"
#include "character/tDamage.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "opponents/skControlAI.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

using namespace engine;
using Tarnell::tCharacterController::tCharacter;

namespace {

// One frame is a sixtieth of a second, so the frame counts below read as time: 60 frames make 1 s,
// and the 2 s that a body lies there make 120.
constexpr float kDt = 1.0f / 60.0f;

class EnemyGlue : public ::testing::Test {
protected:
  // The three level flags are static members of GameManager, so a value left by an earlier test
  // would carry over unless cleared here. The mode is stored before a test creates its controller,
  // and the physics step is set equal to the frame step.
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Debug::SetEcho(false);
    Prefs::DeleteAll();
    Prefs::SetString("SelectedMode", "OpenMode");
    GameManager::isLevelComplete = GameManager::isLevelNext = GameManager::isLevelRestart = false;
    Time::fixedDeltaTime = kDt;
  }
  void TearDown() override { Engine::Reset(); }

  // The object stays inactive while its component is added and its panels are filled in, so the
  // controller first becomes active with both panels in place. The panels start hidden, so Shown()
  // turns true only when something switches them on.
  GameManager* Controller() {
    GameObject* go = GameObject::Create("GameManager");
    go->SetActive(false);
    auto* gm = go->AddComponent<GameManager>();
    for (auto* panel : {&gm->CompletePanel, &gm->FailPanel}) {
      GameObject* p = GameObject::Create("Panel");
      p->SetActive(false);
      *panel = p;
    }
    go->SetActive(true);
    return gm;
  }
  template <class Body = tCharacter>
  Body* Enemy(const char* name = "Enemy") {
    GameObject* go = GameObject::Create(name);
    auto* body = go->AddComponent<Body>();
    go->AddComponent<CustomEnemyManager>();
    return body;
  }
  // The tests read TotalEnemies straight after this call, so the death has to register inside
  // TakeDamage and not in a later frame.
  static void Kill(tCharacter* c) { c->TakeDamage(Tarnell::tDamage(1000)); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }
  // The reference is tested first, so a panel that was destroyed or never set counts as not shown.
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
  static int Counter() { return Prefs::GetInt("OpenModeLevel"); }
};

// The deaths are 60 frames apart. Body a goes 120 frames after its own death, when b has been dead
// for 1 s and the list is already empty, so the level completes while b's body still lies there.
// When b's body goes, the counter must stay at 1.
TEST_F(EnemyGlue, TheLevelCompletesTwoSecondsAfterTheLastDeathAndCountsOnce) {
  GameManager* gm = Controller();
  tCharacter* a = Enemy();
  tCharacter* b = Enemy();
  Frames(1);
  ASSERT_EQ(gm->TotalEnemies.size(), 2u);

  Kill(a);
  EXPECT_EQ(gm->TotalEnemies.size(), 1u) << "the dead leave the living at once";
  Frames(60);
  Kill(b);
  EXPECT_TRUE(gm->TotalEnemies.empty());
  Frames(60);  // a's body goes: the list is empty, so completion is called, and counted
  EXPECT_TRUE(Shown(gm->CompletePanel));
  EXPECT_EQ(Counter(), 1);
  // A Ref can still be asked after its object is destroyed, which a raw pointer could not.
  Ref<GameObject> last(b->gameObject());
  Frames(59);
  EXPECT_TRUE(last) << "the last body stays 2 s";
  Frames(2);
  EXPECT_FALSE(last);
  EXPECT_EQ(Counter(), 1) << "a second completion call counts nothing";
}

TEST_F(EnemyGlue, TwoBodiesGoingTogetherCompleteTheLevelOnce) {
  GameManager* gm = Controller();
  tCharacter* a = Enemy();
  tCharacter* b = Enemy();
  Frames(1);
  Kill(a);
  Kill(b);
  Kill(b);  // the dead die once
  // 119 frames stop one short of the 2 s; the two that follow pass the mark with a frame to spare.
  Frames(119);
  EXPECT_FALSE(Shown(gm->CompletePanel));
  Frames(2);
  EXPECT_TRUE(Shown(gm->CompletePanel));
  EXPECT_EQ(Counter(), 1);
}

TEST_F(EnemyGlue, AnEnemyRemovedAliveLeavesTheLivingSoTheLevelCanStillComplete) {
  GameManager* gm = Controller();
  tCharacter* a = Enemy();
  tCharacter* b = Enemy();
  Frames(1);
  // This enemy leaves without taking damage, so no death takes it off the list. If it stayed
  // there, the list could never empty and killing b would not complete the level.
  Destroy(a->gameObject());
  Frames(1);
  EXPECT_EQ(gm->TotalEnemies.size(), 1u);
  EXPECT_FALSE(Shown(gm->CompletePanel));
  Kill(b);
  Frames(121);
  EXPECT_TRUE(Shown(gm->CompletePanel));
  EXPECT_EQ(Counter(), 1);
}

TEST_F(EnemyGlue, NothingCompletesALevelAfterItFailedOrWhileTheSceneIsTornDown) {
  {
    GameManager* gm = Controller();
    tCharacter* a = Enemy();
    Frames(1);
    Kill(a);
    // The body has lain for 0.5 s when the level fails. The 120 frames after that run past the 90
    // it has left, so its removal happens within the failed run.
    Frames(30);
    gm->OnLevelFailed();  // the player died with the last enemy's body still lying there
    Frames(120);
    EXPECT_TRUE(Shown(gm->FailPanel));
    EXPECT_FALSE(Shown(gm->CompletePanel));
    EXPECT_EQ(Counter(), 0);
  }
  Engine::Reset();
  {
    // Leaving the level (home, restart) destroys the living and the dead: no completion.
    tCharacter* a = Enemy();
    Enemy();
    Controller();
    Frames(1);
    Kill(a);
    Frames(30);
    World::UnloadSceneNow(World::activeScene());
    // The panels belonged to the unloaded scene, so the stored counter is what remains to show
    // whether a completion was counted.
    EXPECT_EQ(Counter(), 0);
  }
}

TEST_F(EnemyGlue, AnEnemyOfNoKindIsMelee) {
  Controller();
  tCharacter* plain = Enemy();
  GameObject* go = GameObject::Create("Shooter");
  go->SetActive(false);
  go->AddComponent<tCharacter>();
  auto* shooter = go->AddComponent<CustomEnemyManager>();
  // The flag is set while the object is inactive, so the manager already has its kind when it is
  // activated.
  shooter->IsShooter = true;
  go->SetActive(true);
  Frames(1);
  EXPECT_TRUE(plain->GetComponent<CustomEnemyManager>()->IsMelee);
  EXPECT_FALSE(shooter->IsMelee);
}

// The expected distance is the smaller of force times 3 s and 10 m: force 2 gives 6 m, while force
// 5 would give 15 m and stops at 10.
TEST_F(EnemyGlue, APushMovesTheBodyAlongItsDirectionAtABoundedSpeedWhateverTheStep) {
  struct Case {
    float step, force;
    float expected;  // m moved
  } cases[] = {
      {1.0f / 60, 2, 6},    // 3 s at 2 m/s
      {1.0f / 30, 2, 6},    // the same with longer physics steps
      {1.0f / 60, 5, 10},   // the distance limit comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " force " << c.force);
    // SetUp runs once for the whole test, so each case clears the world and physics itself and
    // then sets its own step.
    Engine::Reset();
    Physics::Reset();
    Time::fixedDeltaTime = c.step;
    Controller();
    GameObject* floor = GameObject::Create("Floor");
    // The box is 0.2 high and centred at -0.1, which puts its top at height 0, where the capsule's
    // lower end also lies (0.9 minus half of 1.8).
    floor->transform()->SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 0.2f, 60});
    GameObject* go = GameObject::Create("Enemy");
    go->transform()->SetEulerAngles({0, 90, 0});  // facing +X
    go->AddComponent<Rigidbody>()->SetMass(60);
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 0.9f, 0});
    cap->SetRadius(0.3f);
    cap->SetHeight(1.8f);
    go->AddComponent<com::skelmor::games::skControlAI>();  // its motor holds the body still meanwhile
    auto* glue = go->AddComponent<CustomEnemyManager>();
    glue->forceMagnitude = c.force;
    Frames(10);
    const Vector3 from = go->transform()->position();
    glue->ApplyForce(true);
    // Four seconds outlast the 3 s push, leaving a second for the body to come to rest before its
    // flag and speed are checked.
    Frames(60 * 4);
    const Vector3 moved = go->transform()->position() - from;
    EXPECT_FALSE(glue->isApplyingForce);
    EXPECT_NEAR(moved.x, c.expected, 0.35f);
    EXPECT_NEAR(moved.z, 0.0f, 0.05f) << "along the facing, not world +Z";
    EXPECT_LT(Vec3::Magnitude(go->GetComponent<Rigidbody>()->velocity()), 0.5f);
  }
}

}  // namespace
