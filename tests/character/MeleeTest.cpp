// Hand-to-hand fighting of open-mode characters: the damage window of attack states, the
// hit boxes and the damage they deal, blocks and parries, recoils, body-part receivers, and the
// player's attack controls.
#include <gtest/gtest.h>

#include <cmath>

#include "CharacterFixture.h"
#include "character/tAnimatorTag.h"
#include "character/tDamageReceiver.h"
#include "character/tHitBox.h"
#include "character/tInput.h"
#include "character/tMeleeAttackControl.h"
#include "character/tMeleeCombatInput.h"
#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "shell/GameManager.h"

using namespace engine;
using Tarnell::tDamage;
using Tarnell::tHealthController;
using Tarnell::tCharacterController::InputDevice;
using Tarnell::tCharacterController::tDamageReceiver;
using Tarnell::tCharacterController::tInput;
using Tarnell::tEventSystems::tIMeleeFighter;
using namespace Tarnell::tMelee;
using com::skelmor::games::skMeleeCombatInput;

namespace melee_testing {
/// An attacker that records what defenders do to it.
class RecordingFighter : public Behaviour, public virtual tIMeleeFighter {
  COMPONENT(RecordingFighter, Behaviour)
public:
  // Counts of the calls a defender, the manager or an attack state makes on this fighter; the
  // tests compare them with exact numbers, so a second call for the same event fails a test too.
  int enables = 0, disables = 0, resets = 0, recoils = 0;
  // Keeps the ids in call order, so a test sees both how often an attack was broken and with which
  // recoil id.
  std::vector<int> breaks;
  void OnEnableAttack() override { ++enables; }
  void OnDisableAttack() override { ++disables; }
  void ResetAttackTriggers() override { ++resets; }
  void OnReceiveAttack(tDamage&, tIMeleeFighter*) override {}
  void BreakAttack(int id) override { breaks.push_back(id); }
  void OnRecoil(int) override { ++recoils; }
  bool isAttacking() const override { return false; }
  bool isArmed() const override { return false; }
  bool isBlocking() const override { return false; }
  Transform* fighterTransform() const override { return transform(); }
  GameObject* fighterGameObject() const override { return gameObject(); }
  Tarnell::tICharacter* character() const override { return nullptr; }
};

}  // namespace melee_testing
// Sits outside the namespace, so the class is named in full here; the using line after it gives
// the tests the short name.
REGISTER_COMPONENT(melee_testing::RecordingFighter)
using melee_testing::RecordingFighter;

namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorControllerParameterType;

