// The grunt as authored content: its prefab and behaviour graph load, it walks its route in
// order, chases a player it sees, searches when the player slips behind cover, and goes back to
// its route once the player is lost; it punches a player within reach and its body parts take hits.
#include "AILevel.h"

#include <cmath>

#include "character/tDamageReceiver.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "opponents/fsm/tFSMBehaviourController.h"
#include "opponents/tControlAICombat.h"
#include "shell/CustomEnemyManager.h"
#include "opponents/tWaypointArea.h"

using namespace opponents_testing;
using namespace Tarnell::tCharacterController::AI;
using Tarnell::tCharacterController::AI::FSMBehaviour::tFSMBehaviourController;

namespace {

class Grunt : public AITest {
protected:
  void SetUp() override {
    AITest::SetUp();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Assets::Clear();
  }
  void TearDown() override {
    AITest::TearDown();
    Assets::Clear();
  }
  skControlAI* Spawn(const Vector3& at, float yaw = 0) {
    std::string error;
    GameObject* prefab = Assets::LoadPrefab("prefabs/opponents/Grunt.json", error);
    EXPECT_TRUE(prefab) << error;
    if (!prefab) return nullptr;
    GameObject* go = Instantiate(prefab, at, Quat::Euler(0, yaw, 0));
    fsm = go->GetComponent<tFSMBehaviourController>();
    return go->GetComponent<skControlAI>();
  }
  std::string State() const { return std::string(fsm->nameOffCurrentState()); }
  // What the player's target registry does for the grunt it chose: the right to strike, and
  // the distances of the one that closes in.
  static void Choose(skControlAI* ai) {
    ai->GetComponent<CustomEnemyManager>()->CanAttack = true;
    auto* fighter = ai->GetComponent<tControlAICombat>();
    ASSERT_TRUE(fighter);
    fighter->_attackDistance = 1;
    fighter->_minDistanceOfTheTarget = 1;
    fighter->_combatDistance = 2;
    fighter->_strafeCombatMovement = false;
  }
  // Runs until the graph is in `state` (true) or `seconds` pass (false).
  bool RunUntil(const char* state, float seconds) {
    for (int f = 0; f < int(seconds * 60); ++f) {
      if (State() == state) return true;
      Frames(1);
    }
    return State() == state;
  }
  tFSMBehaviourController* fsm = nullptr;
};

TEST_F(Grunt, PatrolsItsRouteChasesWhatItSeesSearchesBehindCoverAndReturnsToItsRoute) {
  LogCapture log;
  Floor(0, 0, 40, 40);
  Wall(0, -6, 8, 0.4f);
  Surface();
  GameObject* route = GameObject::Create("Route");
  const Vector3 points[] = {{-4, 0, 4}, {4, 0, 4}};
  for (int i = 0; i < 2; ++i) {
    GameObject* w = GameObject::Create("Point" + std::to_string(i));
    w->transform()->SetParent(route->transform());
    w->transform()->SetPosition(points[i]);
    w->AddComponent<tWaypoint>()->timeToStay = 1.0f;
  }
  auto* player = Target({0, 0, 30});
  player->gameObject()->layer = 8;  // Player
  skControlAI* ai = Spawn({-3, 0, 0});
  ASSERT_TRUE(ai);
  Choose(ai);
  ai->_waypointArea = route->AddComponent<tWaypointArea>();

  // The route, in order, starting from the nearest point.
  std::vector<std::string> visits;
  for (int f = 0; f < 60 * 20 && visits.size() < 3; ++f) {
    Frames(1);
    if (tWaypoint* w = ai->targetWaypoint(); w && (visits.empty() || visits.back() != w->gameObject()->name))
      visits.push_back(w->gameObject()->name);
  }
  EXPECT_EQ(visits, (std::vector<std::string>{"Point0", "Point1", "Point0"}));
  EXPECT_EQ(State(), "Patrol");

  // A player in front, in sight: chased and closed in on.
  const Vector3 self = ai->transform()->position();
  player->transform()->SetPosition(self + ai->transform()->forward() * 4.5f);
  ASSERT_TRUE(RunUntil("Chase", 1.0f)) << State();
  EXPECT_EQ(ai->currentTarget().transform(), player->transform());
  Seconds(3);
  // Closed in: within the chosen grunt's band (1 to 1.6 m) while it waits to strike, or nearer.
  EXPECT_LT(Vec3::Distance(ai->transform()->position(), player->transform()->position()), 1.7f);

  // Behind the wall: out of sight for a second, it searches where the player was.
  player->transform()->SetPosition({0, 0, -8});
  ai->transform()->SetPosition({0, 0, -2});
  ai->transform()->SetRotation(Quat::Euler(0, 0, 0));
  ASSERT_TRUE(RunUntil("Search", 3.0f)) << State();

  // Gone out of range: lost at once, back to the route.
  player->transform()->SetPosition({0, 0, -30});
  ASSERT_TRUE(RunUntil("Patrol", 1.0f)) << State();
  EXPECT_FALSE(ai->currentTarget().valid());
  Seconds(2);
  EXPECT_TRUE(ai->targetWaypoint());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
}

TEST_F(Grunt, PunchesAPlayerWithinReachAndTakesHitsOnItsBodyParts) {
  LogCapture log;
  Floor(0, 0, 40, 40);
  Surface();
  auto* player = Target({0, 0, 2.5f});
  player->gameObject()->layer = 8;  // Player
  player->_maxHealth = 100;
  skControlAI* ai = Spawn({0, 0, 0});
  ASSERT_TRUE(ai);
  Choose(ai);
  ASSERT_TRUE(RunUntil("Combat", 1.0f)) << State();
  // It walks up, stops within reach and punches: each landed punch takes its fist's 10.
  Seconds(6);
  EXPECT_LT(player->currentHealth(), 100);
  EXPECT_EQ(std::fmod(player->currentHealth(), 10.0f), 0.0f);
  EXPECT_LT(Vec3::Distance(ai->transform()->position(), player->transform()->position()), 1.1f);

  // Its chest passes a hit on to its health.
  auto* chest = ai->transform()->FindDeep("ChestReceiver");
  ASSERT_TRUE(chest);
  float health = ai->currentHealth();
  chest->GetComponent<Tarnell::tCharacterController::tDamageReceiver>()->TakeDamage(Tarnell::tDamage(12));
  EXPECT_EQ(ai->currentHealth(), health - 12);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
}

}  // namespace
