// Enemy decisions and actions: tactics, ranges, attacks, blocking, knock-downs and death.
#include <algorithm>

#include "StreetFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/EnemyWaveSystem.h"
#include "streetfight/TextAsset.h"

using namespace engine;

namespace street_test {
namespace {

// Scenes are built with the StreetTest helpers, run for some frames and then read back from the
// enemies' public state. Tactics depend on the static EnemyManager registry and on the wave's
// MaxAttackers. Where a test attacks or hits by hand, the enemy's own decisions are often held off
// with enableAI or a long attackInterval, so that they don't interfere.
class Enemies : public StreetTest {
protected:
  /// A wave system holding `enemies` as one wave, so tactics use its MaxAttackers.
  EnemyWaveSystem* OneWave(const std::vector<EnemyAI*>& enemies, int maxAttackers) {
    GameObject* go = GameObject::Create("Waves");
    // Built while inactive, so that the component comes alive only on SetActive(true), with the
    // limit and the list already filled in.
    go->SetActive(false);
    auto* waves = go->AddComponent<EnemyWaveSystem>();
    waves->MaxAttackers = maxAttackers;
    waves->EnemyWaves.resize(1);
    for (EnemyAI* e : enemies) waves->EnemyWaves[0].EnemyList.push_back(e->gameObject());
    go->SetActive(true);
    return waves;
  }
  // Keeps the order of the list passed in, so a result can be compared place by place: {E, M, M}
  // is one attacker followed by two holding back.
  static std::vector<ENEMYTACTIC> Tactics(const std::vector<EnemyAI*>& enemies) {
    std::vector<ENEMYTACTIC> out;
    for (EnemyAI* e : enemies) out.push_back(e->enemyTactic);
    return out;
  }
};

constexpr ENEMYTACTIC E = ENEMYTACTIC::ENGAGE;
constexpr ENEMYTACTIC M = ENEMYTACTIC::KEEPMEDIUMDISTANCE;

TEST_F(Enemies, ThreeOfFiveEngageAndTheFourthTakesOverWhenOneDies) {
  MakeGround();
  MakePlayer({-60, 0, 0});  // out of sight: nobody moves
  std::vector<EnemyAI*> enemies;
  for (int i = 0; i < 5; ++i) enemies.push_back(MakeEnemy({float(i) * 2.0f, 0, 0}));
  OneWave(enemies, 3);
  RunFor(0.2f);
  EXPECT_EQ(EnemyManager::enemyList.size(), 5u);
  // Places are given in order: with five enemies and a limit of 3, the last two hold back.
  EXPECT_EQ(Tactics(enemies), (std::vector<ENEMYTACTIC>{E, E, E, M, M}));

  // 100 is far more than an enemy's 20 hit points. No frame runs before the checks, so the
  // registry and the tactics must be updated inside this call.
  enemies[1]->GetComponent<HealthSystem>()->SubstractHealth(100);
  EXPECT_EQ(EnemyManager::enemyList.size(), 4u) << "death leaves the registry";
  EXPECT_EQ(std::count_if(EnemyManager::enemyList.begin(), EnemyManager::enemyList.end(),
                          [&](const Ref<EnemyAI>& e) { return e.get() == enemies[1]; }),
            0);
  // Enemies 0, 2 and 3 are now the first three, so 3 moves up and 4 stays back.
  EXPECT_EQ(enemies[3]->enemyTactic, E);
  EXPECT_EQ(enemies[4]->enemyTactic, M);
}

TEST_F(Enemies, TheDepthSpreadIsSymmetricAroundThePlayersLine) {
  MakeGround();
  MakePlayer({-60, 0, 0});
  std::vector<EnemyAI*> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(MakeEnemy({float(i) * 2.0f, 0, 0}));
  OneWave(enemies, 3);
  RunFor(0.2f);
  // 2 x diameter 0.6 apart; the far side is cut to attackRangeDistance - 0.1 only above 1.4.
  EXPECT_NEAR(enemies[0]->ZSpread, -1.2f, 1e-4f);
  // Enemy i of n gets (i - (n - 1) / 2) x 1.2, so with three the middle one stands on the player's
  // own line.
  EXPECT_NEAR(enemies[1]->ZSpread, 0.0f, 1e-4f);
  EXPECT_NEAR(enemies[2]->ZSpread, 1.2f, 1e-4f);
}

TEST_F(Enemies, AWideWaveIsSpreadWithinReachOnBothSides) {
  MakeGround();
  MakePlayer({-60, 0, 0});
  std::vector<EnemyAI*> enemies;
  for (int i = 0; i < 5; ++i) enemies.push_back(MakeEnemy({float(i) * 2.0f, 0, 0}));
  OneWave(enemies, 3);
  RunFor(0.2f);
  // 1.2 m apart: -2.4, -1.2, 0, 1.2, 2.4; both ends cut to attackRangeDistance - 0.1.
  const float expected[] = {-1.3f, -1.2f, 0.0f, 1.2f, 1.3f};
  // With a reach of 1.4 the cap is 1.3: 2.4 is cut on both sides, while 1.2 passes unchanged.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(enemies[size_t(i)]->ZSpread, expected[i], 1e-4f) << i;
}

TEST_F(Enemies, AHitHoldingBackEnemyEngagesAndSendsEveryOtherBack) {
  MakeGround();
  MakePlayer({-60, 0, 0});
  std::vector<EnemyAI*> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(MakeEnemy({float(i) * 2.0f, 0, 0}));
  OneWave(enemies, 1);
  RunFor(0.2f);
  ASSERT_EQ(Tactics(enemies), (std::vector<ENEMYTACTIC>{E, M, M}));

  // Hit changes the tactics at once, with no frame between. The limit of one attacker still holds,
  // which is why the first enemy has to give up its place.
  enemies[2]->Hit(PlayerHit(1));
  EXPECT_EQ(enemies[2]->enemyState, UNITSTATE::HIT);
  EXPECT_EQ(Tactics(enemies), (std::vector<ENEMYTACTIC>{M, M, E})) << "the previous attacker holds back too";
  EXPECT_FLOAT_EQ(enemies[2]->lastAttackTime, Time::time) << "a hit postpones the next attack";
}

TEST_F(Enemies, RangeClassification) {
  MakeGround();
  MakePlayer({-20, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  // Keeps the enemy from walking while the player is moved around it.
  enemy->enableAI = false;
  Frames(1);
  Vector3 at = enemy->transform()->position();
  // Attack range needs both axes: 1.0 across with 1.5 deep is only close. Depth counts further out
  // too: 3.5 and 3.0 are 4.61 apart in a straight line and far, although 3.5 alone would be mid
  // range. The side does not matter, as -2.0 shows.
  struct Case {
    float dx, dz;
    RANGE expected;
  } cases[] = {
      {1.0f, 0.5f, RANGE::ATTACKRANGE},  {1.4f, 0.99f, RANGE::ATTACKRANGE}, {1.0f, 1.5f, RANGE::CLOSERANGE},
      {2.5f, 0.0f, RANGE::CLOSERANGE},   {3.0f, 0.0f, RANGE::MIDRANGE},     {4.4f, 0.0f, RANGE::MIDRANGE},
      {4.6f, 0.0f, RANGE::FARRANGE},     {3.5f, 3.0f, RANGE::FARRANGE},     {-2.0f, 0.0f, RANGE::CLOSERANGE},
  };
  for (const Case& c : cases) {
    // The range is measured on demand, so no frame has to run after the move.
    player->transform()->SetPosition(at + Vector3(c.dx, 0, c.dz));
    EXPECT_EQ(enemy->GetRangeToTarget(), c.expected) << "dx " << c.dx << " dz " << c.dz;
  }
  enemy->target = nullptr;
  // FARRANGE is also the answer for a null target, so it does not prove that a target exists.
  EXPECT_EQ(enemy->GetRangeToTarget(), RANGE::FARRANGE) << "without a target";
}

TEST_F(Enemies, AnEngagingEnemyAtTheSideWalksOntoThePlayersDepthLineAndAttacks) {
  // Its spread offset: none, or the largest a wave gives (which is beyond the attack box).
  for (float spread : {0.0f, 1.3f}) {
    MakeGround();
    MakePlayer({-1.0f, 0, 1.5f});
    EnemyAI* enemy = MakeEnemy({0, 0, 0});
    enemy->AttackList = {Attack("Punch1", 1)};
    Frames(2);
    ASSERT_EQ(enemy->range, RANGE::CLOSERANGE);
    // Holding a spread of 1.3 would keep the enemy further from the player's line than the attack
    // range allows in depth, about 1.0, so it has to give the offset up to attack.
    enemy->ZSpread = spread;
    bool attacked = false;
    // Stops on the first attack, so the depth checked below is the one it attacked from; 150
    // frames without one fail the test.
    for (int i = 0; i < 150 && !attacked; ++i) {
      Frames(1);
      attacked = enemy->enemyState == UNITSTATE::ATTACK;
    }
    EXPECT_TRUE(attacked) << "spread " << spread;
    EXPECT_LT(std::fabs(enemy->transform()->position().z - 1.5f), 1.0f) << "spread " << spread;
    // Empties the scene for the next spread: the destroyed objects need a frame to go, and the
    // static registry is cleared by hand.
    for (const auto& go : World::objects()) Destroy(go.get());
    Frames(1);
    EnemyManager::Clear();
  }
}

TEST_F(Enemies, AttacksFollowTheListInOrderAndHitWithTheirOwnRecord) {
  MakeGround();
  MakePlayer({-1.0f, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  enemy->attackInterval = 100;  // only the test attacks
  enemy->canHitEnemies = true;  // its own capsule is in the box: it must not hit itself
  enemy->AttackList = {Attack("Punch1", 2, 0.5f), Attack("Kick1", 5, 0.7f)};
  Frames(2);
  auto* target = player->GetComponent<TestTarget>();
  auto* ownHealth = enemy->GetComponent<HealthSystem>();

  // Two records but three steps: the third must be Punch1 again, because the counter returns to
  // the start after the last record.
  struct Step {
    const char* trigger;
    int damage;
    float duration;
  } steps[] = {{"Punch1", 2, 0.5f}, {"Kick1", 5, 0.7f}, {"Punch1", 2, 0.5f}};
  for (const Step& s : steps) {
    enemy->ATTACK();
    EXPECT_EQ(enemy->enemyState, UNITSTATE::ATTACK);
    EXPECT_TRUE(Fired(enemy, s.trigger)) << s.trigger;
    // The player is at x -1 and the enemy at 0, so smaller x counts as Right here.
    EXPECT_EQ(enemy->currentDirection, DIRECTION::Right);
    // Called by hand once per attack, hence exactly three hits at the end.
    enemy->CheckForHit();
    ASSERT_FALSE(target->hits.empty());
    EXPECT_EQ(target->hits.back().damage, s.damage);
    EXPECT_EQ(target->hits.back().inflictor.get(), enemy->gameObject());
    // For a record of 0.5 s the state is read at 0.45 s and again at 0.55 s, just either side of
    // its end.
    RunFor(s.duration - 0.05f);
    EXPECT_EQ(enemy->enemyState, UNITSTATE::ATTACK) << "ready only after the record's duration";
    RunFor(0.1f);
    EXPECT_EQ(enemy->enemyState, UNITSTATE::IDLE);
  }
  EXPECT_EQ(target->hits.size(), 3u) << "one hit per check";
  EXPECT_EQ(ownHealth->CurrentHp, ownHealth->MaxHp);

  enemy->AttackCounter = 7;  // past the end: starts over
  enemy->ATTACK();
  EXPECT_TRUE(Fired(enemy, "Punch1"));
}

TEST_F(Enemies, AnEnemyWithoutAttacksNeverAttacks) {
  MakeGround();
  MakePlayer({-1.0f, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  // With no wait between attacks and the player in range, the empty list is what has to stop the
  // attack.
  enemy->attackInterval = 0;
  Frames(60);
  EXPECT_EQ(enemy->range, RANGE::ATTACKRANGE);
  EXPECT_NE(enemy->enemyState, UNITSTATE::ATTACK);
  EXPECT_FLOAT_EQ(enemy->lastAttackTime, 0.0f);
  // Even a direct call must leave the state alone when there is no record to read.
  enemy->ATTACK();
  EXPECT_EQ(enemy->enemyState, UNITSTATE::IDLE);
}

TEST_F(Enemies, AJumpingPlayerIsOnlyAttackedWhenAllowed) {
  MakeGround();
  MakePlayer({-1.0f, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  enemy->enableAI = false;
  enemy->AttackList = {Attack("Punch1", 1)};
  Frames(1);
  // The state is set directly instead of through a jump, so the player stays in reach and only the
  // permission flag differs between the two calls.
  player->GetComponent<UnitState>()->SetState(UNITSTATE::JUMPING);
  enemy->ATTACK();
  EXPECT_EQ(enemy->enemyState, UNITSTATE::IDLE);
  enemy->AttackPlayerAirborne = true;
  enemy->ATTACK();
  EXPECT_EQ(enemy->enemyState, UNITSTATE::ATTACK);
}

TEST_F(Enemies, BlockingFollowsTheDefendChance) {
  MakeGround();
  MakePlayer({-1.0f, 0, 0});
  EnemyAI* idle = MakeEnemy({0, 0, 0});
  EnemyAI* attacker = MakeEnemy({0, 0, 3});
  attacker->canDefendDuringAttack = true;
  for (EnemyAI* e : {idle, attacker}) {
    e->enableAI = false;
    e->defendChance = 30;
    // The idle enemy takes 800 hits in this test and has to stay alive to go on reacting.
    e->GetComponent<HealthSystem>()->invulnerable = true;
  }
  Frames(1);
  // A fixed seed repeats the same rolls on each run, so the bounds below do not fail now and then
  // by chance.
  Random::InitState(77);
  auto blocks = [this](EnemyAI* e, UNITSTATE state, bool blockable, int n) {
    int blocked = 0;
    for (int i = 0; i < n; ++i) {
      // Hit leaves the enemy in another state, so the state under test is restored before each
      // roll.
      e->enemyState = state;
      e->Hit(PlayerHit(1, blockable));
      blocked += e->enemyState == UNITSTATE::DEFEND;
    }
    return blocked;
  };
  // A chance of 30 percent over 300 hits gives about 90 blocks; 60 and 120 are wide bounds around
  // that.
  int idleBlocks = blocks(idle, UNITSTATE::IDLE, true, 300);
  EXPECT_GT(idleBlocks, 60);
  EXPECT_LT(idleBlocks, 120);
  int walkBlocks = blocks(idle, UNITSTATE::WALK, true, 300);
  EXPECT_GT(walkBlocks, 60);
  EXPECT_LT(walkBlocks, 120);
  EXPECT_EQ(blocks(idle, UNITSTATE::IDLE, false, 100), 0) << "a DefenceOverride hit is never blocked";
  EXPECT_EQ(blocks(idle, UNITSTATE::ATTACK, true, 100), 0) << "no block while attacking";
  EXPECT_GT(blocks(attacker, UNITSTATE::ATTACK, true, 100), 10) << "unless canDefendDuringAttack";
  EXPECT_TRUE(Fired(idle, "Defend"));
}

TEST_F(Enemies, AKnockedDownEnemyTakesOnlyGroundAttacksOnceItLies) {
  MakeGround();
  MakePlayer({-1.0f, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  enemy->attackInterval = 100;
  auto* hp = enemy->GetComponent<HealthSystem>();
  Frames(2);

  DamageObject knock = PlayerHit(2);
  knock.knockDown = true;
  enemy->Hit(knock);
  EXPECT_EQ(hp->CurrentHp, 18);
  EXPECT_EQ(enemy->enemyState, UNITSTATE::KNOCKDOWN);

  DamageObject ground = PlayerHit(3);
  ground.isGroundAttack = true;
  int frames = 0;
  // A ground attack is tried on each frame of the flight, and the 18 hit points checked afterwards
  // show that none got through. The cap of 200 frames ends the loop if the enemy never lands, and
  // the ASSERT then reports it.
  while (enemy->enemyState != UNITSTATE::KNOCKDOWNGROUNDED && frames++ < 200) {
    enemy->Hit(ground);  // in the air nothing reaches it
    Frames(1);
  }
  ASSERT_EQ(enemy->enemyState, UNITSTATE::KNOCKDOWNGROUNDED);
  EXPECT_EQ(hp->CurrentHp, 18);
  // The player stands at x -1 and the enemy started at 0, so away means larger x.
  EXPECT_GT(enemy->transform()->position().x, 0.3f) << "launched away from the player";
  EXPECT_TRUE(Fired(enemy, "KnockDown_Up"));
  EXPECT_TRUE(Fired(enemy, "KnockDown_Down"));
  EXPECT_TRUE(Fired(enemy, "KnockDown_End"));

  // The normal blow comes first, while the enemy still lies there: the ground attack takes it from
  // 18 to 15 and into GROUNDHIT, where the next one is refused.
  enemy->Hit(PlayerHit(3));
  EXPECT_EQ(hp->CurrentHp, 18) << "a lying enemy ignores normal hits";
  enemy->Hit(ground);
  EXPECT_EQ(hp->CurrentHp, 15);
  EXPECT_EQ(enemy->enemyState, UNITSTATE::GROUNDHIT);
  EXPECT_TRUE(Fired(enemy, "GroundHit"));
  enemy->Hit(ground);
  EXPECT_EQ(hp->CurrentHp, 15) << "not hittable during the ground hit";

  RunFor(1.0f + 1.1f + 0.1f);
  EXPECT_TRUE(Fired(enemy, "StandUp"));
  // The player is near, so the enemy may already be walking again by now; both states show that it
  // got up.
  EXPECT_TRUE(enemy->enemyState == UNITSTATE::IDLE || enemy->enemyState == UNITSTATE::WALK)
      << "up again and deciding";
}

TEST_F(Enemies, TheLastGroundHitPlaysTheGroundHitInsteadOfTheDeath) {
  MakeGround();
  MakePlayer({-1.0f, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  Frames(2);
  // Health and state are set by hand to skip the flight: 1 hit point against 3 damage makes this
  // blow the last.
  enemy->GetComponent<HealthSystem>()->CurrentHp = 1;
  enemy->enemyState = UNITSTATE::KNOCKDOWNGROUNDED;
  DamageObject ground = PlayerHit(3);
  ground.isGroundAttack = true;
  enemy->Hit(ground);
  EXPECT_TRUE(enemy->isDead);
  EXPECT_TRUE(Fired(enemy, "GroundHit"));
  EXPECT_FALSE(Fired(enemy, "Death"));
}

TEST_F(Enemies, DeathLeavesTheRegistryAndIsAnnouncedOnce) {
  MakeGround();
  MakePlayer({-60, 0, 0});
  EnemyAI* a = MakeEnemy({0, 0, 0});
  EnemyAI* b = MakeEnemy({3, 0, 0});
  Frames(2);
  std::vector<GameObject*> announced;
  EnemyActions::OnUnitDestroy.AddListener([&](GameObject* u) { announced.push_back(u); });

  // The whole death is handled inside this call: the checks up to the next blow run without a
  // frame between.
  a->GetComponent<HealthSystem>()->SubstractHealth(100);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], a->gameObject());
  ASSERT_EQ(EnemyManager::enemyList.size(), 1u);
  EXPECT_EQ(EnemyManager::enemyList[0].get(), b);
  EXPECT_TRUE(a->isDead);
  EXPECT_FALSE(a->enableAI);
  EXPECT_EQ(a->enemyState, UNITSTATE::DEATH);
  EXPECT_EQ(a->gameObject()->layer, 0) << "attack boxes no longer find it";
  EXPECT_TRUE(a->GetComponentInChildren<Animator>()->GetBool("isDead"));
  EXPECT_TRUE(Fired(a, "Death"));
  a->GetComponent<HealthSystem>()->SubstractHealth(5);  // a blow to the body at 0 hit points
  EXPECT_EQ(announced.size(), 1u) << "a unit dies once";
  // Death was already read as fired above and no frame has run since, so false here means the
  // second blow did not set the trigger again.
  EXPECT_FALSE(Fired(a, "Death"));

  // b is still alive, so this shows that survivors are switched off as well as taken out of the
  // registry.
  EnemyManager::PlayerHasDied();
  EXPECT_FALSE(b->enableAI);
  EXPECT_TRUE(EnemyManager::enemyList.empty());
}

TEST_F(Enemies, RandomNames) {
  MakePlayer({-60, 0, 0});
  EnemyAI* enemy = MakeEnemy({0, 0, 0});
  Frames(1);
  // Carriage returns and blank lines are dropped before the pick. Razor is the only name left in
  // its text, so the random choice has one possible result.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"", ""}, {"\n\r\n", ""}, {"\r\n\nRazor\r\n\n", "Razor"}, {"Vex", "Vex"}};
  for (const Case& c : cases) {
    enemy->enemyNamesList = std::make_shared<TextAsset>();
    enemy->enemyNamesList->text = c.text;
    EXPECT_EQ(enemy->GetRandomName(), c.expected) << "text '" << c.text << "'";
  }
  enemy->enemyNamesList = nullptr;
  // Has to exist before the call, or the message about the missing list would not be captured.
  LogCapture log;
  EXPECT_EQ(enemy->GetRandomName(), "");
  EXPECT_TRUE(log.Contains("no list of names was found, please create 'EnemyNames.txt'"));
}


// A box of `size` centred at `centre`, on `layer`: a wall, a crate.
GameObject* Box(Vector3 centre, Vector3 size, int layer) {
  GameObject* go = GameObject::Create("Box");
  go->layer = layer;
  go->transform()->SetPosition(centre);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

TEST_F(Enemies, AKnockedDownEnemyThatComesDownOnACrateLandsThere) {
  // A crate is no ground to an enemy: waiting for the ground left it in the air, unhittable.
  MakeGround();
  // Spans x -6.5 to -2.5 with its top at y 0.8. The player at 0 sends the enemy from -1.2 towards
  // smaller x, so it comes down over the crate.
  Box({-4.5f, 0.4f, 0.0f}, {4.0f, 0.8f, 3.0f}, kDestroyableLayer);
  MakePlayer({0.0f, 0, 0});
  EnemyAI* enemy = MakeEnemy({-1.2f, 0, 0});
  enemy->attackInterval = 100;
  Frames(2);
  DamageObject knock = PlayerHit(2);
  knock.knockDown = true;
  enemy->Hit(knock);
  RunFor(4.0f);
  EXPECT_TRUE(Fired(enemy, "KnockDown_End"));
  EXPECT_NE(enemy->enemyState, UNITSTATE::KNOCKDOWN);
  EXPECT_GT(enemy->transform()->position().y, 0.7f) << "lying on the crate";
}

TEST_F(Enemies, AnEnemyWhoseDepthLiesBeyondTheBackWallWalksAlongIt) {
  MakeGround();
  Box({0.0f, 2.0f, -3.0f}, {200.0f, 5.0f, 1.0f}, kGroundLayer);  // the back wall, face at z -2.5
  MakePlayer({-4.0f, 0, -1.9f});
  // With a radius of 0.3 its back is at z -2.49, only 0.01 from the wall's face.
  EnemyAI* enemy = MakeEnemy({0.0f, 0, -2.19f});
  enemy->attackInterval = 100;
  enemy->enemyTactic = ENEMYTACTIC::ENGAGE;
  Frames(2);
  // The player's -1.9 less 1.0 asks for a depth of -2.9, behind the face at -2.5. That depth can't
  // be reached, so the walk along x must not wait for it.
  enemy->ZSpread = 1.0f;  // keeps further back than the player: inside the wall
  RunFor(3.0f);
  EXPECT_LT(enemy->transform()->position().x, -2.0f) << "came along the wall to the player";
}

}  // namespace
}  // namespace street_test