// Tests build their scene from these helpers, run at least one frame so the managers link their
// limbs, then either call the hit methods directly or drive the buttons and the animator. A test
// that loops over whole scenes resets the engine and the physics in each pass and builds
// everything again, because pointers from the pass before no longer belong to the scene.
class Melee : public charactertest::CharacterFixture {
protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    Ground();
  }

  /// A fist: a limb's attack object with one sphere hit box under `parent`.
  static tMeleeAttackObject* Fist(Transform* parent, const std::string& part, const Vector3& local, int percent = 100) {
    GameObject* limb = GameObject::Create(part);
    // With false the limb takes its place relative to the parent, so the local position set next
    // is the offset from the character, wherever that stands.
    limb->transform()->SetParent(parent, false);
    limb->transform()->SetLocalPosition(local);
    auto* attack = limb->AddComponent<tMeleeAttackObject>();
    // The same string goes into a member's bodyPart in Attacker() and MeleePlayer(). Neither
    // helper sets the member's attackObject, so a different spelling here would leave the tests
    // without a fist to read.
    attack->attackObjectName = part;
    GameObject* boxObject = GameObject::Create("HitBox");
    boxObject->transform()->SetParent(limb->transform(), false);
    auto* sphere = boxObject->AddComponent<SphereCollider>();
    sphere->SetRadius(0.15f);
    auto* box = boxObject->AddComponent<tHitBox>();
    box->damagePercentage = percent;
    // The list is filled by hand with exactly one box, which is what BoxOf() relies on when it
    // takes element 0.
    attack->hitBoxes.push_back(box);
    return attack;
  }

  /// An attacker at the origin facing +Z: a fighter, a melee manager and a right fist reaching 0.6 m ahead.
  GameObject* Attacker(RecordingFighter** fighter = nullptr) {
    GameObject* go = GameObject::Create("Attacker");
    go->tag = "Enemy";
    auto* f = go->AddComponent<RecordingFighter>();
    // The out pointer is optional: tests that look only at health or at the manager's events leave
    // it null.
    if (fighter) *fighter = f;
    Fist(go->transform(), "RightLowerArm", {0, 1.2f, 0.6f});
    auto* m = go->AddComponent<tMeleeManager>();
    // Decides between damage and recoil: a target tagged "Player" or "Target" can be hurt, while
    // one built as "Untagged" can only make the fist recoil. The attacker's own tag, "Enemy", is
    // not in the list.
    m->hitProperties.hitDamageTags = {"Player", "Target"};
    // The member gets only its body part name. Its attackObject is filled in once the manager has
    // started, so a frame must run before RightFist() is used.
    m->Members.push_back({});
    m->Members.back().bodyPart = "RightLowerArm";
    return go;
  }

  /// A target with health, a body capsule and body-part receivers on two bones.
  static tHealthController* Target(const Vector3& at, const char* tag = "Target") {
    GameObject* go = GameObject::Create("Target");
    go->tag = tag;
    go->transform()->SetPosition(at);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    // Kinematic, so gravity and contacts leave the target where it was put; several tests place it
    // with no regard to what is below it.
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* h = go->AddComponent<tHealthController>();
    for (const char* bone : {"Chest", "Head"}) {
      GameObject* b = GameObject::Create(bone);
      // The bones carry the root's tag, so a contact with the chest or the head passes or fails
      // the tag check just as one with the body capsule does.
      b->tag = tag;
      b->transform()->SetParent(go->transform(), false);
      // The first letter tells the two bones apart: "Chest" goes to 1.2 m, the height of the
      // fists, and "Head" to 1.6 m.
      b->transform()->SetLocalPosition({0, bone[0] == 'C' ? 1.2f : 1.6f, 0});
      b->AddComponent<SphereCollider>()->SetRadius(0.2f);
      b->AddComponent<tDamageReceiver>();
    }
    return h;
  }

  static tMeleeManager* ManagerOf(GameObject* go) { return go->GetComponent<tMeleeManager>(); }
  // Takes member 0, which is the right arm both in Attacker() and in MeleePlayer(). Before the
  // manager's first frame there is no attack object to return.
  static tMeleeAttackObject* RightFist(GameObject* go) { return ManagerOf(go)->Members[0].attackObject.get(); }
  static tHitBox* BoxOf(tMeleeAttackObject* a) { return a->hitBoxes[0].get(); }

  /// The melee player: the fixture's character with the melee input, a manager and both fists.
  skMeleeCombatInput* MeleePlayer(const Vector3& at = Vector3(0.0f)) {
    // Has to come first: it creates the player that the input, the fists and the manager are then
    // attached to.
    MakeBody(at, MeleeController());
    auto* input = player->AddComponent<skMeleeCombatInput>();
    Fist(player->transform(), "RightLowerArm", {0.2f, 1.2f, 0.5f});
    Fist(player->transform(), "LeftLowerArm", {-0.2f, 1.2f, 0.5f});
    auto* m = player->AddComponent<tMeleeManager>();
    // The right arm is added first and so becomes member 0; the test of death in mid-attack reads
    // the fist by that index.
    for (const char* part : {"RightLowerArm", "LeftLowerArm"}) {
      m->Members.push_back({});
      m->Members.back().bodyPart = part;
    }
    // Lets the new components start, so callers get a player whose members already point at their
    // fists and whose input can be used at once.
    Frame();
    return input;
  }

  /// The fixture's controller with a 1 s punch (window 0.2..0.6) reached by "WeakAttack", a
  /// strong punch by "StrongAttack", both tagged "Attack".
  static std::shared_ptr<AnimatorController> MeleeController() {
    auto c = Controller();
    for (const char* t : {"WeakAttack", "StrongAttack"}) c->AddParameter(t, Type::Trigger);
    for (const char* i : {"AttackID", "DefenseID"}) c->AddParameter(i, Type::Int);
    c->AddParameter("IsBlocking", Type::Bool);
    c->AddParameter("MoveSet_ID", Type::Float);
    auto& layer = c->layers[0];
    for (const char* name : {"Punch", "StrongPunch"}) {
      auto& s = layer.AddState(name);
      s.AddBehaviour<Tarnell::tCharacterController::tAnimatorTag>()->tags = {"Attack"};
      // The state lasts 1 s, so the fractions are also seconds: the window opens about 0.2 s after
      // the punch begins and closes about 0.6 s after. Only the right arm is named; the left fist
      // takes no part.
      auto* w = s.AddBehaviour<tMeleeAttackControl>();
      w->startDamage = 0.2f;
      w->endDamage = 0.6f;
      w->bodyParts = {"RightLowerArm"};
      auto& back = s.AddTransition("Locomotion");
      // Exit time 1 with no blend plays the punch through once and then drops straight back to
      // "Locomotion". That is what ends the attack when nothing interrupts it.
      back.hasExitTime = true;
      back.exitTime = 1;
      back.duration = 0;
    }
    // Both attacks start from the controller's first state only, so a trigger does not cut one
    // punch short with the other. The zero duration makes the punch the current state without a
    // blend, which lets tests ask for it by name a frame or so after the press.
    auto& weak = layer.states[0].AddTransition("Punch");
    weak.When("WeakAttack", Mode::If);
    weak.duration = 0;
    auto& strong = layer.states[0].AddTransition("StrongPunch");
    strong.When("StrongAttack", Mode::If);
    strong.duration = 0;
    return c;
  }

  // The button is down for exactly one frame. The release is set after that frame, so it is the
  // next frame that sees the button up.
  static void Press(const char* button) {
    VirtualInput::SetButtonDown(button);
    Frame();
    VirtualInput::SetButtonUp(button);
  }
};

