/*
 * Drives the player's combat with key presses and enemy hits, and checks the resulting state,
 * combo position, health and knock-down count. Press and Hit act at once, while Step lets time
 * pass, so the expectations depend on how much time lies between two inputs: inside or outside the
 * combo window, the short span in which a repeated hit is ignored, or the longer one in which hits
 * add up to a knock-down. CheckForHit is called by hand where a punch has to land or miss at a
 * known moment. A second fixture repeats the landing on top of a crate.
 */
#include "PlayerFixture.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/EnemyManager.h"

#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

namespace {

class Combat : public PlayerStage {
protected:
  void SetUp() override {
    PlayerStage::SetUp();
    // Three punches, so the chain runs through indices 0, 1 and 2 before it starts over. FaceRight
    // below means facing world -X: enemies at negative x are in front.
    combat->PunchCombo = {Attack("Punch1"), Attack("Punch2"), Attack("Punch3")};
    combat->KickCombo = {Attack("Kick1"), Attack("Kick2")};
    combat->RunningPunch = Attack("RunningPunch");
    combat->GroundPunchData = Attack("GroundPunch");
    combat->JumpKickData = Attack("JumpKick");
    FaceRight();
  }
  // An enemy hit as if it came from `from` (world X).
  DamageObject EnemyHit(float from, int damage = 1) {
    if (!attacker) {
      attacker = GameObject::Create("Attacker");
    }
    attacker->transform()->SetPosition({from, 0, 0});
    DamageObject d(damage, attacker);
    return d;
  }
  // Made on the first EnemyHit and moved for later ones. gtest builds a new fixture object for
  // each test, so it starts as null again.
  GameObject* attacker = nullptr;
};

// Each round takes 0.42 s for the punch to end and 0.3 s more, which is still inside the combo
// window. CheckForHit lands every punch, since with comboContinueOnHit a miss would send the next
// press back to entry 0.
TEST_F(Combat, PunchChainWithinTheWindowAndRestartAfterTheLastEntry) {
  StageEnemy* enemy = AddEnemy(-0.8f);
  int expected[] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) {
    Press("Punch");
    EXPECT_EQ(St(), UNITSTATE::PUNCH) << "press " << i;
    EXPECT_EQ(combat->attackNum, expected[i]) << "press " << i;
    EXPECT_EQ(combat->lastAttack.animTrigger, combat->PunchCombo[size_t(expected[i])].animTrigger);
    EXPECT_EQ(combat->lastAttack.inflictor.get(), player);
    combat->CheckForHit();
    EXPECT_TRUE(combat->targetHit);
    Step(0.42f);
    EXPECT_EQ(St(), UNITSTATE::IDLE);
    Step(0.3f);
  }
  EXPECT_EQ(enemy->hits, 4);
}

TEST_F(Combat, AMissClosesTheWindowOnlyWithComboContinueOnHit) {
  for (bool continueOnHit : {true, false}) {
    combat->comboContinueOnHit = continueOnHit;
    // -1 stands for no punch thrown yet, so the next press plays entry 0 whatever the round before
    // left behind.
    combat->attackNum = -1;
    Step(1.0f);  // out of any earlier window
    Press("Punch");
    ASSERT_EQ(combat->attackNum, 0);
    combat->CheckForHit();  // nothing there
    EXPECT_FALSE(combat->targetHit);
    Step(0.42f);
    Step(0.3f);
    Press("Punch");
    EXPECT_EQ(combat->attackNum, continueOnHit ? 0 : 1) << "comboContinueOnHit " << continueOnHit;
    Step(0.5f);
  }
}

TEST_F(Combat, APressDuringAPunchIsBufferedOnceAndAKickDoesNothing) {
  AddEnemy(-0.8f);
  Press("Punch");
  combat->CheckForHit();
  Step(0.1f);
  Press("Punch");
  EXPECT_TRUE(combat->continuePunchCombo);
  Press("Punch");
  Press("Kick");
  EXPECT_TRUE(combat->continuePunchCombo);
  EXPECT_FALSE(combat->continueKickCombo);
  EXPECT_EQ(combat->attackNum, 0);
  EXPECT_EQ(combat->lastAttackInput, "Punch");
  float startOfFirst = combat->lastAttackTime;
  // 0.1 + 0.32 = 0.42 s after the first press, so entry 1 has begun by itself from the buffered
  // press. The flag is used up by then; two presses do not queue two punches.
  Step(0.32f);  // entry 0 ends 0.4 s after it started
  EXPECT_EQ(combat->attackNum, 1);
  EXPECT_EQ(St(), UNITSTATE::PUNCH);
  EXPECT_NEAR(combat->lastAttackTime - startOfFirst, 0.4f, 0.021f) << "entry 1 starts when entry 0 is ready";
  EXPECT_FALSE(combat->continuePunchCombo);
}

