// Waves and areas: the level walk-through, slow-motion ending, empty entries and kill boxes.
#include "StreetFixture.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "shell/GameManager.h"
#include "streetfight/AreaColliderTrigger.h"
#include "streetfight/CamSlowMotionDelay.h"
#include "streetfight/CameraFollow.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/EnemyWaveSystem.h"
#include "streetfight/HandPointer.h"
#include "streetfight/KillBox.h"
#include "streetfight/PlayerSpawnPoint.h"
#include "streetfight/GlobalGameSettings.h"
#include "engine/content/Assets.h"
#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"
#include "streetfight/SpawnItemOnDestroy.h"

using namespace engine;

namespace street_test {
namespace {

// Plays the level's progress in a street built in code: waves beaten in turn, area boxes that
// open, kill boxes, the restart of a level, fighters spawned and items dropped. Group makes
// enemies, Objects turns them into wave entries and MakeWaves hands these to a wave system with
// its boxes. Kill then drives the waves forward, and the tests read currentWave, the boxes and the
// complete panel. The manager instance, the level-complete flag and the enemy list are static, so
// each test has to leave them clean for the next. Delays are checked by stepping frames to just
// before and just after the expected moment.
class Waves : public StreetTest {
protected:
  void SetUp() override {
    StreetTest::SetUp();
    GameObject* gmObject = GameObject::Create("GameManager");
    gmObject->SetActive(false);  // the stand-in controller: only OnLevelComplete is used
    // Instance is set by hand because the object is inactive. It is a raw static pointer here, so
    // TearDown has to clear it before the world it points into goes away.
    GameManager::Instance = gmObject->AddComponent<GameManager>();
    completePanel = GameObject::Create("CompletePanel");
    completePanel->SetActive(false);
    GameManager::Instance->CompletePanel = completePanel;
    GameManager::isLevelComplete = false;
  }
  void TearDown() override {
    GameManager::Instance = nullptr;
    GameManager::isLevelComplete = false;
    StreetTest::TearDown();
  }
  // Enemies stand 1 m apart towards negative x: Group(3, -2) puts them at x = -2, -3 and -4. Their
  // AI is off, so they stay where the test put them.
  std::vector<EnemyAI*> Group(int n, float x) {
    std::vector<EnemyAI*> out;
    for (int i = 0; i < n; ++i) {
      EnemyAI* e = MakeEnemy({x - float(i), 0, 0});
      e->enableAI = false;
      out.push_back(e);
    }
    return out;
  }
  // The box covers x - 0.5 to x + 0.5, y from -1 to 3 and z from -5 to 5, so a player standing on
  // the ground at the same x is inside it.
  static BoxCollider* AreaBox(const std::string& name, float x, bool active) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({x, 1, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 4, 10});
    go->SetActive(active);
    return box;
  }
  /// A wave system with one wave per group (entries may be objects that no longer exist).
  EnemyWaveSystem* MakeWaves(const std::vector<std::vector<Ref<GameObject>>>& groups, std::vector<BoxCollider*> boxes,
                             bool slowMotion = false) {
    // Filled while inactive, so the component already finds its waves and boxes when
    // SetActive(true) wakes it. Entries are sorted out during that call: a test below checks the
    // list right after MakeWaves, without running a frame.
    GameObject* go = GameObject::Create("Waves");
    go->SetActive(false);
    auto* waves = go->AddComponent<EnemyWaveSystem>();
    waves->activateSlowMotionOnLastHit = slowMotion;
    waves->EnemyWaves.resize(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      waves->EnemyWaves[i].EnemyList = groups[i];
      // Fewer boxes than waves are allowed; the waves beyond the end of the list keep their
      // default AreaCollider.
      if (i < boxes.size()) waves->EnemyWaves[i].AreaCollider = boxes[i];
    }
    go->SetActive(true);
    return waves;
  }
  // The entries are Refs, which turn empty once their object is destroyed, whereas the EnemyAI
  // pointers they come from would dangle.
  static std::vector<Ref<GameObject>> Objects(const std::vector<EnemyAI*>& enemies) {
    std::vector<Ref<GameObject>> out;
    for (EnemyAI* e : enemies) out.push_back(e->gameObject());
    return out;
  }
  // The death is handled inside this call: tests read currentWave right after it, with no frame in
  // between.
  static void Kill(EnemyAI* e) { e->GetComponent<HealthSystem>()->SubstractHealth(1000); }
  bool Completed() const { return completePanel->activeSelf(); }

