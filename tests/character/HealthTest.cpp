// Health and damage of open-mode characters: the health layer, hit reactions, delivery helpers
// and damage areas.
#include <gtest/gtest.h>

#include <cmath>

#include "character/tCharacter.h"
#include "character/tDamageHelper.h"
#include "character/tHealthControllerHelper.h"
#include "character/tObjectDamage.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;
using Tarnell::tDamage;
using Tarnell::tHealthController;
using Tarnell::tCharacterController::tCharacter;

namespace {

// Every event a health controller raises, in order.
struct HealthEvents {
  // Names of the hit events in the order they fired, so a test can check their sequence as well as
  // their number.
  std::vector<std::string> seen;
  std::vector<float> changes;
  int deaths = 0;
  // The listeners capture this struct by address, so it has to stay in place and outlive the last
  // event the controller raises. Events raised before Listen runs are not recorded, which the
  // tests use to keep their setup steps out of the counts.
  void Listen(tHealthController* h) {
    h->onStartReceiveDamage().AddListener([this](const tDamage&) { seen.push_back("start"); });
    h->onReceiveDamage().AddListener([this](const tDamage&) { seen.push_back("received"); });
    h->onDead().AddListener([this](GameObject*) { ++deaths; });
    h->onChangeHealth.AddListener([this](float v) { changes.push_back(v); });
  }
};

// Engine and physics state is global, so the world is emptied before each test and again after it.
// Nothing a test creates needs deleting by hand.
class CharacterHealth : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Debug::SetEcho(false);
  }
  void TearDown() override { Engine::Reset(); }

  // Builds an object with one health component and returns it ready to be hit. The maximum is set
  // before the first frame because that frame fills health from it. The component type is a
  // parameter so that the same steps serve the derived controller too.
  template <class T = tHealthController>
  T* Make(int maxHealth = 100) {
    GameObject* go = GameObject::Create("Character");
    auto* h = go->AddComponent<T>();
    h->_maxHealth = maxHealth;
    Engine::Frame(1.0f / 60);  // first frame: health fills
    return h;
  }
  static void Frames(float seconds) {
    // Rounding to the nearest frame keeps a float product just under a whole number from losing
    // one: 0.9 s gives 54 frames.
    int n = int(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60);
  }
};