TEST_F(Combat, RunningPunchClearsRunAndCannotBeHit) {
  Direction(1);
  Press("Run");
  Step(0.04f);
  ASSERT_EQ(St(), UNITSTATE::RUN);
  Press("Punch");
  EXPECT_EQ(St(), UNITSTATE::ATTACK);
  EXPECT_EQ(combat->lastAttack.animTrigger, "RunningPunch");
  EXPECT_FALSE(anim->GetBool("Run"));
  int hp = health->CurrentHp;
  combat->Hit(EnemyHit(-1.0f, 5));
  EXPECT_EQ(health->CurrentHp, hp);
  EXPECT_EQ(St(), UNITSTATE::ATTACK);
}

TEST_F(Combat, GroundPunchOnlyWhenTheNearestFacedLiveEnemyIsDown) {
  // Registered enemies (EnemyAI, its decisions off); a beaten one has left the registry.
  // Each registers at its first frame; an idle AI readies itself every frame, so the states
  // are set once all are registered.
  struct Made {
    EnemyAI* ai;
    UNITSTATE state;
    bool beaten;
  };
  std::vector<Made> made;
  auto enemy = [&made](float x, UNITSTATE s, bool beaten) {
    auto* go = GameObject::Create("Enemy");
    go->tag = "Enemy";
    go->transform()->SetPosition({x, 0, 0});
    auto* ai = go->AddComponent<EnemyAI>();
    ai->randomizeValues = false;
    made.push_back({ai, s, beaten});
    return go;
  };
  // Negative x is in front. The rows place the reach between 1.2 and 1.6: a downed enemy at -1.2
  // is still ground-punched, one at -1.6 is not. As 0 means no enemy, none can be put at x 0.
  struct Case {
    const char* name;
    float downedX, standingX, corpseX;  // 0: no such enemy
    UNITSTATE expected;
  } cases[] = {
      {"downed in front", -1.0f, 0, 0, UNITSTATE::GROUNDPUNCH},
      {"standing enemy nearer", -1.2f, -0.6f, 0, UNITSTATE::PUNCH},
      {"downed enemy nearer", -0.6f, -1.2f, 0, UNITSTATE::GROUNDPUNCH},
      {"downed behind", 1.0f, 0, 0, UNITSTATE::PUNCH},
      {"downed out of reach", -1.6f, 0, 0, UNITSTATE::PUNCH},
      {"a beaten enemy's body nearer", -1.2f, 0, -0.5f, UNITSTATE::GROUNDPUNCH},
  };
  for (auto& c : cases) {
    std::vector<GameObject*> enemies;
    if (c.downedX != 0) enemies.push_back(enemy(c.downedX, UNITSTATE::KNOCKDOWNGROUNDED, false));
    if (c.standingX != 0) enemies.push_back(enemy(c.standingX, UNITSTATE::IDLE, false));
    if (c.corpseX != 0) enemies.push_back(enemy(c.corpseX, UNITSTATE::DEATH, true));
    Step(0.02f);
    for (const Made& m : made) {
      m.ai->enemyState = m.state;
      // Taken out after the Step above, in which the enemy registers itself; any earlier and it
      // would still be in the list.
      if (m.beaten) EnemyManager::RemoveEnemyFromList(m.ai);
    }
    made.clear();
    Press("Punch");
    EXPECT_EQ(St(), c.expected) << c.name;
    for (auto* e : enemies) Destroy(e);
    Step(1.0f);
  }
}

TEST_F(Combat, QuickHitsCountOnceAndTheThirdQuickHitKnocksDown) {
  Step(0.3f);
  int hp = health->CurrentHp;
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(St(), UNITSTATE::HIT);
  Step(0.1f);
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(health->CurrentHp, hp - 1) << "a hit within 0.2 s of the last is ignored";
  EXPECT_EQ(combat->hitKnockDownCount, 1);
  // The hits that count fall at 0, 1.0 and 2.0 s, so both gaps are under 2 s and the count goes 1,
  // 2, 3. The third knocks down and sets it back to 0; the ignored hit at 0.1 s adds nothing.
  Step(0.9f);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(St(), UNITSTATE::HIT);
  Step(1.0f);
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(St(), UNITSTATE::KNOCKDOWN) << "third hit with gaps under 2 s";
  EXPECT_EQ(combat->hitKnockDownCount, 0);
  // The whole sequence: launched away from the attacker (at smaller X), down, slide, stand up.
  Step(0.1f);
  EXPECT_GT(body->velocity().x, 0.0f);
  EXPECT_EQ(combat->currentDirection, DIRECTION::Right);
  // At most 300 steps of 0.02 s, 6 s, so a knock-down that never ends fails the test instead of
  // hanging it.
  int frames = 0;
  while (St() != UNITSTATE::STANDUP && frames++ < 300) Step(0.02f);
  EXPECT_EQ(St(), UNITSTATE::STANDUP);
  Step(0.82f);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
}