  GameObject* completePanel = nullptr;
};

TEST_F(Waves, TwoWaveWalkThrough) {
  MakeGround();
  MakePlayer({5, 0, 0});
  auto first = Group(3, -2);
  // Along x the order is first wave (-2 to -4), box0 (-10), second wave (-14, -15), box1 (-20), so
  // the player has to cross box0 to reach the second wave.
  auto second = Group(2, -14);
  BoxCollider* box0 = AreaBox("Box0", -10, true);
  BoxCollider* box1 = AreaBox("Box1", -20, false);
  GameObject* rig = GameObject::Create("CameraRig");
  auto* cam = rig->AddComponent<CameraFollow>();
  GameObject* pointerObject = GameObject::Create("HandPointer");
  auto* image = pointerObject->AddComponent<Image>();
  auto* pointer = pointerObject->AddComponent<HandPointer>();
  pointer->alphaCurve.keys = {{0, 1}, {1, 1}};
  EnemyWaveSystem* waves = MakeWaves({Objects(first), Objects(second)}, {box0, box1});

  RunFor(0.2f);
  for (EnemyAI* e : first) EXPECT_TRUE(e->gameObject()->activeSelf());
  // Later waves are kept inactive until their turn, and the enemy list counts just the three of
  // the running wave.
  for (EnemyAI* e : second) EXPECT_FALSE(e->gameObject()->activeSelf());
  EXPECT_EQ(EnemyManager::enemyList.size(), 3u);
  EXPECT_EQ(cam->CurrentAreaCollider.get(), box0);
  EXPECT_FALSE(pointer->HandActive) << "no pointer for the first wave";
  EXPECT_FALSE(box0->isTrigger());

  Kill(first[0]);
  Kill(first[1]);
  // Two of three dead is not enough; the third death moves the index on.
  EXPECT_EQ(waves->currentWave, 0);
  Kill(first[2]);
  EXPECT_EQ(waves->currentWave, 1);
  // Beating the wave turns its solid box into a trigger, with a component that points back to the
  // wave system. The camera's limit moves to the next box at the same moment, but the second wave
  // still sleeps until the player crosses.
  EXPECT_TRUE(box0->isTrigger());
  ASSERT_NE(box0->GetComponent<AreaColliderTrigger>(), nullptr);
  EXPECT_EQ(box0->GetComponent<AreaColliderTrigger>()->EnemyWaveSystem.get(), waves);
  EXPECT_TRUE(box1->gameObject()->activeSelf());
  EXPECT_EQ(cam->CurrentAreaCollider.get(), box1);
  EXPECT_TRUE(pointer->HandActive);
  // 0.9 s and then 0.2 s more, 1.1 s in all, enclose the 1 s wait.
  RunFor(0.9f);
  EXPECT_FALSE(image->enabled()) << "the pointer waits 1 s";
  RunFor(0.2f);
  EXPECT_TRUE(image->enabled());

  // Taken before the crossing, because box0 dangles once its object has been destroyed.
  Ref<GameObject> oldBox(box0->gameObject());
  player->transform()->SetPosition({-10, 0, 0});
  Frames(3);
  for (EnemyAI* e : second) EXPECT_TRUE(e->gameObject()->activeSelf());
  EXPECT_FALSE(oldBox) << "the crossed box is gone";
  EXPECT_FALSE(pointer->HandActive);
  RunFor(1.3f);
  EXPECT_FALSE(image->enabled()) << "the running blink ends, then the pointer stays hidden";

  Kill(second[0]);
  Kill(second[1]);
  // An index equal to the number of waves means that all are beaten.
  EXPECT_EQ(waves->currentWave, 2);
  // 1.9 s and then 2.1 s after the last death enclose a completion delay of 2 s.
  RunFor(1.9f);
  EXPECT_FALSE(Completed());
  RunFor(0.2f);
  EXPECT_TRUE(Completed());

  EnemyAI* late = MakeEnemy({0, 0, 5});
  Frames(1);
  Kill(late);
  EXPECT_EQ(waves->currentWave, 2) << "deaths after the last wave are ignored";
}

TEST_F(Waves, SlowMotionOnTheLastHitDelaysTheCompletion) {
  MakeGround();
  MakePlayer({5, 0, 0});
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  camObject->AddComponent<Camera>();
  camObject->AddComponent<CamSlowMotionDelay>();
  auto only = Group(1, 0);
  MakeWaves({Objects(only)}, {}, true);
  RunFor(0.2f);

  Kill(only[0]);
  // The scale drops within the killing call itself, before the next frame.
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  int frames = 0;  // 0.02 s of real time each
  int restoredAt = -1, completedAt = -1;
  // Steps by Engine::Frame because RunFor counts game time, which runs slower here. The limit of
  // 300 frames, 6 s, ends the loop if completion never comes; completedAt then stays -1 and the
  // check below fails.
  while (frames < 300 && completedAt < 0) {
    Engine::Frame(0.02f);
    ++frames;
    if (restoredAt < 0 && Time::timeScale == 1.0f) restoredAt = frames;
    if (Completed()) completedAt = frames;
  }
  EXPECT_NEAR(restoredAt * 0.02f, 1.5f, 0.05f);
  // The 4.7 s fit 3.5 s of game time: 1.5 s at scale 0.2 count for 0.3 s, and the other 3.2 s pass
  // at full speed.
  EXPECT_NEAR(completedAt * 0.02f, 4.7f, 0.06f);
}

TEST_F(Waves, EmptyEntriesAreDroppedAndStrangersChangeNothing) {
  MakeGround();
  MakePlayer({5, 0, 0});
  auto group = Group(4, 0);
  auto later = Group(1, -10);
  // Collected before the two are destroyed, so the list still has four entries of which two turn
  // empty.
  std::vector<Ref<GameObject>> entries = Objects(group);
  Destroy(group[1]->gameObject());
  Destroy(group[2]->gameObject());
  Frames(1);
  group[1] = group[2] = nullptr;  // gone: their pointers dangle, the wave gets empty entries
  EnemyWaveSystem* waves = MakeWaves({entries, Objects(later)}, {});
  EXPECT_EQ(waves->EnemyWaves[0].EnemyList.size(), 2u);
  EXPECT_FALSE(group[3]->gameObject()->activeSelf()) << "kept waiting for its wave";
  RunFor(0.2f);

  // This enemy belongs to the next wave, so reporting it now must neither advance the running wave
  // nor shrink its own.
  waves->onUnitDestroy(later[0]->gameObject());
  EXPECT_EQ(waves->currentWave, 0);
  EXPECT_EQ(waves->EnemyWaves[1].EnemyList.size(), 1u);

  // The two survivors are enough to beat the wave; the dropped entries are not waited for.
  Kill(group[0]);
  Kill(group[3]);
  EXPECT_EQ(waves->currentWave, 1);
}

TEST_F(Waves, AWaveWithNobodyLeftIsBeatenAtOnce) {
  MakeGround();
  MakePlayer({5, 0, 0});
  struct Case {
    const char* what;
    std::vector<int> sizes;  // enemies per wave; 0: every entry gone before the level began
    int waveAfterStart;
    // With {0, 1} the index skips to 1 and stops at a living enemy. With {0} it reaches 1, past
    // the only wave, and the level completes. With {1, 0} it stays 0 until the enemy is killed and
    // the player has crossed the first box.
    bool completes;
  } cases[] = {{"the first of two", {0, 1}, 1, false}, {"the only one", {0}, 1, true}, {"the last", {1, 0}, 0, true}};
  for (const Case& c : cases) {
    completePanel->SetActive(false);
    GameManager::isLevelComplete = false;
    std::vector<std::vector<Ref<GameObject>>> groups;
    std::vector<BoxCollider*> boxes;
    std::vector<EnemyAI*> all;
    for (size_t w = 0; w < c.sizes.size(); ++w) {
      // Size 0 still makes one enemy, which is then destroyed.
      auto group = Group(c.sizes[w] ? c.sizes[w] : 1, -10.0f * float(w));
      if (c.sizes[w] == 0) {
        for (EnemyAI* e : group) Destroy(e->gameObject());
        Frames(1);
        groups.push_back({Ref<GameObject>()});  // an entry that no longer exists
      } else {
        groups.push_back(Objects(group));
        all.insert(all.end(), group.begin(), group.end());
      }
      boxes.push_back(AreaBox("Box" + std::to_string(w), -5.0f - 10.0f * float(w), w == 0));
    }
    EnemyWaveSystem* waves = MakeWaves(groups, boxes);
    Frames(1);
    EXPECT_EQ(waves->currentWave, c.waveAfterStart) << c.what;
    if (c.waveAfterStart == 1 && c.sizes.size() > 1) {
      EXPECT_NE(boxes[0]->gameObject()->GetComponent<AreaColliderTrigger>(), nullptr) << c.what << ": the way is open";
    }
    if (c.sizes.size() > 1 && c.sizes[1] == 0) {
      // The kill must come before the move, since the box lets the player through only once its
      // wave is beaten. The box centre (-5, 1, 0) less 2 in y gives (-5, -1, 0), level with the
      // bottom of the box.
      for (EnemyAI* e : all) Kill(e);  // wave 0 beaten; then the player walks into the next area
      player->transform()->SetPosition(boxes[0]->transform()->position() - Vector3(0, 2, 0));
      Frames(5);
    }
    // Longer than the 2 s completion delay, so a level that should not complete has had its chance
    // to do so wrongly.
    RunFor(2.5f);
    EXPECT_EQ(Completed(), c.completes) << c.what;
    for (const auto& go : World::objects())  // the boxes, the wave system and what is left of the enemies
      if (go->name == "Enemy" || go->name == "Waves" || go->name.rfind("Box", 0) == 0) Destroy(go.get());
    // The player is shared by all cases and goes back to x = 5, clear of the next case's boxes at
    // -5 and -15.
    player->transform()->SetPosition({5, 0, 0});
    Frames(2);
    EnemyManager::Clear();
  }
}

TEST_F(Waves, AnEnemyInAKillBoxLeavesItsWaveSoTheWaveCanComplete) {
  MakeGround();
  MakePlayer({5, 0, 0});
  auto group = Group(2, 0);
  EnemyWaveSystem* waves = MakeWaves({Objects(group)}, {});
  GameObject* pit = GameObject::Create("KillBox");
  // The pit spans y from -12 to -8, well below the ground, so only what is placed there touches
  // it. The crate starts inside.
  pit->transform()->SetPosition({0, -10, 0});
  auto* pitBox = pit->AddComponent<BoxCollider>();
  pitBox->SetSize({20, 4, 20});
  pitBox->SetIsTrigger(true);
  pit->AddComponent<KillBox>();
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition({3, -10, 0});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  Ref<GameObject> crateRef(crate);
  RunFor(0.2f);

  Ref<GameObject> fallen(group[0]->gameObject());
  group[0]->transform()->SetPosition({0, -10, 0});
  Frames(3);
  EXPECT_FALSE(fallen);
  EXPECT_FALSE(crateRef) << "anything that falls in is destroyed";
  // The fallen enemy has to leave both the wave's list and the static one; otherwise killing the
  // other could not finish the wave.
  EXPECT_EQ(waves->EnemyWaves[0].EnemyList.size(), 1u);
  EXPECT_EQ(EnemyManager::enemyList.size(), 1u);
  Kill(group[1]);
  EXPECT_EQ(waves->currentWave, 1);
  RunFor(2.1f);
  EXPECT_TRUE(Completed());
}

// Loads a real scene from the test data, because a restart needs one to load again. The marker Ref
// shows whether that happened: it turns empty when its object goes, even though the reloaded scene
// has a new object of the same name.
class KillBoxRestart : public StreetTest {
protected:
  void SetUp() override {
    StreetTest::SetUp();
    SceneManager::Reset();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/streetfight/enemy/data");
    SceneManager::SetBuildList({{"Street", "scenes/Street.json"}});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Street", error)) << error;
    marker = GameObject::Find("StreetStart");
  }
  void TearDown() override {
    SceneManager::Reset();
    StreetTest::TearDown();
  }
  KillBox* Pit() {
    GameObject* pit = GameObject::Create("KillBox");
    pit->transform()->SetPosition({0, -10, 0});
    auto* box = pit->AddComponent<BoxCollider>();
    box->SetSize({20, 4, 20});
    box->SetIsTrigger(true);
    return pit->AddComponent<KillBox>();
  }
  Ref<GameObject> marker;
};

TEST_F(KillBoxRestart, APlayerFallingInRestartsTheLevelOrFailsIt) {
  GameObject* gmObject = GameObject::Create("GameManager");
  gmObject->SetActive(false);
  // Manager and panel have to outlive the reload, as they are still read after it.
  DontDestroyOnLoad(gmObject);
  GameManager::Instance = gmObject->AddComponent<GameManager>();
  GameObject* failPanel = GameObject::Create("FailPanel");
  DontDestroyOnLoad(failPanel);
  failPanel->SetActive(false);
  GameManager::Instance->FailPanel = failPanel;
  struct Case {
    bool restartOnPlayer;
    bool reloaded;
    // The restarting case comes last: its reload empties marker, which every round requires at its
    // start.
    bool failed;  // a player gone without a restart has lost the level
  } cases[] = {{false, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    failPanel->SetActive(false);
    ASSERT_TRUE(marker);
    KillBox* pit = Pit();
    pit->RestartOnPlayerKill = c.restartOnPlayer;
    Ref<GameObject> fallen(MakePlayer({0, -10, 0}));
    Frames(4);
    EXPECT_FALSE(fallen) << "the player is destroyed either way";
    EXPECT_EQ(!marker, c.reloaded);
    EXPECT_NE(GameObject::Find("StreetStart"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Street");
    EXPECT_EQ(failPanel->activeSelf(), c.failed) << "restart " << c.restartOnPlayer;
    // Without a reload the pit is still there and would swallow the next round's player.
    if (GameObject::Find("KillBox")) Destroy(GameObject::Find("KillBox"));
    Frames(1);
  }
  GameManager::Instance = nullptr;
}

class LevelPieces : public StreetTest {};

TEST_F(LevelPieces, TheSpawnPointCopiesThePlayerTemplateToItsSpot) {
  GameObject* tpl = GameObject::Create("FighterTemplate");
  tpl->transform()->SetPosition({100, 5, 100});
  tpl->transform()->SetRotation(Quat::Euler(0, 90, 0));
  tpl->tag = "Player";
  // Template and copy share the tag, so the lookup below also proves that a template is not found
  // as the player.
  World::MarkTemplate(tpl);
  GameObject* spot = GameObject::Create("PlayerSpawnPoint");
  spot->SetActive(false);
  spot->transform()->SetPosition({8, 0, 1});
  spot->AddComponent<PlayerSpawnPoint>()->defaultPlayerTemplate = tpl;
  spot->SetActive(true);
  GameObject* fighter = GameObject::FindWithTag("Player");
  ASSERT_NE(fighter, nullptr);
  EXPECT_NE(fighter, tpl);
  EXPECT_TRUE(fighter->activeInHierarchy());
  // The position comes from the spot, the rotation from the template: the spot was never turned,
  // yet the fighter faces 90 degrees.
  EXPECT_EQ(fighter->transform()->position(), Vector3(8, 0, 1));
  EXPECT_LT(Quat::Angle(fighter->transform()->rotation(), Quat::Euler(0, 90, 0)), 0.01f);
}

TEST_F(LevelPieces, TheSpawnPointCreatesTheChosenFighter) {
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  struct Case {
    const char* stored;    // the fighter remembered from an earlier run ("" none)
    bool chosenInMenu;     // a fighter chosen in this run's menu (Bruno)
    const char* expected;  // PlayerName of the fighter created
    int warnings;
  } cases[] = {{"", false, "Default", 0},       {"PlayerLina", false, "Lina", 0}, {"PlayerLina", true, "Bruno", 0},
               {"../../x", false, "Default", 1}, {"NoSuchOne", false, "Default", 1}, {"EnemyThug", false, "Default", 1}};
  // A fighter chosen in the menu wins over the remembered one. A remembered name that cannot be
  // used falls back to the level's own fighter with one warning, while an empty one does so
  // silently.
  for (const Case& c : cases) {
    LogCapture log;
    Prefs::SetString("SelectedFighter", c.stored);
    std::string error;
    GlobalGameSettings::Player1Template =
        c.chosenInMenu ? Assets::LoadPrefab("prefabs/streetfight/PlayerBruno.json", error) : nullptr;
    GameObject* tpl = GameObject::Create("Default");
    tpl->tag = "Player";
    tpl->AddComponent<HealthSystem>()->PlayerName = "Default";
    World::MarkTemplate(tpl);
    GameObject* spot = GameObject::Create("PlayerSpawnPoint");
    spot->SetActive(false);
    spot->AddComponent<PlayerSpawnPoint>()->defaultPlayerTemplate = tpl;
    spot->SetActive(true);
    GameObject* fighter = nullptr;
    // Templates carry the tag too and pile up over the cases, so they are skipped.
    for (const auto& go : World::objects())
      if (go->CompareTag("Player") && !go->isTemplate() && go->activeInHierarchy()) fighter = go.get();
    ASSERT_NE(fighter, nullptr) << c.stored;
    EXPECT_EQ(fighter->GetComponent<HealthSystem>()->PlayerName, c.expected) << c.stored;
    EXPECT_EQ(log.Count(LogLevel::Warning, "the level's own fighter plays"), c.warnings) << c.stored;
    // Removed so that the next case can find only its own fighter.
    Destroy(fighter);
    Destroy(spot);
    Frames(1);
  }
  // The chosen template and the stored name would otherwise reach later tests.
  GlobalGameSettings::Reset();
  Prefs::DeleteAll();
}

TEST_F(LevelPieces, ADyingEnemyDropsItsItemUpwards) {
  MakeGround();
  MakePlayer({-60, 0, 0});
  EnemyAI* enemy = MakeEnemy({2, 0, 0});
  GameObject* tpl = GameObject::Create("Drop");
  tpl->AddComponent<SphereCollider>()->SetRadius(0.2f);
  tpl->AddComponent<Rigidbody>();
  World::MarkTemplate(tpl);
  auto* spawner = enemy->gameObject()->AddComponent<SpawnItemOnDestroy>();
  spawner->itemToSpawn = tpl;
  Frames(2);
  // Read before the kill and compared before any frame runs, so neither the launch nor gravity has
  // moved the drop from its place 1.5 m above the enemy.
  Vector3 at = enemy->transform()->position();
  enemy->GetComponent<HealthSystem>()->SubstractHealth(1000);
  std::vector<Rigidbody*> bodies;
  World::FindObjectsOfType(bodies);
  Rigidbody* drop = nullptr;
  for (Rigidbody* b : bodies)
    if (b->gameObject()->name.find("Drop") != std::string::npos) drop = b;
  ASSERT_NE(drop, nullptr);
  EXPECT_LT(Vec3::Distance(drop->transform()->position(), at + Vector3(0, 1.5f, 0)), 1e-4f);
  Frames(1);
  EXPECT_GT(drop->velocity().y, 4.0f) << "launched at spawnUpForce";
}

TEST_F(LevelPieces, AnOpenedBoxIgnoresEverythingButThePlayer) {
  MakeGround();
  GameObject* boxObject = GameObject::Create("Box");
  boxObject->transform()->SetPosition({0, 1, 0});
  auto* box = boxObject->AddComponent<BoxCollider>();
  box->SetSize({1, 4, 10});
  box->SetIsTrigger(true);
  // No wave system is linked here; the box must still go when the player enters.
  boxObject->AddComponent<AreaColliderTrigger>();
  Ref<GameObject> boxRef(boxObject);
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  enemy->enableAI = false;
  Frames(3);
  EXPECT_TRUE(boxRef) << "an enemy walking through changes nothing";
  // Same spot as the enemy, so the only difference is who stands in the box.
  MakePlayer({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(boxRef);
}

}  // namespace
}  // namespace street_test