// ---------------------------------------------------------------- damage of a hit

TEST_F(Melee, HitDamageIsTheTemplatePlusModifierTimesTheBoxShareRoundedHalfToEven) {
  // The damage is (20 x multiplier + 5) x 50%, with a multiplier of 0 counting as 1. That gives
  // 12.5, 12.5, 22.5 and 32.5, each of which lies exactly between two whole numbers and goes to
  // the even one: 12, 12, 22 and 32.
  struct Case {
    int multiplier;
    float expected;
  } cases[] = {{0, 12}, {1, 12}, {2, 22}, {3, 32}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.multiplier);
    Engine::Reset();
    Physics::Reset();
    GameObject* a = Attacker();
    tHealthController* target = Target({0, 0, 5});
    Frame();
    tMeleeAttackObject* fist = RightFist(a);
    fist->damage.damageValue = 20;  // the manager copied its default 10 at start
    fist->damageModifier = 5;
    BoxOf(fist)->damagePercentage = 50;
    // Opens the window by hand in place of an attack state and hands over the multiplier. OnHit()
    // is then called directly, so the target can stand 5 m away and no physical contact adds a
    // second hit.
    ManagerOf(a)->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, true, k.multiplier, 0, 0, false, false, 0, "");
    fist->OnHit(BoxOf(fist), target->GetComponent<Collider>());
    EXPECT_EQ(target->currentHealth(), 100 - k.expected);
  }
}

// ---------------------------------------------------------------- the damage window

TEST_F(Melee, AttackStateOpensTheWindowBetweenItsFractionsAndTellsTheFighterOnce) {
  RecordingFighter* fighter = nullptr;
  GameObject* a = Attacker(&fighter);
  auto c = std::make_shared<AnimatorController>();
  auto& layer = c->AddLayer("Base Layer");
  auto& s = layer.AddState("Swing");  // an empty state plays 1 s
  // Looping lets one state pass through its window twice within the test, without leaving and
  // entering again.
  s.loop = StateLoop::Loop;
  auto* w = s.AddBehaviour<tMeleeAttackControl>();
  w->startDamage = 0.25f;
  w->endDamage = 0.5f;
  w->damageType = "Jab";
  w->debug = true;
  auto* anim = a->AddComponent<Animator>();
  anim->runtimeAnimatorController = c;
  Frame();
  tMeleeAttackObject* fist = RightFist(a);
  LogCapture log;
  std::vector<std::pair<float, bool>> changes;  // state time in its loop, window open
  bool was = fist->canApplyDamage;
  // At 60 frames a second this is 2 s, or two loops of the 1 s state: one opening and one closing
  // in each, hence the four changes expected below.
  for (int f = 1; f <= 120; ++f) {
    Frame();
    if (fist->canApplyDamage == was) continue;
    // The normalized time keeps growing over the loops, 1.25 in the second one for example, so the
    // whole part is taken off before it is compared with the window's fractions.
    float t = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The assignment inside the pair also updates the remembered state, so the next entry is
    // written only when the window flips again.
    changes.push_back({t - std::floor(t), was = fist->canApplyDamage});
  }
  // Opens on the first frame at or past 0.25 of each loop, closes on the first past 0.5: the loop reopens it.
  ASSERT_EQ(changes.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    bool opens = i % 2 == 0;
    EXPECT_EQ(changes[size_t(i)].second, opens);
    float edge = opens ? 0.25f : 0.5f;
    EXPECT_GE(changes[size_t(i)].first, edge) << i;
    // The window can change only on a frame, so it may be late by up to one frame, 1/60 of this 1
    // s state. The extra 1e-4 covers float rounding.
    EXPECT_LT(changes[size_t(i)].first, edge + 1.0f / 60 + 1e-4f) << i;
  }
  EXPECT_EQ(fighter->enables, 1);  // entering only, not each loop
  EXPECT_EQ(log.Count(LogLevel::Info, "Attacker attack Jab enable damage in 0.2"), 2);
  EXPECT_EQ(log.Count(LogLevel::Info, "Attacker attack Jab disable damage in 0.5"), 2);
  // The hit box's trigger has to follow the flag: an enabled trigger on a closed window would go
  // on reporting contacts.
  EXPECT_TRUE(BoxOf(fist)->trigger()->enabled() == fist->canApplyDamage);
}

