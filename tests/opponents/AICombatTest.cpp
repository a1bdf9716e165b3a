// The enemies' fighting layer: attack series, the single-attacker permission and the hold while
// the player strikes, the distance bands, strafing sides, blocks by chance, and the block step of
// the hits they take (reduction, parry, undefendable hits); then the grunt as authored content
// fighting in a group, where never two grunts may strike in the same frame.
#include "AILevel.h"

#include <cmath>
#include <map>
#include <set>

#include "character/tAnimatorParameters.h"
#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "opponents/fsm/actions/tAIAttack.h"
#include "opponents/fsm/actions/tSimpleCombatAction.h"
#include "opponents/fsm/decisions/AICheckTargetIsInCombatRange.h"
#include "opponents/fsm/decisions/AICombatting.h"
#include "opponents/fsm/tFSMBehaviourController.h"
#include "opponents/skControlAIMelee.h"
#include "opponents/skTarget.h"
#include "opponents/skTargetManager.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

using namespace opponents_testing;
using namespace Tarnell::tCharacterController::AI;
using com::skelmor::games::skControlAIMelee;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;
using Tarnell::tDamage;
using Tarnell::tCharacterController::tAnimatorParameters;
using Tarnell::tCharacterController::AI::FSMBehaviour::tFSMBehaviourController;
using Tarnell::tCharacterController::AI::FSMBehaviour::AICheckTargetIsInCombatRange;
using Tarnell::tCharacterController::AI::FSMBehaviour::AICombatting;
using Tarnell::tCharacterController::AI::FSMBehaviour::tAIAttack;
using Tarnell::tCharacterController::AI::FSMBehaviour::tFSMComponentExecutionType;
using Tarnell::tCharacterController::AI::FSMBehaviour::tSimpleCombatAction;
using Tarnell::tEventSystems::tIMeleeFighter;

namespace opponents_testing {

// An attacker that only writes down the recoils it is told to play.
class RecoilRecorder : public Behaviour, public virtual tIMeleeFighter {
  // The guard test makes a new recorder for each attacker and counts the ids it collects. It
  // reports itself as attacking at all times and has no character, so what comes back to it
  // depends on the hit alone.
  COMPONENT(RecoilRecorder, Behaviour)
public:
  std::vector<int> recoils;
  int breaks = 0;
  void OnEnableAttack() override {}
  void OnDisableAttack() override {}
  void ResetAttackTriggers() override {}
  void OnReceiveAttack(tDamage&, tIMeleeFighter*) override {}
  void BreakAttack(int) override { ++breaks; }
  void OnRecoil(int id) override { recoils.push_back(id); }
  bool isAttacking() const override { return true; }
  bool isArmed() const override { return false; }
  bool isBlocking() const override { return false; }
  Transform* fighterTransform() const override { return transform(); }
  GameObject* fighterGameObject() const override { return gameObject(); }
  Tarnell::tICharacter* character() const override { return nullptr; }
};

}  // namespace opponents_testing

REGISTER_COMPONENT(opponents_testing::RecoilRecorder)