// The pulses the player feels go through the platform's vibration call, and only while the
// vibration option is on.
TEST_F(Combat, AHitTakenAndAKnockDownPulseTheVibrationWhenItIsOn) {
  struct Felt {
    float strength, seconds;
  };
  std::vector<Felt> felt;
  Haptics::SetDevice([&](float strength, float seconds) { felt.push_back({strength, seconds}); });
  Prefs::DeleteAll();
  // An ASSERT in here leaves the lambda alone, not the test, so the sizes are asserted outside as
  // well.
  auto expectFelt = [&](HapticPulse pulse, size_t at) {
    ASSERT_GT(felt.size(), at);
    EXPECT_FLOAT_EQ(felt[at].strength, Haptics::ShapeOf(pulse).strength);
    EXPECT_FLOAT_EQ(felt[at].seconds, Haptics::ShapeOf(pulse).seconds);
  };
  Step(0.3f);
  combat->Hit(EnemyHit(-1.0f));
  ASSERT_EQ(felt.size(), 1u);
  expectFelt(HapticPulse::HitTaken, 0);
  Step(1.0f);
  combat->Hit(EnemyHit(-1.0f));
  Step(1.0f);
  combat->Hit(EnemyHit(-1.0f));  // the third: knocked down
  ASSERT_EQ(St(), UNITSTATE::KNOCKDOWN);
  // One pulse for each of the first two hits and two for the third, which makes the knock-down
  // index 3.
  ASSERT_EQ(felt.size(), 4u) << "the hit, then the knock-down";
  expectFelt(HapticPulse::KnockDown, 3);
  EXPECT_GT(Haptics::ShapeOf(HapticPulse::KnockDown).strength, Haptics::ShapeOf(HapticPulse::HitTaken).strength);

  PlayerOptions o = GameOptions::Get();
  o.vibration = false;
  GameOptions::Set(o);
  int frames = 0;
  while (St() != UNITSTATE::IDLE && frames++ < 400) Step(0.02f);
  Step(1.0f);
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(St(), UNITSTATE::HIT);
  EXPECT_EQ(felt.size(), 4u) << "vibration off: nothing";
  // The callback holds a reference to felt, which ends with this test.
  Haptics::SetDevice(nullptr);
  Prefs::DeleteAll();
}

TEST_F(Combat, SlowHitsNeverKnockDown) {
  for (int i = 0; i < 3; ++i) {
    // Longer than the 2 s in which hits add up, so the count starts at 1 again each time.
    Step(2.5f);
    combat->Hit(EnemyHit(-1.0f));
    EXPECT_EQ(St(), UNITSTATE::HIT) << "hit " << i;
    EXPECT_EQ(combat->hitKnockDownCount, 1);
  }
}

TEST_F(Combat, BlockingFrontBackAndDefenceOverride) {
  struct Case {
    const char* name;
    float attackerX;  // the player faces world -X
    bool fromBehindBlocks;
    bool defenceOverride;
    bool blocked;
  } cases[] = {
      {"front", -1.0f, false, false, true},
      {"behind", 1.0f, false, false, false},
      {"behind, blockAttacksFromBehind", 1.0f, true, false, true},
      {"front, DefenceOverride", -1.0f, false, true, false},
  };
  for (auto& c : cases) {
    health->CurrentHp = health->MaxHp;
    combat->blockAttacksFromBehind = c.fromBehindBlocks;
    InputManager::defendKeyDown = true;
    Step(0.3f);
    ASSERT_EQ(St(), UNITSTATE::DEFEND) << c.name;
    EXPECT_TRUE(anim->GetBool("Defend"));
    // A blocked hit must leave LastHitTime alone: it does not count as a hit taken.
    float lastHit = combat->LastHitTime;
    DamageObject d = EnemyHit(c.attackerX, 3);
    d.DefenceOverride = c.defenceOverride;
    combat->Hit(d);
    EXPECT_EQ(health->CurrentHp, c.blocked ? health->MaxHp : health->MaxHp - 3) << c.name;
    EXPECT_EQ(St(), c.blocked ? UNITSTATE::DEFEND : UNITSTATE::HIT) << c.name;
    EXPECT_EQ(combat->LastHitTime == lastHit, c.blocked) << c.name;
    InputManager::defendKeyDown = false;
    // Back to idle, and past the 2 s in which hits add up, so the rows cannot build up to a
    // knock-down between them.
    Step(2.5f);
    EXPECT_EQ(St(), UNITSTATE::IDLE) << c.name;
  }
}