// The state is left at about 0.3 of its length, well before its end fraction of 0.9, so the
// closing seen here comes from the exit and not from the window running out.
TEST_F(Melee, LeavingTheStateClosesTheWindowAndResetsTriggersWhenAsked) {
  RecordingFighter* fighter = nullptr;
  GameObject* a = Attacker(&fighter);
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Stop", Type::Trigger);
  auto& layer = c->AddLayer("Base Layer");
  auto& s = layer.AddState("Swing");
  auto* w = s.AddBehaviour<tMeleeAttackControl>();
  w->endDamage = 0.9f;
  w->resetAttackTrigger = true;
  // The target state is named before it is added two lines down; the transition refers to it by
  // name. Without a blend, one frame after the trigger is enough to be out of "Swing".
  s.AddTransition("Idle").When("Stop", Mode::If).duration = 0;
  layer.AddState("Idle");
  auto* anim = a->AddComponent<Animator>();
  anim->runtimeAnimatorController = c;
  Frames(0.3f);
  ASSERT_TRUE(RightFist(a)->canApplyDamage);
  anim->SetTrigger("Stop");
  Frame();
  EXPECT_FALSE(RightFist(a)->canApplyDamage);
  EXPECT_EQ(fighter->disables, 1);
  EXPECT_EQ(fighter->resets, 1);
}

// ---------------------------------------------------------------- contacts

TEST_F(Melee, OneWindowHitsACharacterOnceWhateverPartsItTouchesAndNeverItsOwner) {
  GameObject* a = Attacker();
  tHealthController* target = Target({0, 0, 5});
  // The attacker's own bone (a receiver of its own) sits in reach of its fist.
  GameObject* ownBone = GameObject::Create("OwnChest");
  // Tagged as something the fist may hurt, so the tag check does not spare this bone. Only the
  // rule that a fighter never hits itself can keep the attacker's health at 100.
  ownBone->tag = "Target";
  ownBone->transform()->SetParent(a->transform(), false);
  auto* ownCollider = ownBone->AddComponent<SphereCollider>();
  a->AddComponent<tHealthController>();
  ownBone->AddComponent<tDamageReceiver>();
  Frame();
  tMeleeManager* m = ManagerOf(a);
  tMeleeAttackObject* fist = RightFist(a);
  tHitBox* box = BoxOf(fist);
  // One full swing: the window opens, the body, chest and head are each touched twice, the
  // attacker's own bone once, and the window closes. Six contacts with the target may cost it only
  // one hit of 10.
  auto swing = [&] {
    m->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, true, 0, 0, 0, false, false, 0, "");
    for (const char* part : {"", "Chest", "Head"}) {
      // The empty name stands for the target's root, whose collider is the body capsule; the other
      // names are looked up among its child bones.
      Collider* c = part[0] ? target->transform()->Find(part)->GetComponent<Collider>() : target->GetComponent<Collider>();
      box->OnTriggerEnter(c);
      box->OnTriggerEnter(c);
    }
    box->OnTriggerEnter(ownCollider);
    m->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, false, 0, 0, 0, false, false, 0, "");
  };
  swing();
  EXPECT_EQ(target->currentHealth(), 90);
  EXPECT_EQ(a->GetComponent<tHealthController>()->currentHealth(), 100);
  swing();  // the next window counts again
  EXPECT_EQ(target->currentHealth(), 80);
  // A closed window hurts nobody.
  box->OnTriggerEnter(target->GetComponent<Collider>());
  EXPECT_EQ(target->currentHealth(), 80);
}