namespace {

// Base of the tests below. They write the enemy's fields and the GameManager's flags directly,
// then either call one method at once or step frames, so each rule can be seen apart from the rest
// of the behaviour.
class Combat : public AITest {
protected:
  void SetUp() override {
    AITest::SetUp();
    // Stored preferences and cached assets are dropped before anything is created, so that no
    // earlier test can change what a grunt loads or how the manager starts.
    Prefs::DeleteAll();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Assets::Clear();
    // Lives until the end of the function, so it has to be declared before the manager is added,
    // or the manager's message would reach the test output.
    LogCapture quiet;  // the gameplay controller has no levels here, and says so
    gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
  }
  void TearDown() override {
    AITest::TearDown();
    Assets::Clear();
  }
  // A grunt from its prefab, facing +Z (yaw 0) unless told otherwise.
  skControlAIMelee* Grunt(const Vector3& at, float yaw = 0, const char* name = "Grunt") {
    std::string error;
    GameObject* prefab = Assets::LoadPrefab("prefabs/opponents/Grunt.json", error);
    // An EXPECT and a null return, because an ASSERT can only be used in a function that returns
    // void. The callers therefore check the pointer with ASSERT_TRUE before they use it.
    EXPECT_TRUE(prefab) << error;
    if (!prefab) return nullptr;
    GameObject* go = Instantiate(prefab, at, Quat::Euler(0, yaw, 0));
    go->name = name;
    return go->GetComponent<skControlAIMelee>();
  }
  // The player stand-in, on the player's layer where the grunts look.
  Tarnell::tCharacterController::tCharacter* Player(const Vector3& at) {
    auto* p = Target(at);
    p->gameObject()->layer = 8;
    // The four-grunt fight compares the health that is left with this 1000 to see that punches
    // landed.
    p->_maxHealth = 1000;
    gm->Player = p->gameObject();
    return p;
  }
  // GetComponent gives null on an object that lacks the component, and the result is dereferenced
  // unchecked in the tests. Use it with grunts from the prefab, not with bare enemies that were
  // given no CustomEnemyManager.
  static CustomEnemyManager* Glue(Component* ai) { return ai->GetComponent<CustomEnemyManager>(); }
  static std::string State(Component* ai) {
    return std::string(ai->GetComponent<tFSMBehaviourController>()->nameOffCurrentState());
  }
  static bool Striking(skControlAIMelee* ai) { return ai->isAttacking(); }
  // A hit of `value` from `sender`, of `type`.
  static tDamage Hit(float value, Transform* sender, const std::string& type, bool ignoreDefense = false) {
    // The cast drops any fraction, so 15.9 would become a 15-point hit.
    tDamage d{int(value)};
    d.sender = sender;
    d.damageType = type;
    d.ignoreDefense = ignoreDefense;
    return d;
  }

