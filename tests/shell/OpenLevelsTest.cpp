// Open levels 1-4 as the gameplay scene starts them: each comes up clean with its navigation mesh,
// every enemy stands on the mesh and can walk to the player's start; the warehouse's mezzanine
// guards take the jump links down (shorter than the ramp), and a fall off the rooftop ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/tThirdPersonController.h"
#include "character/tThirdPersonInput.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/prefs/Prefs.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class OpenLevels : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::Reset();
    SceneManager::deterministic = true;
    // The content folder is found from the source directory given at build time, not from the
    // directory the tests run in.
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::DeleteAll();
    // Static flags live as long as the process, so a value left by an earlier test would otherwise
    // carry over.
    GameManager::isLevelComplete = GameManager::isLevelNext = GameManager::isLevelRestart = false;
    Debug::SetEcho(false);
  }
  void TearDown() override { Engine::Reset(); }

  // Mode and level are stored before the load because the gameplay scene picks its level from
  // them. The load is checked with EXPECT, since gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  GameManager* Start(int level) {
    Prefs::SetString("SelectedMode", "OpenMode");
    Prefs::SetInt("SelectedLevel", level);
    std::string error;
    EXPECT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
    return GameManager::Instance;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }
  static std::vector<CustomEnemyManager*> Enemies(GameManager* gm, int level) {
    std::vector<CustomEnemyManager*> out;
    gm->OpenLevel[size_t(level)]->GetComponentsInChildren(out);
    return out;
  }
};

TEST_F(OpenLevels, EachArenaStartsCleanWithEveryEnemyAbleToWalkToThePlayer) {
  struct Case {
    int level;
    size_t enemies;
  } cases[] = {{1, 2}, {2, 3}, {3, 3}, {4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("open level " + std::to_string(c.level));
    // Capturing starts before the level loads, so a warning or error logged during loading fails
    // the test as well.
    LogCapture log;
    GameManager* gm = Start(c.level);
    ASSERT_NE(gm, nullptr);
    Frames(5);
    for (auto& l : log.lines())
      if (l.level != LogLevel::Info) ADD_FAILURE() << l.text;
    // Slots 0 to 4 must exist before the level number is used as an index.
    ASSERT_EQ(gm->OpenLevel.size(), 5u);
    EXPECT_TRUE(gm->OpenLevel[size_t(c.level)]->activeInHierarchy());
    ASSERT_TRUE(NavMesh::hasData());
    const Vector3 start = gm->Player->transform()->position();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(start, hit, 0.5f, NavMesh::AllAreas)) << "the player starts off the mesh";
    auto enemies = Enemies(gm, c.level);
    EXPECT_EQ(enemies.size(), c.enemies);
    // The enemies found under the level's object and the manager's own list must agree in number.
    EXPECT_EQ(gm->TotalEnemies.size(), c.enemies);
    for (CustomEnemyManager* e : enemies) {
      SCOPED_TRACE(e->gameObject()->name);
      Vector3 at = e->transform()->position();
      EXPECT_TRUE(NavMesh::SamplePosition(at, hit, 0.5f, NavMesh::AllAreas)) << "stands off the mesh";
      NavMeshPath path;
      NavMesh::CalculatePath(at, start, NavMesh::AllAreas, path);
      EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "cannot walk to the player";
    }
  }
}

TEST_F(OpenLevels, TheWarehouseGuardsJumpDownFromTheMezzanine) {
  GameManager* gm = Start(3);
  Frames(5);
  const Vector3 start = gm->Player->transform()->position();
  for (const char* guard : {"Bruiser2", "Bruiser3"}) {
    SCOPED_TRACE(guard);
    GameObject* g = GameObject::Find(std::string("OpenMode/Level3/") + guard);
    ASSERT_NE(g, nullptr);
    Vector3 at = g->transform()->position();
    EXPECT_GT(at.y, 1.5f);  // up on the mezzanine
    NavMeshPath jumping, walking;
    NavMesh::CalculatePath(at, start, NavMesh::AllAreas, jumping);
    // Area masks hold one bit for each area index, so this clears only the jump bit and leaves the
    // ramp as the way down. An index of 2, for instance, would clear the bit worth 4.
    NavMesh::CalculatePath(at, start, NavMesh::AllAreas & ~(1 << NavMesh::kJumpArea), walking);
    ASSERT_EQ(jumping.status, NavMeshPathStatus::PathComplete);
    // Both paths must be complete before their lengths are compared, as a path that stops short
    // could look like the shorter way.
    ASSERT_EQ(walking.status, NavMeshPathStatus::PathComplete);  // the ramp is the long way round
    // The jump must save more than 5 units: a jumping path of 10 needs a walking path longer than
    // 15.
    EXPECT_LT(jumping.Length() + 5.0f, walking.Length());
  }
}

TEST_F(OpenLevels, AFallOffTheRooftopEndsTheRun) {
  GameManager* gm = Start(2);
  Frames(10);
  auto* cc = gm->Player->GetComponent<com::skelmor::games::skThirdPersonController>();
  ASSERT_NE(cc, nullptr);
  gm->Player->GetComponent<com::skelmor::games::skThirdPersonInput>()->lockMoveInput = true;
  // Just past the near roof's open east ledge (level space x = 7), a step out over the street.
  Transform* level = gm->OpenLevel[2]->transform();
  // The point is one unit beyond the ledge and 0.2 up. TransformPoint turns it into world space,
  // so the test holds wherever the level is placed.
  cc->transform()->SetPositionAndRotation(level->TransformPoint(Vector3(8.0f, 0.2f, 4.0f)), level->rotation());
  // Allows six seconds for the fall and stops as soon as the player is switched off. The object is
  // only deactivated, so its health can still be read.
  for (int i = 0; i < 6 * 60 && gm->Player->activeSelf(); ++i) Engine::Frame(kDt);
  EXPECT_FLOAT_EQ(cc->currentHealth(), 0);
  EXPECT_FALSE(gm->Player->activeSelf());
  EXPECT_TRUE(gm->FailPanel->activeSelf());
  // The preferences were wiped in SetUp, so 0 here means the failed run unlocked nothing.
  EXPECT_EQ(Prefs::GetInt("OpenModeLevel"), 0);
}

}  // namespace