// The two targets differ only in place and layer, and neither has a damage tag. The one on layer 5
// is hit first and must leave the count at 0, so the single recoil counted later can only come
// from the other.
TEST_F(Melee, ContactsOutsideTheDamageTagsAreRecoilsOnTheRecoilLayersOnly) {
  RecordingFighter* fighter = nullptr;
  GameObject* a = Attacker(&fighter);
  tHealthController* wall = Target({0, 0, 5}, "Untagged");
  tHealthController* ghost = Target({0, 0, 9}, "Untagged");
  ghost->gameObject()->layer = 5;
  Frame();
  tMeleeManager* m = ManagerOf(a);
  int recoilHits = 0;
  m->onRecoilHit.AddListener([&](const tHitInfo&) { ++recoilHits; });
  m->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, true, 0, 0, 0, false, false, 0, "");
  // The fist is 0.6 m in front: the contact is ahead, within the recoil arc.
  RightFist(a)->OnHit(BoxOf(RightFist(a)), ghost->GetComponent<Collider>());
  EXPECT_EQ(recoilHits, 0);
  RightFist(a)->OnHit(BoxOf(RightFist(a)), wall->GetComponent<Collider>());
  EXPECT_EQ(recoilHits, 1);
  EXPECT_EQ(fighter->recoils, 1);
  EXPECT_EQ(wall->currentHealth(), 100);
  EXPECT_TRUE(m->inRecoil());
  // The recoil ends by itself with time; after 1.1 s the manager must be out of it without any
  // further call.
  Frames(1.1f);
  EXPECT_FALSE(m->inRecoil());
}

TEST_F(Melee, RecoilRangeIsTheSameArcOnEitherSide) {
  GameObject* a = Attacker();
  Frame();
  tMeleeManager* m = ManagerOf(a);
  m->hitProperties.recoilRange = 45;
  // Seen from the attacker at the origin facing +Z, a point 0.5 m aside and 1 m ahead lies about
  // 27 degrees off and is inside the 45 degree range. The points straight to the side are at 90
  // degrees and the last one at 135, all outside. Mirrored points must get the same answer, so the
  // sign of the angle must not matter.
  struct Case {
    Vector3 point;
    bool inRange;
  } cases[] = {{{0, 1, 1}, true}, {{0.5f, 1, 1}, true}, {{-0.5f, 1, 1}, true},
               {{1, 1, 0}, false}, {{-1, 1, 0}, false}, {{-1, 1, -1}, false}};
  for (const Case& k : cases) {
    tHitInfo info;
    info.hitPoint = k.point;
    EXPECT_EQ(m->InRecoilRange(info), k.inRange) << k.point.x << " " << k.point.z;
  }
}

// ---------------------------------------------------------------- the player's side: blocks