TEST_F(Combat, AHitInTheAirKnocksDown) {
  Press("Jump");
  Step(0.1f);
  ASSERT_EQ(St(), UNITSTATE::JUMPING);
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(St(), UNITSTATE::KNOCKDOWN);
}

TEST_F(Combat, JumpKickHitsEachEnemyOnceAndEndsOnLanding) {
  StageEnemy* enemy = AddEnemy(-0.8f);
  Press("Jump");
  Step(0.1f);
  Press("Punch");
  EXPECT_EQ(St(), UNITSTATE::JUMPKICK);
  EXPECT_EQ(combat->lastAttackInput, "Kick");
  EXPECT_TRUE(anim->GetBool("JumpKickActive"));
  int frames = 0;
  while (St() == UNITSTATE::JUMPKICK && frames++ < 200) Step(0.02f);
  EXPECT_EQ(St(), UNITSTATE::LAND);
  // The kick looks for enemies by itself while it lasts, without CheckForHit being called here,
  // yet the same enemy is struck once.
  EXPECT_EQ(enemy->hits, 1);
  EXPECT_FALSE(anim->GetBool("JumpKickActive"));
}

TEST_F(Combat, DeathStopsEverythingOnce) {
  Press("Punch");
  health->SubstractHealth(100);
  EXPECT_TRUE(combat->isDead);
  EXPECT_TRUE(anim->GetBool("Death"));
  Step(0.5f);
  EXPECT_EQ(St(), UNITSTATE::PUNCH) << "the pending Ready was cancelled; the state is left as it was";
  Press("Punch");
  combat->Hit(EnemyHit(-1.0f));
  EXPECT_EQ(St(), UNITSTATE::PUNCH);
  Step(2.5f);  // the restart routine ends without a menu manager
}

}  // namespace
// Stands at global scope, between the two unnamed namespaces. ItemsTest.cpp uses StageEnemy too
// and has no registration of its own.
REGISTER_COMPONENT(StageEnemy)

namespace {

// A wide crate under the player: no ground to the street tests, so nothing there said "landed".
class OnACrate : public Combat {
protected:
  void SetUp() override {
    Combat::SetUp();
    auto* crate = engine::GameObject::Create("Crate");
    crate->layer = kDestroyable;
    crate->transform()->SetPosition({0, 0.4f, 0});
    // Centred at 0.4 and 0.8 high, so the top is at 0.8 and the player starts just above it at
    // 0.85. It reaches 8 to either side, room for the slide after a knock-down.
    crate->AddComponent<engine::BoxCollider>()->SetSize({16, 0.8f, 4});
    player->transform()->SetPosition({0, 0.85f, 0});
    // Hands the moved transforms to the physics before the player settles, so that the crate is
    // found where it now stands.
    engine::Physics::SyncTransforms();
    Settle();
  }
  // Steps until the state is none of `states` (at most `seconds`).
  void StepWhile(std::initializer_list<UNITSTATE> states, float seconds) {
    // Running out of time is silent, so the caller has to check the state afterwards.
    for (float t = 0; t < seconds && std::find(states.begin(), states.end(), St()) != states.end(); t += 0.02f)
      Step(0.02f);
  }
};

TEST_F(OnACrate, AKnockDownComesDownOnIt) {
  // EnemyHit serves to place the attacker at x 1. The DamageObject is a temporary, but the fixture
  // keeps the attacker it points to.
  combat->KnockDownSequence(EnemyHit(1.0f).inflictor.get());
  StepWhile({UNITSTATE::KNOCKDOWN}, 4.0f);
  EXPECT_NE(St(), UNITSTATE::KNOCKDOWN) << "the knock-down ended on the crate";
  EXPECT_GT(player->transform()->position().y, 0.7f);
}

TEST_F(Combat, AJumpKickBegunWithoutAJumpEndsOnTheGround) {
  state->SetState(UNITSTATE::JUMPKICK);  // as after a stumble off the ground
  Direction(1);                           // the stick still pushed
  // No landing from a jump will follow here, so standing on the ground has to end the kick, and
  // within this 0.1 s.
  Step(0.1f);
  EXPECT_NE(St(), UNITSTATE::JUMPKICK) << "a jump kick on the ground leaves the fighter unable to fight";
}

}  // namespace
