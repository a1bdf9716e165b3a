// The street-fight levels as authored: each loads, its waves, boxes and camera fit together,
// beating its waves completes it, and its first wave comes for the player.
#include "StreetFixture.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "shell/GameManager.h"
#include "streetfight/CamShake.h"
#include "streetfight/CamSlowMotionDelay.h"
#include "streetfight/CameraFollow.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/EnemyWaveSystem.h"
#include "streetfight/HandPointer.h"
#include "streetfight/KillBox.h"

using namespace engine;

namespace street_test {
namespace {

// Wave sizes of each level, in order.
const std::vector<size_t> kWaveSizes[] = {{2, 3, 4}, {3, 3, 4}, {3, 4, 4}, {3, 4, 5}, {3, 5, 5}};

// The parameter is the level number, 0 to 4. It picks both the prefab file in Load() and the row
// of kWaveSizes, so a level's file number and its row have to stay in step.
class Levels : public StreetTest, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    StreetTest::SetUp();
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  }
  GameObject* Load() {
    std::string error;
    GameObject* tpl = Assets::LoadPrefab("prefabs/streetfight/Level" + std::to_string(GetParam()) + ".json", error);
    EXPECT_NE(tpl, nullptr) << error;
    GameObject* level = tpl ? Instantiate(tpl) : nullptr;
    // The fighter the spawn point created steps aside for the test's stand-in player.
    spawned = GameObject::FindWithTag("Player");
    // Deactivated rather than destroyed, so that a test can still read where it was spawned.
    if (spawned) spawned->SetActive(false);
    return level;
  }
  GameObject* spawned = nullptr;
};

TEST_P(Levels, WavesBoxesAndCameraFitTogether) {
  GameObject* level = Load();
  ASSERT_NE(level, nullptr);
  auto* waves = level->GetComponentInChildren<EnemyWaveSystem>();
  ASSERT_NE(waves, nullptr);
  EXPECT_EQ(waves->MaxAttackers, 3);
  ASSERT_EQ(waves->EnemyWaves.size(), 3u);
  const std::vector<size_t>& sizes = kWaveSizes[GetParam()];
  // Starts far out on +X so the first wave passes the upper bound. From then on the bound is the
  // previous box: with boxes at -10 and -20, the second wave's enemies must stand between -20 and
  // -10.
  float previousBoxX = 1e9f;
  for (size_t i = 0; i < 3; ++i) {
    const EnemyWave& w = waves->EnemyWaves[i];
    EXPECT_EQ(w.EnemyList.size(), sizes[i]) << w.WaveName;
    ASSERT_TRUE(w.AreaCollider) << w.WaveName;
    float boxX = w.AreaCollider->transform()->position().x;
    EXPECT_LT(boxX, previousBoxX) << "areas follow one another towards -X";
    for (const Ref<GameObject>& e : w.EnemyList) {
      // An empty entry would crash the lines below, so it ends the test here, while a wrong size
      // above is reported and the loop goes on.
      ASSERT_TRUE(e);
      EXPECT_FALSE(e->activeSelf()) << "enemies wait for their wave";
      auto* ai = e->GetComponent<EnemyAI>();
      ASSERT_NE(ai, nullptr);
      EXPECT_TRUE(ai->enableAI);
      EXPECT_FALSE(ai->AttackList.empty());
      EXPECT_GT(ai->KnockdownTimeout, 0.0f);
      EXPECT_NE(ai->CollisionLayer.value, 0);
      EXPECT_GT(e->transform()->position().x, boxX) << "each enemy stands inside its area";
      EXPECT_LT(e->transform()->position().x, previousBoxX);
    }
    // The first wave's box is active from the start; the later ones stay inactive until their wave
    // comes up.
    EXPECT_EQ(w.AreaCollider->gameObject()->activeSelf(), i == 0);
    previousBoxX = boxX;
  }
  auto* cam = level->GetComponentInChildren<CameraFollow>();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->UseWaveAreaCollider);
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->GetComponent<CamShake>(), nullptr);
  EXPECT_NE(main->GetComponent<CamSlowMotionDelay>(), nullptr);
  EXPECT_NE(level->GetComponentInChildren<HandPointer>(), nullptr);
  EXPECT_NE(level->GetComponentInChildren<KillBox>(), nullptr);
  ASSERT_NE(spawned, nullptr) << "the spawn point creates the player's fighter";
  EXPECT_EQ(spawned->transform()->position(), Vector3(4, 0, 0));
}