TEST_F(Melee, ABlockFacingTheHitTakesNothingAndOnlyThenSparesTheReaction) {
  // The player stands at the origin facing +Z, so z = 2 is in front and z = -2 behind. Only the
  // first case meets all three conditions: blocking, facing the hit, and an attack that does not
  // ignore defense. The others lose the full 10.
  struct Case {
    const char* name;
    Vector3 attackerAt;
    bool blocking;
    bool ignoreDefense;
    float damageTaken;
    bool attackerToldBlocked;
  } cases[] = {
      {"front, blocking", {0, 0, 2}, true, false, 0, true},
      {"behind, blocking", {0, 0, -2}, true, false, 10, false},
      {"front, not blocking", {0, 0, 2}, false, false, 10, false},
      {"front, unblockable", {0, 0, 2}, true, true, 10, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Reset();
    Physics::Reset();
    Ground();
    skMeleeCombatInput* in = MeleePlayer();
    GameObject* a = Attacker();
    a->transform()->SetPosition(k.attackerAt);
    Frame();
    // Set after the last frame, and no frame runs before the hit, so the input's own update cannot
    // change the flag in between.
    in->_isBlocking = k.blocking;
    cc->currentStamina = 100;
    float health = cc->currentHealth();
    tMeleeManager* m = ManagerOf(a);
    m->SetActiveAttack("RightLowerArm", tAttackType::Unarmed, true, 0, 0, 0, k.ignoreDefense, false, 0, "");
    bool blocked = false;
    // The flag comes from the attacker's own damage event, so the test checks what the attacker is
    // told as well as what the player loses.
    m->onDamageHit.AddListener([&](const tHitInfo& info) { blocked = info.targetIsBlocking; });
    RightFist(a)->OnHit(BoxOf(RightFist(a)), player->GetComponent<Collider>());
    EXPECT_EQ(health - cc->currentHealth(), k.damageTaken);
    EXPECT_EQ(blocked, k.attackerToldBlocked);
    EXPECT_EQ(cc->currentStamina, k.attackerToldBlocked ? 95 : 100);  // the record's block cost is 5
  }
}

// Starts with 3 stamina, less than the block cost of 5 seen in the test above: plain subtraction
// would leave -2, and the result must stop at 0.
TEST_F(Melee, BlockStaminaNeverGoesBelowZero) {
  skMeleeCombatInput* in = MeleePlayer();
  GameObject* a = Attacker();
  a->transform()->SetPosition({0, 0, 2});
  Frame();
  in->_isBlocking = true;
  cc->currentStamina = 3;
  tDamage d(10);
  // The sender gives the block its direction. The fighter passed below is null, so the position of
  // the hit can come only from this transform.
  d.sender = a->transform();
  in->OnReceiveAttack(d, nullptr);
  EXPECT_EQ(cc->currentStamina, 0);
}

// Both passes block the hit: the shield's defense event fires once and the reaction is cleared.
// Only a weapon with breakAttack set also reaches back to the attacker, with its own recoilID of
// 4.
TEST_F(Melee, ABlockParriesTheAttackerOnlyWithAWeaponThatBreaksAttacks) {
  for (bool breakAttack : {false, true}) {
    SCOPED_TRACE(breakAttack);
    Engine::Reset();
    Physics::Reset();
    Ground();
    skMeleeCombatInput* in = MeleePlayer();
    GameObject* shield = GameObject::Create("Shield");
    shield->transform()->SetParent(player->transform(), false);
    auto* w = shield->AddComponent<tMeleeWeapon>();
    w->meleeType = tMeleeType::OnlyDefense;
    w->breakAttack = breakAttack;
    w->recoilID = 4;
    int defended = 0;
    w->onDefense.AddListener([&] { ++defended; });
    ManagerOf(player)->SetLeftWeapon(w);
    RecordingFighter* fighter = nullptr;
    GameObject* a = Attacker(&fighter);
    a->transform()->SetPosition({0, 0, 2});
    Frame();
    in->_isBlocking = true;
    tDamage d(10);
    d.sender = a->transform();
    // The record goes in by reference and is changed by the block, which is why its hitReaction
    // can be checked after the call.
    in->OnReceiveAttack(d, fighter);
    EXPECT_EQ(fighter->breaks, breakAttack ? std::vector<int>{4} : std::vector<int>{});
    EXPECT_EQ(defended, 1);
    EXPECT_FALSE(d.hitReaction);
  }
}

// ---------------------------------------------------------------- the player's side: controls

TEST_F(Melee, AttackButtonPunchesThroughTheWindowIntoTheTargetAndFlagsThePlayerAttacking) {
  GameObject* gmObject = GameObject::Create("GameManager");
  // The object is switched off before the component goes on, and Instance is assigned by hand: the
  // test needs only the pointer and its attacking flag, not a running game manager.
  gmObject->SetActive(false);
  auto* gm = gmObject->AddComponent<GameManager>();
  GameManager::Instance = gm;
  MeleePlayer();
  // Stands at x = 0.2, in line with the player's right fist and just ahead of it. MeleePlayer()
  // leaves the damage tags at their default, so that default has to include "Enemy".
  tHealthController* target = Target({0.2f, 0, 1.0f}, "Enemy");
  tInput::instance()->SetInputDevice(InputDevice::Mobile);
  Frames(0.2f);
  Press("RB");
  bool attacking = false, hurt = false;
  // Runs for up to 1 s, the length of the punch, and stops at the first loss of health. The
  // attacking flag is latched on the way, because it may already be off when the loop ends.
  for (int f = 0; f < 60 && !hurt; ++f) {
    Frame();
    attacking = attacking || gm->IsPlayerAttacking;
    hurt = target->currentHealth() < 100;
  }
  EXPECT_TRUE(attacking);
  EXPECT_EQ(target->currentHealth(), 90);  // the manager's default damage, through a real trigger contact
  Frames(1.0f);
  EXPECT_FALSE(gm->IsPlayerAttacking);
  // The pointer is static and outlives the scene; left set, it would lead later tests to an object
  // that is gone.
  GameManager::Instance = nullptr;
}

// The four cases take away one condition at a time: no weapon, a weapon that is merely referenced,
// an equipped one that forbids strong attacks, and finally one that meets every condition.
TEST_F(Melee, StrongAttackFiresOnlyWithAnEquippedWeaponThatAllowsIt) {
  struct Case {
    const char* name;
    bool weapon, equipped, allows, fires;
  } cases[] = {{"fists", false, false, false, false},
               {"weapon found, not equipped", true, false, true, false},
               {"equipped, strong not allowed", true, true, false, false},
               {"equipped", true, true, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Reset();
    Physics::Reset();
    VirtualInput::Reset();
    Ground();
    MeleePlayer();
    if (k.weapon) {
      GameObject* club = GameObject::Create("Club");
      club->transform()->SetParent(player->transform()->Find("RightLowerArm"), false);
      auto* w = club->AddComponent<tMeleeWeapon>();
      w->useStrongAttack = k.allows;
      // Equipping goes through SetRightWeapon(). Writing the field directly only makes the weapon
      // known to the manager, which must not be enough to fire the strong attack.
      if (k.equipped) ManagerOf(player)->SetRightWeapon(w);
      else ManagerOf(player)->rightWeapon = w;
    }
    tInput::instance()->SetInputDevice(InputDevice::Mobile);
    Frames(0.2f);
    Press("RT");
    Frame();
    EXPECT_EQ(cc->animator()->GetCurrentAnimatorStateInfo(0).IsName("StrongPunch"), k.fires);
  }
}

TEST_F(Melee, AFingerOnTheScreenIsNotAMouseClickButTheMouseStillPunches) {
  MeleePlayer();
  Frames(0.2f);
  ASSERT_EQ(tInput::instance()->inputDevice(), InputDevice::MouseKeyboard);
  Input::InjectTouch(0, TouchPhase::Began, {300, 700});  // the first touch: Mouse0 is pressed with it
  Frame();
  Input::InjectTouch(0, TouchPhase::Ended, {300, 700});
  Frames(0.1f);
  // A punch lasts 1 s, so one started by the touch would still be the current state this soon
  // after it.
  EXPECT_FALSE(cc->animator()->GetCurrentAnimatorStateInfo(0).IsName("Punch"));
  // Puts the device back to mouse and keyboard in case the touch switched it, so the click below
  // is judged as a real mouse click.
  tInput::instance()->SetInputDevice(InputDevice::MouseKeyboard);
  Input::InjectMouseButton(0, true);
  Frame();
  Input::InjectMouseButton(0, false);
  Frames(0.1f);
  EXPECT_TRUE(cc->animator()->GetCurrentAnimatorStateInfo(0).IsName("Punch"));
}

TEST_F(Melee, WhileAttackingSprintJumpAndRollAreRefused) {
  skMeleeCombatInput* in = MeleePlayer();
  tInput::instance()->SetInputDevice(InputDevice::Mobile);
  Frames(0.2f);
  // Plenty of stamina, so the refusals below can come only from the attack and not from a lack of
  // it. The check on the next line shows that a jump is allowed before the punch.
  cc->currentStamina = 200;
  EXPECT_TRUE(in->JumpConditions());
  Press("RB");
  Frames(0.1f);
  ASSERT_TRUE(in->isAttacking());
  EXPECT_FALSE(in->JumpConditions());
  // Gives the roll a direction, so a missing move input cannot be the reason it is refused.
  cc->input = {0, 0, 1};
  EXPECT_FALSE(in->RollConditions());
  VirtualInput::SetButtonDown("LeftStickClick");
  Frame();
  EXPECT_FALSE(cc->isSprinting());
  VirtualInput::SetButtonUp("LeftStickClick");
  // And no block while the attack runs.
  VirtualInput::SetButtonDown("LB");
  Frame();
  EXPECT_FALSE(in->isBlocking());
}

TEST_F(Melee, AttackConditionsHoldOnlyOnTheGroundOutsideActionsJumpsCrouchesAndRolls) {
  skMeleeCombatInput* in = MeleePlayer();
  Frames(0.2f);
  ASSERT_TRUE(in->MeleeAttackConditions());
  struct Case {
    const char* name;
    // The lambdas capture nothing and so convert to this plain function pointer, which also
    // settles the type behind their auto parameter.
    void (*spoil)(com::skelmor::games::skThirdPersonController*);
  } cases[] = {
      {"airborne", [](auto* c) { c->SetIsGrounded(false); }},
      {"custom action", [](auto* c) { c->customAction = true; }},
      {"jumping", [](auto* c) { c->isJumping = true; }},
      {"crouching", [](auto* c) { c->SetIsCrouching(true); }},
      {"rolling", [](auto* c) { c->isRolling = true; }},
  };
  for (const Case& k : cases) {
    k.spoil(cc);
    EXPECT_FALSE(in->MeleeAttackConditions()) << k.name;
    // Puts every condition back after each case, so the next one fails for its own reason only. No
    // frame runs in between, so the motor has no chance to change these flags itself.
    cc->SetIsGrounded(true);
    cc->customAction = cc->isJumping = cc->isRolling = false;
    cc->SetIsCrouching(false);
  }
  // Kept out of the table because equipping is a flag of the input component, while the cases
  // there change only the controller.
  in->_isEquipping = true;
  EXPECT_FALSE(in->MeleeAttackConditions());
}

// Both passes break off a punch while its window is open, one by killing the player and one by
// stopping the animator. The punch never plays on to its end fraction of 0.6, so the clean-up has
// to come from somewhere else, and within a single frame.
TEST_F(Melee, DeathOrASwitchedOffAnimatorMidAttackClearsLiveHitBoxesAndThePlayerAttacking) {
  for (bool death : {true, false}) {
    SCOPED_TRACE(death ? "death" : "animator off");
    Engine::Reset();
    Physics::Reset();
    VirtualInput::Reset();
    Ground();
    GameObject* gmObject = GameObject::Create("GameManager");
    gmObject->SetActive(false);
    auto* gm = gmObject->AddComponent<GameManager>();
    GameManager::Instance = gm;
    skMeleeCombatInput* in = MeleePlayer();
    tInput::instance()->SetInputDevice(InputDevice::Mobile);
    Frames(0.2f);
    Press("RB");
    // About 0.35 s into the punch lies well inside its window of 0.2 to 0.6, as the two assertions
    // below confirm before anything is interrupted.
    Frames(0.35f);
    tMeleeAttackObject* fist = ManagerOf(player)->Members[0].attackObject.get();
    ASSERT_TRUE(fist->canApplyDamage);
    ASSERT_TRUE(gm->IsPlayerAttacking);
    if (death) cc->TakeDamage(tDamage(1000));
    else cc->animator()->SetEnabled(false);
    Frame();
    EXPECT_FALSE(fist->canApplyDamage);
    EXPECT_FALSE(BoxOf(fist)->trigger()->enabled());
    EXPECT_FALSE(gm->IsPlayerAttacking);
    EXPECT_FALSE(in->_isAttacking);
    GameManager::Instance = nullptr;
  }
}

// ---------------------------------------------------------------- body-part receivers

TEST_F(Melee, BodyPartMultipliesTheDamageAndOverridesTheReaction) {
  tHealthController* target = Target({0, 0, 5});
  Frame();
  auto* chest = target->transform()->Find("Chest")->GetComponent<tDamageReceiver>();
  chest->damageMultiplier = 2;
  chest->overrideReactionID = true;
  chest->reactionID = 3;
  // Starts at a value the override cannot produce, so a listener that is never called shows up as
  // a failure.
  int reaction = -1;
  chest->_onReceiveDamage.AddListener([&](const tDamage& d) { reaction = d.reaction_id; });
  // The part doubles 15 to 30, which takes the target from 100 to 70. The listener gets the record
  // with the part's reaction id, 3, already written in.
  chest->TakeDamage(tDamage(15));
  EXPECT_EQ(target->currentHealth(), 70);
  EXPECT_EQ(reaction, 3);
}

}  // namespace