// Each row is one hit on a fresh controller. "start" is expected for every hit, even one that does
// nothing, while "received" needs damage above zero and comes for immortal and dead characters as
// well.
TEST_F(CharacterHealth, DamageIntakeTable) {
  struct Case {
    const char* what;
    float start;
    bool immortal;
    float damage;
    float expected;
    std::vector<std::string> events;
    // Deaths raised by the hit itself. The row that starts at 0 expects none, since that character
    // was already dead before the hit.
    int deaths;
  } cases[] = {
      {"a plain hit", 100, false, 15, 85, {"start", "received"}, 0},
      {"zero damage changes nothing and is not received", 100, false, 0, 100, {"start"}, 0},
      {"negative damage never heals", 50, false, -20, 50, {"start"}, 0},
      {"immortal: both events, health kept", 100, true, 40, 100, {"start", "received"}, 0},
      {"overkill stops at exactly 0 and dies once", 30, false, 45, 0, {"start", "received"}, 1},
      {"the dead lose nothing and do not die again", 0, false, 10, 0, {"start", "received"}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* h = Make();
    // ChangeHealth sets an absolute value, unlike AddHealth, which takes a difference. It runs
    // before Listen, so whatever it raises on the way to the starting health is not counted
    // against the row.
    h->ChangeHealth(int(c.start));
    h->isImmortal = c.immortal;
    HealthEvents ev;
    ev.Listen(h);
    h->TakeDamage(tDamage(int(c.damage)));
    EXPECT_FLOAT_EQ(h->currentHealth(), c.expected);
    EXPECT_EQ(ev.seen, c.events);
    EXPECT_EQ(ev.deaths, c.deaths);
    // Death is tied to health alone: just the two rows ending at 0 expect it.
    EXPECT_EQ(h->isDead(), c.expected <= 0);
  }
}

// The first hit takes 100 down to 0 and raises the event, and the second finds a dead character
// and raises nothing. After the reset, a hit of exactly 100 has to raise it again, so the
// once-per-death rule must be rearmed by revival.
TEST_F(CharacterHealth, DeathIsRaisedOncePerDeathAndRevivalIsSilent) {
  auto* h = Make();
  HealthEvents ev;
  ev.Listen(h);
  GameObject* dying = nullptr;
  h->onDead().AddListener([&](GameObject* go) { dying = go; });
  h->TakeDamage(tDamage(150));
  h->TakeDamage(tDamage(10));
  EXPECT_EQ(ev.deaths, 1);
  EXPECT_EQ(dying, h->gameObject());
  int resets = 0;
  h->onResetHealth.AddListener([&] { ++resets; });
  h->ResetHealth();
  EXPECT_FALSE(h->isDead());
  // Revival has its own event, onResetHealth, and leaves the death count alone.
  EXPECT_EQ(ev.deaths, 1);
  EXPECT_EQ(resets, 1);
  h->TakeDamage(tDamage(100));
  EXPECT_EQ(ev.deaths, 2);
}

// Both limits are pushed in turn. 250 is cut to 100, then 30 is taken off to leave 70. The maximum
// then drops to 50 and pulls health down with it, and a further -80 would make it -30, so both
// stop at 0.
TEST_F(CharacterHealth, HealthStaysWithinZeroAndTheMaximum) {
  auto* h = Make<com::skelmor::games::skHealthController>();
  std::vector<float> maxChanges;
  h->onChangeMaxHealth.AddListener([&](float v) { maxChanges.push_back(v); });
  h->ChangeHealth(250);
  EXPECT_FLOAT_EQ(h->currentHealth(), 100);
  h->AddHealth(-30);
  EXPECT_FLOAT_EQ(h->currentHealth(), 70);
  h->ChangeMaxHealth(-50);  // lowering the maximum brings health down with it
  EXPECT_EQ(h->MaxHealth(), 50);
  EXPECT_FLOAT_EQ(h->currentHealth(), 50);
  h->ChangeMaxHealth(-80);  // never below 0; at 0 the character is dead
  EXPECT_EQ(h->MaxHealth(), 0);
  EXPECT_FLOAT_EQ(h->currentHealth(), 0);
  EXPECT_TRUE(h->isDead());
  // The event carries the change that was asked for and not the one applied: the second entry is
  // -80 although the maximum had just 50 left to lose.
  EXPECT_EQ(maxChanges, (std::vector<float>{-50, -80}));
}

// Three checks watch the same health: one repeats below 50, one is the same check switched off
// after its first firing, and one wants exactly 70.
TEST_F(CharacterHealth, ThresholdEventsFireWhileTheyHoldOrOnceWhenAskedTo) {
  auto* h = Make();
  int below = 0, belowOnce = 0, exactly = 0;
  h->checkHealthEvents.resize(3);
  h->checkHealthEvents[0].healthCompare = Tarnell::HealthCompare::LessThan;
  h->checkHealthEvents[0].healthToCheck = 50;
  h->checkHealthEvents[0].OnCheckHealth.AddListener([&] { ++below; });
  // Copying brings the listener along, so the copy's list is cleared before it gets its own.
  // Without that, the copy would also count into below. The expected totals rely on the copy
  // having a separate list, so that clearing it leaves entry 0 intact.
  h->checkHealthEvents[1] = h->checkHealthEvents[0];
  h->checkHealthEvents[1].OnCheckHealth.RemoveAllListeners();
  h->checkHealthEvents[1].disableEventOnCheck = true;
  h->checkHealthEvents[1].OnCheckHealth.AddListener([&] { ++belowOnce; });
  h->checkHealthEvents[2].healthCompare = Tarnell::HealthCompare::Equals;
  h->checkHealthEvents[2].healthToCheck = 70;
  h->checkHealthEvents[2].OnCheckHealth.AddListener([&] { ++exactly; });
  for (int i = 0; i < 4; ++i) h->TakeDamage(tDamage(15));  // 85 70 55 40
  // Given a value, ResetHealth sets health to it and not to the maximum. Going from 40 to 45 still
  // counts as below 50, which shows that the check looks at each new value and not at the crossing
  // of the threshold.
  h->ResetHealth(45);
  h->AddHealth(-5);
  EXPECT_EQ(below, 3);      // 40, 45, 40
  EXPECT_EQ(belowOnce, 1);  // the first time only
  EXPECT_EQ(exactly, 1);
}

// The rate is 10 per second after a 1 s delay. At 0.9 s health is still 70, and at 2 s about one
// second of regaining has made it 80. The tolerance of 0.5 covers three frames of recovery, at
// about 0.17 each.
TEST_F(CharacterHealth, RecoveryWaitsForTheDelayThenRegainsUpToTheMaximum) {
  auto* h = Make();
  h->_healthRecovery = 10;
  h->_healthRecoveryDelay = 1;
  h->TakeDamage(tDamage(30));
  EXPECT_TRUE(h->inHealthRecovery);
  Frames(0.9f);
  EXPECT_FLOAT_EQ(h->currentHealth(), 70);
  Frames(1.1f);  // 1 s of delay, then about 1 s of regaining
  EXPECT_NEAR(h->currentHealth(), 80, 0.5f);
  Frames(5);
  EXPECT_FLOAT_EQ(h->currentHealth(), 100);
  EXPECT_FALSE(h->inHealthRecovery);

  // A character switched off mid-recovery recovers again once it is back.
  h->TakeDamage(tDamage(30));
  // Switching the object off ends the recovery at once, so the flag must fall here without a frame
  // being run. If it stayed set, a later hit could take recovery for already running.
  h->gameObject()->SetActive(false);
  EXPECT_FALSE(h->inHealthRecovery);
  h->gameObject()->SetActive(true);
  h->TakeDamage(tDamage(10));
  // Health is 60 by now: 1 s of delay and 4 s of regaining fit into the 6 s.
  Frames(6);
  EXPECT_FLOAT_EQ(h->currentHealth(), 100);
}

TEST_F(CharacterHealth, DeadCharactersDoNotRecover) {
  auto* h = Make();
  // The rate is high so that even a short stretch of regaining would show in the final health.
  h->_healthRecovery = 50;
  h->TakeDamage(tDamage(100));
  Frames(2);
  EXPECT_FLOAT_EQ(h->currentHealth(), 0);
  EXPECT_TRUE(h->isDead());
}

// The record is plain data, so no world or fixture is needed.
TEST(DamageRecord, ConstructorsCopiesAndReduction) {
  // Passing true as the second argument turns the reaction off. Because copying turns it back on,
  // code that wants a silent hit has to set hitReaction on the record it finally delivers.
  tDamage d(20, true);
  EXPECT_FLOAT_EQ(d.damageValue, 20);
  EXPECT_FALSE(d.hitReaction);
  EXPECT_EQ(d.recoil_id, -1);
  EXPECT_EQ(d.reaction_id, -1);
  d.damageType = "fall";
  tDamage copy(d);
  EXPECT_TRUE(copy.hitReaction);  // a copy always plays a reaction
  EXPECT_EQ(copy.reaction_id, -1);
  EXPECT_EQ(copy.damageType, "fall");
  // ReduceDamage takes a percentage: half of the default 15 is 7.5, which is cut to 7 and not
  // rounded up.
  tDamage fifteen;
  fifteen.ReduceDamage(50);
  EXPECT_FLOAT_EQ(fifteen.damageValue, 7);  // truncated
}

// Raw angles run from 0 in front to 180 behind, positive on the target's right. Normalizing folds
// them into four directions: 45 still counts as front, 60 and 134 as right, and -150 becomes 180,
// so a hit from behind has one value whichever side it leans to.
TEST_F(CharacterHealth, HitAngleFromAPoint) {
  GameObject* go = GameObject::Create("Target");
  go->transform()->SetPosition(Vector3(3, 0, 2));
  go->transform()->SetRotation(Quat::Euler(0, 90, 0));  // facing +X
  struct Case {
    float degreesRight;  // around the target's facing, towards its right
    float raw, normalized;
  } cases[] = {
      {0, 0, 0}, {30, 30, 0}, {45, 45, 0}, {60, 60, 90}, {-60, -60, -90}, {134, 134, 90}, {180, 180, 180},
      {-150, -150, 180},
  };
  for (auto& c : cases) {
    // The target is turned by 90 degrees, so that amount is added to each angle. For 0 the point
    // lies at x = 5, straight ahead of the target at x = 3.
    Vector3 dir = Quat::Euler(0, 90 + c.degreesRight, 0) * Vector3(0, 0, 1);
    Vector3 point = go->transform()->position() + dir * 2.0f;
    EXPECT_NEAR(Tarnell::tDamageHelper::HitAngle(go->transform(), point, false), c.raw, 1) << c.degreesRight;
    EXPECT_EQ(Tarnell::tDamageHelper::HitAngle(go->transform(), point, true), c.normalized) << c.degreesRight;
  }
}

// A character with an animation controller that has the reaction parameters.
class CharacterReactions : public CharacterHealth {
protected:
  // The parameter names and types must match those the character writes. Idle has no transitions,
  // so no transition uses up a trigger and the tests can still read it after the hit. The animator
  // is kept in anim for them.
  tCharacter* MakeCharacter() {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddParameter("HitDirection", AnimatorControllerParameterType::Float);
    ctrl->AddParameter("ReactionID", AnimatorControllerParameterType::Int);
    ctrl->AddParameter("TriggerReaction", AnimatorControllerParameterType::Trigger);
    ctrl->AddParameter("ResetState", AnimatorControllerParameterType::Trigger);
    ctrl->AddParameter("RecoilID", AnimatorControllerParameterType::Int);
    ctrl->AddParameter("TriggerRecoil", AnimatorControllerParameterType::Trigger);
    ctrl->AddLayer("Base Layer").AddState("Idle");
    GameObject* go = GameObject::Create("Character");
    anim = go->AddComponent<Animator>();
    anim->runtimeAnimatorController = ctrl;
    auto* c = go->AddComponent<tCharacter>();
    Engine::Frame(1.0f / 60);
    return c;
  }
  // Makes a hit from an attacker 2 m from the origin, where the character stands facing +Z; 180
  // puts the attacker at z = -2, behind it. The two ids differ so that a test can tell which of
  // them reached the animator.
  tDamage From(float degreesRight, int value = 10) {
    sender = GameObject::Create("Attacker");
    sender->transform()->SetPosition(Quat::Euler(0, degreesRight, 0) * Vector3(0, 0, 2));
    tDamage d(value);
    d.sender = sender->transform();
    d.reaction_id = 2;
    d.recoil_id = 3;
    return d;
  }
  Animator* anim = nullptr;
  GameObject* sender = nullptr;
};

TEST_F(CharacterReactions, AHitFromBehindPlaysTheBackReactionAndTheTriggerResets) {
  tCharacter* c = MakeCharacter();
  c->TakeDamage(From(180));
  EXPECT_FLOAT_EQ(anim->GetFloat("HitDirection"), 180);
  EXPECT_EQ(anim->GetInteger("ReactionID"), 2);
  // No frame has run since the hit, so both triggers are still up here. After 0.2 s, or 12 frames,
  // the character must have lowered them itself, or a stale trigger could start the reaction again
  // later.
  EXPECT_TRUE(anim->GetBool("TriggerReaction"));
  EXPECT_TRUE(anim->GetBool("ResetState"));
  EXPECT_FALSE(anim->GetBool("TriggerRecoil"));
  Frames(0.2f);
  EXPECT_FALSE(anim->GetBool("TriggerReaction"));
  EXPECT_FALSE(anim->GetBool("ResetState"));
}

// The first four columns set up the hit and the last three are the expected results. Reaction and
// recoil exclude each other, and a ragdoll request suppresses both but is still passed on, even
// for the dead.
TEST_F(CharacterReactions, ReactionVariantsTable) {
  struct Case {
    const char* what;
    float damage;
    bool hitReaction, ragdoll, deadFirst;
    bool reaction, recoil, ragdollRaised;
  } cases[] = {
      {"zero damage still reacts", 0, true, false, false, true, false, false},
      {"a recoil instead of a reaction", 10, false, false, false, false, true, false},
      {"a ragdoll request plays nothing but is raised", 10, true, true, false, false, false, true},
      {"the dead play nothing", 10, true, false, true, false, false, false},
      {"the dead still pass a ragdoll request on", 10, true, true, true, false, false, true},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    Engine::Reset();
    tCharacter* c = MakeCharacter();
    if (k.deadFirst) c->ChangeHealth(0);
    const tDamage* ragdollRecord = nullptr;
    int ragdolls = 0;
    c->onActiveRagdoll().AddListener([&](const tDamage* d) {
      ++ragdolls;
      ragdollRecord = d;
    });
    tDamage d = From(60, int(k.damage));
    // The flags are set on the finished local record, since copying it afterwards would turn
    // hitReaction on again.
    d.hitReaction = k.hitReaction;
    d.activeRagdoll = k.ragdoll;
    c->TakeDamage(d);
    EXPECT_EQ(anim->GetBool("TriggerReaction"), k.reaction);
    EXPECT_EQ(anim->GetBool("TriggerRecoil"), k.recoil);
    EXPECT_EQ(anim->GetInteger("RecoilID"), k.recoil ? 3 : 0);
    if (k.reaction) {
      // The attacker stands at 60 degrees, which normalizes to 90.
      EXPECT_FLOAT_EQ(anim->GetFloat("HitDirection"), 90);
    }
    EXPECT_EQ(ragdolls, k.ragdollRaised ? 1 : 0);
    if (k.ragdollRaised) {
      // The listener gets the caller's own record, not a copy, so the pointer is good just as long
      // as that record lives.
      EXPECT_EQ(ragdollRecord, &d);
    }
  }
}

// A missing animator must stop neither the health loss, 100 to 90, nor the ragdoll event.
TEST_F(CharacterReactions, WithoutAnAnimatorOnlyTheRagdollRequestGoesOut) {
  GameObject* go = GameObject::Create("Statue");
  auto* c = go->AddComponent<tCharacter>();
  Engine::Frame(1.0f / 60);
  int ragdolls = 0;
  c->onActiveRagdoll().AddListener([&](const tDamage*) { ++ragdolls; });
  tDamage d(10);
  d.activeRagdoll = true;
  c->TakeDamage(d);
  EXPECT_FLOAT_EQ(c->currentHealth(), 90);
  EXPECT_EQ(ragdolls, 1);
}

// The second call with true changes nothing and so raises nothing.
TEST_F(CharacterReactions, CrouchEventsOnChangeOnly) {
  tCharacter* c = MakeCharacter();
  int crouch = 0, stand = 0;
  c->OnCrouch.AddListener([&] { ++crouch; });
  c->OnStandUp.AddListener([&] { ++stand; });
  c->SetIsCrouching(true);
  c->SetIsCrouching(true);
  c->SetIsCrouching(false);
  EXPECT_EQ(crouch, 1);
  EXPECT_EQ(stand, 1);
}

// ApplyDamage reaches both controllers on the object, each losing 25, while the health helpers
// work on one controller.
TEST_F(CharacterHealth, DeliveryReachesEveryReceiverAndHelpersSkipObjectsWithoutHealth) {
  GameObject* go = GameObject::Create("Twin");
  auto* a = go->AddComponent<tHealthController>();
  auto* b = go->AddComponent<com::skelmor::games::skHealthController>();
  GameObject* rock = GameObject::Create("Rock");
  Engine::Frame(1.0f / 60);
  Tarnell::tDamageHelper::ApplyDamage(go, tDamage(25));
  EXPECT_FLOAT_EQ(a->currentHealth(), 75);
  EXPECT_FLOAT_EQ(b->currentHealth(), 75);
  EXPECT_TRUE(Tarnell::tDamageHelper::CanReceiveDamage(go));
  EXPECT_FALSE(Tarnell::tDamageHelper::CanReceiveDamage(rock));
  Tarnell::tDamageHelper::ApplyDamage(rock, tDamage(25));  // nothing to hurt: nothing happens

  using H = Tarnell::tHealthControllerHelper;
  EXPECT_TRUE(H::HasHealth(go));
  EXPECT_FALSE(H::HasHealth(rock));
  // An object without health counts as dead, so a caller that needs to tell the two apart has to
  // ask HasHealth first.
  EXPECT_TRUE(H::IsDead(rock));
  EXPECT_FALSE(H::IsDead(go));
  H::AddHealth(rock, 10);
  H::ResetHealth(rock);
  H::ChangeHealth(go, 5);
  EXPECT_FLOAT_EQ(a->currentHealth(), 5);  // the first controller of the object
  H::ChangeHealth(go, 0);
  EXPECT_TRUE(H::IsDead(go));
}

// A hazard (a static trigger box) and a body that walks into it.
class DamageArea : public CharacterHealth {
protected:
  // The box spans y from 0 to 1 and one metre to each side of the origin. The period of continuous
  // damage is left at its default, on which the hit times in the tests depend.
  Tarnell::tObjectDamage* MakeHazard(bool continuous) {
    GameObject* go = GameObject::Create("Hazard");
    go->transform()->SetPosition(Vector3(0, 0.5f, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(Vector3(2, 1, 2));
    box->SetIsTrigger(true);
    auto* d = go->AddComponent<Tarnell::tObjectDamage>();
    d->continuousDamage = continuous;
    d->damage.damageValue = 10;
    return d;
  }
  // Gravity is off because the scene has no ground to stand on. Health is filled in the first
  // frame the test runs afterwards.
  tHealthController* MakeVictim(const Vector3& at) {
    GameObject* go = GameObject::Create("Victim");
    go->transform()->SetPosition(at);
    go->AddComponent<CapsuleCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    return go->AddComponent<tHealthController>();
  }
};

// Three hits of 10 take 100 to 70. The next would come at 1.5 s, so stopping at 1.2 s leaves room
// on both sides.
TEST_F(DamageArea, ContinuousDamageEveryPeriodWhileInsideAndNoneAfterLeaving) {
  auto* hazard = MakeHazard(true);
  int sent = 0;
  GameObject* hitSender = nullptr;
  hazard->onSendDamage.AddListener([&](const tDamage& d) {
    ++sent;
    hitSender = d.sender ? d.sender->gameObject() : nullptr;
  });
  auto* victim = MakeVictim(Vector3(0, 1, 0));
  Frames(1.2f);  // hits on entering, at 0.5 s and at 1.0 s
  EXPECT_FLOAT_EQ(victim->currentHealth(), 70);
  EXPECT_EQ(sent, 3);
  EXPECT_EQ(hitSender, hazard->gameObject());
  victim->transform()->SetPosition(Vector3(10, 1, 0));
  // Three more periods pass with the victim 10 m away. A target still listed after leaving would
  // go on losing health.
  Frames(1.5f);
  EXPECT_FLOAT_EQ(victim->currentHealth(), 70);
  EXPECT_TRUE(hazard->targets.empty());
}

// One second inside would bring several hits in continuous mode, and here it brings one. The
// filters are then asked directly, with no physics involved.
TEST_F(DamageArea, SingleHitOnEnterAndFilters) {
  auto* hazard = MakeHazard(false);
  auto* victim = MakeVictim(Vector3(0, 1, 0));
  Frames(1);
  EXPECT_FLOAT_EQ(victim->currentHealth(), 90);

  GameObject* other = GameObject::Create("Other");
  other->tag = "Enemy";
  other->layer = 9;
  struct Case {
    int mask;
    std::vector<std::string> tags;
    bool accepted;
  } cases[] = {
      {0, {}, true},                        // no filter: everything
      {0, {"Player"}, false},               // tag not listed
      {0, {"Player", "Enemy"}, true},       // tag listed
      {1 << 9, {"Player"}, true},           // a layer mask decides alone
      {1 << 3, {"Enemy"}, false},
  };
  for (auto& c : cases) {
    // A mask of 0 means that no mask is set and the tags decide. With any other mask the tags are
    // ignored: layer 9 passes 1 << 9 despite the wrong tag and fails 1 << 3 despite the right one.
    hazard->layerToCollide = c.mask;
    hazard->tags = c.tags;
    EXPECT_EQ(hazard->CanApplyDamage(other), c.accepted) << c.mask;
  }
}

}  // namespace