  // Made anew for each test in SetUp. Its IsPlayerAttacking flag is how the tests open and close
  // the player's attack window.
  GameManager* gm = nullptr;
};

// ---------------------------------------------------------------- attack series

TEST_F(Combat, AnAttackSeriesDrawsEveryLengthOfItsRangeBothEndsIncluded) {
  auto* ai = Enemy<skControlAIMelee>({0, 0, 0}, 0, false);
  Frames(1);
  // The last two ranges are the edge cases: 0..1 may draw an empty series, and the reversed 3..1
  // gives its minimum, 3, each time instead of failing.
  struct Case {
    int min, max;
    std::set<int> lengths;
  } cases[] = {{1, 3, {1, 2, 3}}, {2, 2, {2}}, {0, 1, {0, 1}}, {3, 1, {3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    ai->_minAttackCount = c.min;
    ai->_maxAttackCount = c.max;
    // A fixed seed makes the 400 draws the same on each run, so a length that is missing from the
    // set is a real change in the drawing and not bad luck.
    ai->SetRandomSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      // No frame runs inside this loop, so Time::time stands still and both limits below are
      // measured from the same moment as the drawn pause.
      ai->InitAttackTime();
      seen.insert(ai->attackCount());
      // The pause before the series is within its range, counted from now.
      EXPECT_GE(ai->_attackTime, Time::time + ai->_minAttackTime);
      EXPECT_LE(ai->_attackTime, Time::time + ai->_maxAttackTime);
    }
    EXPECT_EQ(seen, c.lengths);
  }
}

// With minimum and maximum both 2 the count can be followed exactly: 2, then 1 when the first
// strike opens, still 1 when it closes, 0 when the second opens, and 2 again when that one closes,
// because closing at zero draws a new series.
TEST_F(Combat, EachStrikeUsesOneAttackOfTheSeriesAndTheLastStartsTheNext) {
  auto* ai = Enemy<skControlAIMelee>({0, 0, 0}, 0, false);
  Frames(1);
  ai->_minAttackCount = ai->_maxAttackCount = 2;
  ai->InitAttackTime();
  ai->OnEnableAttack();
  EXPECT_EQ(ai->attackCount(), 1);
  EXPECT_TRUE(ai->lockRotation) << "the body stops turning while it strikes";
  ai->OnDisableAttack();
  EXPECT_EQ(ai->attackCount(), 1) << "the series goes on";
  ai->OnEnableAttack();
  // Cleared so that the check on the pause below can only pass if the end of the last strike sets
  // the time again. The three frames move the clock on, so a pause counted from the first draw is
  // told apart from one counted from now.
  ai->_attackTime = 0;
  Frames(3);
  ai->OnDisableAttack();
  EXPECT_EQ(ai->attackCount(), 2) << "the last strike starts a new series";
  EXPECT_GE(ai->_attackTime, Time::time + ai->_minAttackTime) << "after its pause";
  EXPECT_FALSE(ai->lockRotation);
}

// ---------------------------------------------------------------- permission

TEST_F(Combat, OnlyTheChosenEnemyMayStrikeAndNeverWhileThePlayerStrikes) {
  struct Case {
    const char* what;
    bool registry, glue, melee, shooter, chosen, playerStrikes, seriesReady;
    bool may;
  } cases[] = {
      {"chosen melee enemy, series ready", true, true, true, false, true, false, true, true},
      {"not chosen", true, true, true, false, false, false, true, false},
      {"chosen, the player's attack window open", true, true, true, false, true, true, true, false},
      {"chosen, series not ready", true, true, true, false, true, false, false, false},
      {"shooter, not chosen", true, true, false, true, false, false, true, true},
      {"no glue: no single-attacker rule", true, false, false, false, false, false, true, true},
      {"no glue, series not ready", true, false, false, false, false, false, false, false},
      {"no registry in the scene: nobody chooses, no single-attacker rule", false, true, true, false, false, false,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* registry = c.registry ? GameObject::Create("Targets") : nullptr;
    if (registry) registry->AddComponent<skTargetManager>();
    auto* ai = Enemy<skControlAIMelee>({0, 0, 0}, 0, false);
    if (c.glue) {
      auto* glue = ai->gameObject()->AddComponent<CustomEnemyManager>();
      glue->IsMelee = c.melee;
      glue->IsShooter = c.shooter;
      glue->CanAttack = c.chosen;
    }
    Frames(1);
    // The flags and the series are set after the frame and read without another one, so the
    // enemy's own update cannot change them in between.
    gm->IsPlayerAttacking = c.playerStrikes;
    // The pause is over in each row, so the count alone makes the series ready or not: 1 leaves a
    // strike to use, 0 leaves none.
    ai->SetAttackCount(c.seriesReady ? 1 : 0);
    ai->_attackTime = Time::time - 0.1f;
    EXPECT_EQ(ai->canAttack(), c.may);
    World::Destroy(ai->gameObject());
    // The registry must be gone before the next row. One left over would bring the single-attacker
    // rule into the last row, which expects no rule at all.
    if (registry) World::Destroy(registry);
    gm->IsPlayerAttacking = false;
    Frames(1);
  }
}

TEST_F(Combat, WhileThePlayerStrikesTheChosenGruntHoldsItsAttackAndStrikesOnceTheWindowCloses) {
  Floor(0, 0, 20, 20);
  Surface();
  Player({0, 0, 0.9f});
  GameObject::Create("Targets")->AddComponent<skTargetManager>();  // the single-attacker rule holds
  auto* ai = Grunt({0, 0, 0});
  ASSERT_TRUE(ai);
  // Chosen, 0.9 m from the player and with a series that is due, the grunt has only the player's
  // open window to hold it back.
  Glue(ai)->CanAttack = true;
  Frames(2);
  Animator* a = ai->animator();
  ai->SetAttackCount(2);
  ai->_attackTime = Time::time - 0.1f;

  // A request while the player's attack window is open clears a pending strike.
  gm->IsPlayerAttacking = true;
  // Set by hand as a strike that was asked for but not yet begun. Attack() must take it back, or
  // the animator would still throw the punch while the window is open.
  a->SetTrigger(tAnimatorParameters::WeakAttack);
  ai->Attack();
  EXPECT_FALSE(a->GetBool(tAnimatorParameters::WeakAttack));
  // The grunt fights on for two seconds and never throws a punch.
  bool struck = false;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    struck = struck || Striking(ai);
  }
  EXPECT_FALSE(struck);
  EXPECT_EQ(State(ai), "Combat");

  // The window closes: the next request is a punch.
  gm->IsPlayerAttacking = false;
  // Goes on only while struck is false, which the first loop has to leave it. The limit is three
  // seconds at 60 frames a second, and the loop ends at the first strike.
  for (int f = 0; f < 180 && !struck; ++f) {
    Frames(1);
    struck = Striking(ai);
  }
  EXPECT_TRUE(struck);
}

// ---------------------------------------------------------------- distances and strafing

TEST_F(Combat, TheWayTheBandStepsDependsOnTheDistance) {
  // Minimum 2 m, combat range 4 m (band up to 3.2 m), stopping distance 0.2 m.
  struct Case {
    // Both limits belong to the band: 2.0 and 3.2 give no step, while 1.99 gives -1.2 (back off)
    // and 3.21 gives +1.2 (step in). The size of the step does not grow with the distance, as 3.21
    // m and 6 m show.
    float distance, step;
  } cases[] = {{1.0f, -1.2f}, {1.99f, -1.2f}, {2.0f, 0}, {3.2f, 0}, {3.21f, 1.2f}, {6.0f, 1.2f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(tSimpleCombatAction::BandOffset(c.distance, 2.0f, 4.0f, 0.2f), c.step) << c.distance << " m";
}

TEST_F(Combat, AGruntThatMayNotStrikeKeepsTwoToThreePointTwoMetresAndTheChosenOneClosesInAndStrikes) {
  Floor(0, 0, 30, 30);
  Surface();
  GameObject::Create("Targets")->AddComponent<skTargetManager>();  // the single-attacker rule holds
  struct Case {
    const char* what;
    float start;
  } cases[] = {{"too near: backs off", 1.0f}, {"too far: steps in", 3.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* player = Player({0, 0, c.start});
    auto* ai = Grunt({0, 0, 0});
    ASSERT_TRUE(ai);
    ai->_strafeCombatMovement = false;  // straight in and out
    ai->_combatBlockingChance = 0;
    // Starting values outside the range the fight can reach, so the first sample replaces both.
    float nearest = 100, farthest = 0;
    bool struck = false;
    for (int f = 0; f < 60 * 6; ++f) {
      Frames(1);
      struck = struck || Striking(ai);
      // The first three seconds are left out, since the grunt starts outside the band at 1.0 m or
      // close to the combat range at 3.9 m and needs time to walk into place. Sampling them would
      // fail the limits below.
      if (f > 60 * 3) {
        const float d = Vec3::Distance(ai->transform()->position(), player->transform()->position());
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
      }
    }
    EXPECT_EQ(State(ai), "Combat");
    EXPECT_FALSE(struck) << "not the chosen attacker";
    // The limits are the band of 2 to 3.2 m with 0.2 m of slack on each side for the movement of
    // the body.
    EXPECT_GE(nearest, 1.8f);
    EXPECT_LE(farthest, 3.4f);

    // Chosen (the registry's settings for the chosen one): it walks up and punches.
    Glue(ai)->CanAttack = true;
    // FindTarget is never called in this test, so the registry hands out no distances and they are
    // written here. They match what the four-grunt test reads on its chosen grunt: attack at 1 m,
    // minimum 1 m, combat range 2 m.
    ai->_attackDistance = 1;
    ai->_minDistanceOfTheTarget = 1;
    ai->_combatDistance = 2;
    for (int f = 0; f < 60 * 5 && !struck; ++f) {
      Frames(1);
      struck = Striking(ai);
    }
    EXPECT_TRUE(struck);
    // The attack distance of 1 m plus 0.15 m of slack: the punch has to come from close by and not
    // from the edge of the old band.
    EXPECT_LT(Vec3::Distance(ai->transform()->position(), player->transform()->position()), 1.15f);
    // Both bodies go before the next row, so that its grunt meets one player only and starts from
    // its own distance.
    World::Destroy(ai->gameObject());
    World::Destroy(player->gameObject());
    Frames(1);
  }
}

TEST_F(Combat, StrafeSidesAreDrawnLeftStandRightOrOnlyLeftRight) {
  auto* ai = Enemy<skControlAIMelee>({0, 0, 0}, 0, false);
  Frames(1);
  ai->_strafeCombatMovement = false;  // drawn here, not by the frame
  for (bool always : {false, true}) {
    SCOPED_TRACE(always ? "always strafe" : "may stand");
    ai->_alwaysStrafe = always;
    ai->SetRandomSeed(11);
    std::map<int, int> sides;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
      // At zero the side is due for a change, so each call draws a new one instead of waiting out
      // the last.
      ai->_timeToChangeStrafeSide = 0;
      ai->UpdateStrafeCombateMovementSide();
      ++sides[ai->strafeCombatSide()];
      // Checked against the plain range, without Time::time: the field holds the time that
      // remains. The attack and block times in the other tests are moments on the clock, so the
      // two kinds must not be mixed.
      EXPECT_GE(ai->_timeToChangeStrafeSide, ai->_minTimeToChangeStrafeSide);
      EXPECT_LE(ai->_timeToChangeStrafeSide, ai->_maxTimeToChangeStrafeSide);
    }
    if (always) {
      EXPECT_EQ(sides[0], 0);
      EXPECT_NEAR(sides[-1] / double(n), 0.51, 0.03);
    } else {
      // The three shares are left, stand and right, and add up to 1. The tolerance of 0.03 means
      // 120 of the 4000 draws either way. With standing ruled out, left and right share the draws
      // almost evenly.
      EXPECT_NEAR(sides[-1] / double(n), 0.31, 0.03);
      EXPECT_NEAR(sides[0] / double(n), 0.39, 0.03);
      EXPECT_NEAR(sides[1] / double(n), 0.30, 0.03);
    }
  }
}

// ---------------------------------------------------------------- blocking

TEST_F(Combat, ABlockStartsByItsSeededChanceAndAFailedTryWaitsForTheNextTryTime) {
  auto* ai = Enemy<skControlAIMelee>({0, 0, 0}, 0, false);
  Frames(1);
  // One try: block or not, and the time until the next try or the end of the block.
  auto tryOnce = [&](float chance) {
    ai->_combatBlockingChance = chance;
    ai->_isBlocking = false;
    ai->_tryBlockTime = ai->_blockingTime = 0;
    ai->Blocking();
    return ai->isBlocking();
  };
  // Chances 0 and 100 must be exact, with no block and no miss in 4000 tries. The middle ones have
  // 3 points of slack: 25 % may give from 880 to 1120 blocks.
  struct Case {
    float chance;
    double low, high;
  } cases[] = {{0, 0, 0}, {25, 0.22, 0.28}, {50, 0.47, 0.53}, {100, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    ai->SetRandomSeed(3);
    int blocks = 0;
    for (int i = 0; i < 4000; ++i) blocks += tryOnce(c.chance);
    EXPECT_GE(blocks / 4000.0, c.low);
    EXPECT_LE(blocks / 4000.0, c.high);
  }
  // The same seed replays the same choices.
  std::vector<bool> first, second;
  ai->SetRandomSeed(99);
  for (int i = 0; i < 50; ++i) first.push_back(tryOnce(50));
  ai->SetRandomSeed(99);
  for (int i = 0; i < 50; ++i) second.push_back(tryOnce(50));
  EXPECT_EQ(first, second);

  // A failed try is a try: the next waits its pause (4-6 s), it is not rolled again every frame.
  ai->SetRandomSeed(5);
  // Repeats until a try fails. The state checked below is therefore the one a failed roll leaves
  // behind: no guard, and a next try time in the future.
  while (tryOnce(50)) {
  }
  EXPECT_FALSE(ai->canBlockInCombat());
  EXPECT_GE(ai->_tryBlockTime, Time::time + ai->_minTimeToTryBlock);
  // A block that starts is held 4-6 s, then ends and the next try waits.
  ai->_tryBlockTime = ai->_blockingTime = 0;
  ai->_combatBlockingChance = 100;
  ai->Blocking();
  ASSERT_TRUE(ai->isBlocking());
  // 3.9 s is just short of the shortest hold of 4 s. The 2.2 s that follow make 6.1 s, just past
  // the longest hold of 6 s, so both checks are right whatever length was drawn.
  Seconds(3.9f);
  EXPECT_TRUE(ai->isBlocking());
  Seconds(2.2f);
  EXPECT_FALSE(ai->isBlocking());
  // The chance is still 100 here, so it is the pause alone that keeps the guard from going up
  // again at once.
  EXPECT_FALSE(ai->canBlockInCombat());
}

// ---------------------------------------------------------------- hits on the guard

TEST_F(Combat, TheGuardTakesPartOfADefendableFrontalHitAndParriesButNeverAnUndefendableOne) {
  Floor(0, 0, 20, 20);
  Surface();
  auto* ai = Grunt({0, 0, 0});
  ASSERT_TRUE(ai);
  Frames(2);
  auto* guard = ai->transform()->FindDeep("Guard")->GetComponent<Tarnell::tMelee::tMeleeWeapon>();
  ASSERT_TRUE(guard);
  // The guard found by name must be the weapon the melee manager holds on the left, or the defence
  // rate set below would belong to a weapon that takes no part in the hits.
  ASSERT_EQ(ai->MeleeManager()->leftWeapon.get(), guard);
  // A rate of 30 takes 30 % off: 15 points become 10.5, and cutting the fraction leaves the 10 in
  // the first row.
  guard->defenseRate = 30;
  // No hit may raise the guard by chance, so that it is up only in the rows that ask for it.
  ai->_onDamageBlockingChance = 0;
  struct Case {
    const char* what;
    bool blocking;
    float attackerZ;  // +: in front, -: behind
    const char* type;
    bool ignoreDefense;
    float damage;       // health lost of a 15-point hit
    bool hitReaction;
    int recoils;        // the attacker thrown back
  } cases[] = {
      {"a blocked frontal hit loses 30 %, rounded toward zero, and parries", true, 1, "Jab", false, 10, false, 1},
      {"from behind the guard does not help", true, -1, "Jab", false, 15, true, 0},
      {"not blocking", false, 1, "Jab", false, 15, true, 0},
      {"an undefendable type (melee)", true, 1, "melee", false, 15, true, 0},
      {"an undefendable type (unarmed)", true, 1, "unarmed", false, 15, true, 0},
      {"a hit that ignores defence", true, 1, "Jab", true, 15, true, 0},
  };
  // Each row runs on both ways in and expects the same loss and the same recoil. TakeDamage is
  // given no fighter, so on that path the attacker can only be found through the sender in the
  // hit.
  for (bool meleePath : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (meleePath ? " (melee hit)" : " (damage)"));
      GameObject* attacker = GameObject::Create("Attacker");
      attacker->transform()->SetPosition({0, 0, c.attackerZ});
      auto* fighter = attacker->AddComponent<RecoilRecorder>();
      // Filled up again for each row, so that the loss is simply 100 minus what is left and damage
      // does not add up over the twelve hits.
      ai->_currentHealth = ai->_maxHealth = 100;
      ai->SetIsBlocking(c.blocking);
      // The end of the block lies 10 s ahead, so the guard cannot run out before the hit arrives.
      ai->_blockingTime = Time::time + 10;
      tDamage hit = Hit(15, attacker->transform(), c.type, c.ignoreDefense);
      if (meleePath) ai->OnReceiveAttack(hit, fighter);
      else ai->TakeDamage(hit);
      EXPECT_FLOAT_EQ(100 - ai->currentHealth(), c.damage);
      // OnReceiveAttack takes the hit by a non-const reference and writes the result into it, so
      // the attacker can see whether its blow was stopped. Only this path is checked for it.
      if (meleePath) {
        EXPECT_EQ(hit.hitReaction, c.hitReaction) << "what the attacker reads back";
      }
      EXPECT_EQ(int(fighter->recoils.size()), c.recoils) << "one parry per hit";
      World::Destroy(attacker);
      ai->SetIsBlocking(false);
      Frames(30);
    }
  }
}

TEST_F(Combat, AnyDefendableHitWithNoTypeMayRaiseTheGuardButAnUndefendableOneNever) {
  auto* ai = Enemy<skControlAIMelee>({0, 0, 0}, 0, false);
  Frames(1);
  // At 100 % a guard that stays down cannot be bad luck: the hit itself was ruled out.
  ai->_onDamageBlockingChance = 100;
  // "Jab" is a type the guard can stop, as the test above shows, and still it does not raise one.
  // Having a type at all is what rules these hits out, not only being undefendable.
  for (const char* type : {"melee", "unarmed", "Jab"}) {
    tDamage hit(5);
    hit.damageType = type;
    ai->TakeDamage(hit);
    EXPECT_FALSE(ai->isBlocking()) << type;
  }
  tDamage ignoring(5);
  ignoring.ignoreDefense = true;
  ai->TakeDamage(ignoring);
  EXPECT_FALSE(ai->isBlocking());
  // Comes last because it leaves the guard up, which would make the checks for a lowered guard
  // fail.
  ai->TakeDamage(tDamage(5));
  EXPECT_TRUE(ai->isBlocking());
}

TEST_F(Combat, AParriedStrikeCancelsTheSeriesAndThrowsTheGruntBack) {
  Floor(0, 0, 20, 20);
  Surface();
  auto* ai = Grunt({0, 0, 0});
  ASSERT_TRUE(ai);
  Frames(2);
  Animator* a = ai->animator();
  // Two strikes left, a pause that is over and a pending punch: each is something the break has to
  // cancel, so each check below would fail if its part were skipped.
  ai->SetAttackCount(2);
  ai->_attackTime = 0;
  a->SetTrigger(tAnimatorParameters::WeakAttack);
  ai->BreakAttack(3);
  EXPECT_EQ(ai->attackCount(), 0);
  // The time was 0 before the break, so a moment in the future shows that a new pause was set.
  EXPECT_GT(ai->_attackTime, Time::time);
  EXPECT_FALSE(ai->canAttack());
  EXPECT_FALSE(a->GetBool(tAnimatorParameters::WeakAttack));
  EXPECT_EQ(a->GetInteger(tAnimatorParameters::RecoilID), 3);
  // The recoil id is set at once, but the animator needs some frames to move into its Recoil
  // state.
  Frames(6);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Recoil"));
}

// ---------------------------------------------------------------- the behaviour library

TEST_F(Combat, TheFightStateStartsASeriesAndMarksCombatAndLeavingItWithoutATargetInSightCancelsTheSeries) {
  Floor(0, 0, 20, 20);
  Surface();
  GameObject::Create("Targets")->AddComponent<skTargetManager>();
  auto* player = Player({0, 0, 3});
  auto* ai = Grunt({0, 0, 0});
  ASSERT_TRUE(ai);
  auto* fsm = ai->GetComponent<tFSMBehaviourController>();
  fsm->StopFSM();  // the actions and decisions are run by hand here
  Frames(2);
  ai->SetCurrentTarget(player->transform(), true);
  tSimpleCombatAction fight;
  AICombatting inCombat;
  AICheckTargetIsInCombatRange inRange;
  // Emptied first, so that a count above zero can only come from entering the state.
  ai->SetAttackCount(0);
  fight.DoAction(fsm, tFSMComponentExecutionType::OnStateEnter);
  EXPECT_TRUE(inCombat.Decide(fsm));
  EXPECT_GT(ai->attackCount(), 0);
  // The combat range decides, and an inactive target is out of it.
  struct Case {
    // The limit itself is inside: with the grunt at the origin 4 m still counts and 4.5 m does
    // not. The last row is at 3 m and fails only because the target is switched off.
    float z;
    bool active, inside;
  } ranges[] = {{3, true, true}, {4, true, true}, {4.5f, true, false}, {3, false, false}};
  for (const Case& c : ranges) {
    player->transform()->SetPosition({0, 0, c.z});
    player->gameObject()->SetActive(c.active);
    EXPECT_EQ(inRange.Decide(fsm), c.inside) << c.z << " m" << (c.active ? "" : ", inactive");
  }
  player->gameObject()->SetActive(true);
  // Leaving with the target still in sight keeps the series; without one it is cancelled.
  ai->_targetInLineOfSight = true;
  fight.DoAction(fsm, tFSMComponentExecutionType::OnStateExit);
  EXPECT_FALSE(inCombat.Decide(fsm));
  EXPECT_GT(ai->attackCount(), 0);
  // Entered a second time so that the exit without a target starts from a fight that is under way,
  // as the first exit did.
  fight.DoAction(fsm, tFSMComponentExecutionType::OnStateEnter);
  ai->RemoveCurrentTarget();
  fight.DoAction(fsm, tFSMComponentExecutionType::OnStateExit);
  EXPECT_EQ(ai->attackCount(), 0);
}

TEST_F(Combat, AForcedFirstStrikeSkipsTheSeriesButNotTheSingleAttackerRule) {
  Floor(0, 0, 20, 20);
  Surface();
  GameObject::Create("Targets")->AddComponent<skTargetManager>();
  Player({0, 0, 0.9f});
  auto* ai = Grunt({0, 0, 0});
  ASSERT_TRUE(ai);
  auto* fsm = ai->GetComponent<tFSMBehaviourController>();
  fsm->StopFSM();
  Frames(2);
  tAIAttack attack;
  attack.forceFirstAttack = true;
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "the chosen attacker" : "not chosen");
    Glue(ai)->CanAttack = chosen;
    // Clears a punch left pending, so that the value read below comes from this pass alone.
    ai->animator()->ResetTrigger(tAnimatorParameters::WeakAttack);
    attack.DoAction(fsm, tFSMComponentExecutionType::OnStateEnter);  // its series waits 1.2-2.5 s
    // False in both passes, because the series has only begun its pause. The punch of the chosen
    // grunt therefore comes from forceFirstAttack and not from a series that happened to be ready.
    EXPECT_FALSE(ai->canAttack());
    EXPECT_EQ(ai->animator()->GetBool(tAnimatorParameters::WeakAttack), chosen);
  }
}

// ---------------------------------------------------------------- a group

TEST_F(Combat, InAFightWithFourGruntsNeverTwoMayStrikeInTheSameFrame) {
  LogCapture log;
  Floor(0, 0, 40, 40);
  Surface();
  auto* player = Player({0, 0, 0});
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  // As a child of the player the camera turns with it, so turning the player is enough to change
  // which grunts are in view.
  cam->transform()->SetParent(player->transform());
  cam->transform()->SetLocalPosition({0, 1.6f, 0});
  cam->AddComponent<Camera>();
  auto* registry = GameObject::Create("Targets")->AddComponent<skTargetManager>();
  registry->SetPlayer(player->transform(), {0, 1.6f, 0});
  std::vector<skControlAIMelee*> grunts;
  const float yaws[] = {-40, -12, 15, 45};
  for (int i = 0; i < 4; ++i) {
    // Places each grunt on a circle of 3.5 m round the player and turns it to the centre. For -40
    // degrees that is about (-2.25, 0, 2.68), facing 140 degrees.
    const float r = yaws[i] * Mathf::Deg2Rad;
    grunts.push_back(Grunt({std::sin(r) * 3.5f, 0, std::cos(r) * 3.5f}, 180 + yaws[i], ("Grunt" + std::to_string(i)).c_str()));
    ASSERT_TRUE(grunts.back());
  }
  // Every 2.5 s the player turns its back on where it faced, so the chosen grunt leaves the view.
  int mostPermitted = 0, mostStriking = 0, strikes = 0;
  std::set<std::string> chosen;
  for (int f = 0; f < 60 * 20; ++f) {
    // f / 150 is a division of integers, so the angle jumps instead of gliding: 0 up to frame 149,
    // 150 degrees from frame 150, 300 from frame 300. Casting f to float before dividing would
    // turn the player a little each frame.
    player->transform()->SetEulerAngles({0, 150.0f * float(f / 150), 0});
    if (f % 2 == 0) registry->FindTarget();
    Frames(1);
    int permitted = 0, striking = 0;
    for (auto* g : grunts) {
      if (Glue(g)->CanAttack) {
        ++permitted;
        chosen.insert(g->gameObject()->name);
      }
      // Counts the grunts that are allowed to strike now, whether or not they do. Two at once
      // would already break the rule, even if no punch followed.
      striking += g->canAttack();
      // Adds frames spent striking, not punches: a strike that lasts ten frames adds ten. It is
      // good only for the check that there were some.
      strikes += g->isAttacking();
    }
    mostPermitted = std::max(mostPermitted, permitted);
    mostStriking = std::max(mostStriking, striking);
  }
  EXPECT_LE(mostPermitted, 1);
  EXPECT_LE(mostStriking, 1);
  // The registry's distances: the chosen one closes in, the others hold off and circle.
  for (auto* g : grunts) {
    SCOPED_TRACE(g->gameObject()->name);
    // Read after the last frame, so the expected distances follow whichever grunt holds the right
    // at that moment, or none.
    const bool chosenNow = Glue(g)->CanAttack;
    EXPECT_EQ(g->attackDistance(), chosenNow ? 1.0f : 4.0f);
    EXPECT_EQ(g->minDistanceOfTheTarget(), chosenNow ? 1.0f : 2.0f);
    EXPECT_EQ(g->combatRange(), chosenNow ? 2.0f : 4.0f);
    EXPECT_EQ(g->strafeCombatMovement(), !chosenNow);
  }
  EXPECT_GE(chosen.size(), 2u) << "the right to strike moved as the view turned";
  EXPECT_GT(strikes, 0) << "the chosen ones did strike";
  EXPECT_LT(player->currentHealth(), 1000);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
