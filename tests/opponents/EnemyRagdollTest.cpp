// The open-mode enemies' ragdolls as authored (grunt and brute prefabs): a heavy hit knocks a living
// enemy down, its AI knows it is down, and it gets up and moves again; a dead one falls limp, stays
// down, and goes with its skeleton when the level glue removes it.
#include "AILevel.h"

#include "character/tRagdoll.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/physics/CharacterJoint.h"

using namespace opponents_testing;
using Tarnell::tDamage;
using Tarnell::tCharacterController::tRagdoll;
using State = tRagdoll::RagdollState;

namespace {

// Fixture for the enemies built from the project's own prefabs instead of the hand-made body the
// other AI tests use. Spawn keeps the ragdoll in a member, so a test can watch the enemy and its
// skeleton side by side.
class EnemyRagdoll : public AITest {
protected:
  void SetUp() override {
    AITest::SetUp();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Assets::Clear();
  }
  // Resets the engine while the prefabs are still cached, and drops the loaded assets only
  // afterwards.
  void TearDown() override {
    AITest::TearDown();
    Assets::Clear();
  }
  // Returns null when the prefab does not load. Failures are EXPECTs because gtest's ASSERT cannot
  // be used in a function that returns a value, so each caller asserts the results itself.
  skControlAI* Spawn(const char* prefabPath) {
    Floor(0, 0, 30, 30);
    Surface();
    std::string error;
    GameObject* prefab = Assets::LoadPrefab(prefabPath, error);
    EXPECT_TRUE(prefab) << error;
    if (!prefab) return nullptr;
    GameObject* go = Instantiate(prefab, Vector3(0.0f), Quat::identity());
    ragdoll = go->GetComponent<tRagdoll>();
    EXPECT_TRUE(ragdoll);
    Seconds(0.5f);
    return go->GetComponent<skControlAI>();
  }
  // Little damage but a forced ragdoll. The enemy is spawned unrotated and faces +Z, so a force of
  // -3 on z throws it backwards.
  static tDamage Knock() {
    tDamage d(5);
    d.activeRagdoll = true;
    d.force = {0, 1, -3};
    return d;
  }
  tRagdoll* ragdoll = nullptr;
};

const char* const kEnemies[] = {"prefabs/opponents/Grunt.json", "prefabs/opponents/Brute.json"};

TEST_F(EnemyRagdoll, ALivingEnemyIsKnockedDownAndGetsUpAgain) {
  for (const char* path : kEnemies) {
    SCOPED_TRACE(path);
    // Both prefabs share one test body, so the level is rebuilt by hand each round; otherwise the
    // second enemy would spawn on top of the first.
    TearDown();
    SetUp();
    skControlAI* ai = Spawn(path);
    ASSERT_TRUE(ai && ragdoll);
    EXPECT_EQ(ragdoll->bodyParts.size(), 14u);
    EXPECT_FALSE(ai->IsRagdolled());
    ai->TakeDamage(Knock());
    // Checked before any frame runs: the fall has to begin inside TakeDamage itself.
    EXPECT_TRUE(ai->IsRagdolled());
    EXPECT_TRUE(ai->ragdolled());
    Frames(2);
    EXPECT_FALSE(ai->navAgent->enabled()) << "no path following while down";
    EXPECT_TRUE(ai->gameObject()->GetComponent<Rigidbody>()->isKinematic());
    Seconds(1.0f);
    EXPECT_LT(ragdoll->characterHips->position().z, -0.3f) << "thrown back by the hit";
    int frames = 0;
    // Gives up after 300 frames (5 s), so an enemy that never rises fails the next check instead
    // of hanging the test.
    while (ragdoll->state != State::animated && frames < 60 * 5) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(ragdoll->state, State::animated);
    EXPECT_FALSE(ai->IsRagdolled());
    Seconds(1.2f);
    EXPECT_FALSE(ai->ragdolled()) << "the motor has its body back";
    EXPECT_FALSE(ai->gameObject()->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_NEAR(ai->transform()->position().y, 0.0f, 0.1f) << "standing on the floor";
    EXPECT_GT(ai->currentHealth(), 0);
    Seconds(0.5f);
    EXPECT_TRUE(ai->navAgent->enabled()) << "following paths again";
  }
}

TEST_F(EnemyRagdoll, ADeadEnemyFallsLimpStaysDownAndIsRemovedWithItsSkeleton) {
  skControlAI* ai = Spawn(kEnemies[0]);
  ASSERT_TRUE(ai && ragdoll);
  // Both objects are expected to be destroyed. A Ref then tests false, where a raw pointer would
  // dangle.
  Ref<GameObject> enemy(ai->gameObject());
  Ref<GameObject> hips(ragdoll->characterHips->gameObject());
  ai->TakeDamage(tDamage(500));
  Frames(2);
  EXPECT_TRUE(ragdoll->isActive) << "a dead grunt falls limp";
  EXPECT_EQ(ragdoll->state, State::ragdolled);
  // 2 + 108 frames: about 1.83 s after the hit it must still lie there, and 30 frames later it
  // must be gone.
  Seconds(1.8f);
  EXPECT_EQ(ragdoll->state, State::ragdolled) << "it never gets up";
  EXPECT_LT(hips->transform()->position().y, 0.4f);
  Seconds(0.5f);
  EXPECT_FALSE(enemy) << "the level glue removes a dead enemy";
  EXPECT_FALSE(hips) << "its skeleton, parked in the object container, goes with it";
}

TEST_F(EnemyRagdoll, ADeadEnemyLeftLyingLosesItsBonePhysicsOnceAtRest) {
  skControlAI* ai = Spawn(kEnemies[0]);
  ASSERT_TRUE(ai && ragdoll);
  // Without this component nothing removes the dead enemy during the 8 s below. The extra frame
  // lets the destruction take effect before the hit.
  if (Component* glue = ai->gameObject()->GetComponent("CustomEnemyManager")) Destroy(glue);
  Frames(1);
  ai->TakeDamage(tDamage(500));
  Seconds(8.0f);
  EXPECT_EQ(ragdoll->state, State::ragdolled);
  std::vector<Rigidbody*> bodies;
  std::vector<CharacterJoint*> joints;
  ragdoll->characterHips->gameObject()->GetComponentsInChildren(bodies);
  ragdoll->characterHips->gameObject()->GetComponentsInChildren(joints);
  EXPECT_TRUE(bodies.empty());
  EXPECT_TRUE(joints.empty());
  EXPECT_TRUE(ai->gameObject()) << "the enemy itself stays (its own components are not the bones')";
}

}  // namespace