TEST_P(Levels, BeatingEveryWaveCompletesTheLevel) {
  GameObject* gmObject = GameObject::Create("GameManager");
  gmObject->SetActive(false);
  // The instance is static and is what the level reports its completion to, so it has to be in
  // place before the waves are beaten. The panel starts hidden; its becoming active is the sign of
  // completion.
  GameManager::Instance = gmObject->AddComponent<GameManager>();
  GameObject* panel = GameObject::Create("CompletePanel");
  panel->SetActive(false);
  GameManager::Instance->CompletePanel = panel;
  GameManager::isLevelComplete = false;

  GameObject* level = Load();
  ASSERT_NE(level, nullptr);
  MakePlayer({8, 0, 0});
  auto* waves = level->GetComponentInChildren<EnemyWaveSystem>();
  Frames(10);
  for (int w = 0; w < 3; ++w) {
    ASSERT_EQ(waves->currentWave, w);
    EXPECT_EQ(EnemyManager::getActiveEnemies().size(), waves->EnemyWaves[size_t(w)].EnemyList.size());
    // A copy, because enemies leave the wave's own list as they go, and looping over that vector
    // while it shrinks would invalidate the iterators.
    std::vector<Ref<GameObject>> members = waves->EnemyWaves[size_t(w)].EnemyList;
    // Relies on 1000 exceeding the health of the enemies. A survivor would hold currentWave back
    // and fail the assertion at the top of the next pass.
    for (const Ref<GameObject>& e : members) e->GetComponent<HealthSystem>()->SubstractHealth(1000);
    // After the third wave there is no further area to enter, so the walk is skipped.
    if (w < 2) {
      // Walk into the opened box.
      player->transform()->SetPosition(waves->EnemyWaves[size_t(w)].AreaCollider->transform()->position() -
                                       Vector3(0, 2, 0));
      Frames(5);
    }
  }
  EXPECT_EQ(waves->currentWave, 3);
  // Longer than the completion delays measured in WaveTest: about 2 s plainly, and 4.7 s of real
  // time with the slow-motion ending.
  RunFor(6.0f);
  EXPECT_TRUE(panel->activeSelf());
  // Static, so it would outlive this test and its objects if left set.
  GameManager::Instance = nullptr;
}

TEST_P(Levels, TheFirstWaveComesForAPlayerWhoWalksIn) {
  // Capturing starts before the level loads, so warnings logged during loading count too.
  LogCapture log;
  GameObject* level = Load();
  ASSERT_NE(level, nullptr);
  MakePlayer({0, 0, 0});
  auto* target = player->GetComponent<TestTarget>();
  RunFor(12.0f);
  EXPECT_GE(target->hits.size(), 4u) << "the enemies walk up, attack and land their hits";
  for (const DamageObject& d : target->hits) {
    // The inflictor is a handle that is empty once its object is destroyed, so it is checked
    // before its tag is read.
    ASSERT_TRUE(d.inflictor);
    EXPECT_TRUE(d.inflictor->CompareTag("Enemy"));
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "parameter"), 0) << "the enemy controller has every parameter the AI sets";
}

// Range excludes its end, giving 0 to 4, one value per row of kWaveSizes. A sixth level needs a
// new row as well as Range(0, 6). The lambda makes test names end in "Level0" and so on instead of
// a bare index.
INSTANTIATE_TEST_SUITE_P(Street, Levels, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
}  // namespace street_test
