/*
 * Runs the player through short stretches of simulated time with weapons, pick-ups, breakable
 * props and a training dummy, and reads what is left afterwards. An equipped weapon is used by a
 * Punch press, loses uses by swing or by hit, and goes once the last attack is over; the tests
 * follow this through the combat state, the hand's children and the HUD text. Press takes effect
 * at once, while range checks and removals need a Step before they can be seen. Objects that may
 * be destroyed on the way are held by Ref, which then turns false.
 */
#include "PlayerFixture.h"
#include "engine/core/Random.h"
#include "streetfight/BreakableObject.h"
#include "streetfight/HealthPickup.h"
#include "streetfight/TrainingDummy.h"
#include "streetfight/UIWeaponUses.h"
#include "streetfight/WeaponPickup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class Items : public PlayerStage {
protected:
  void SetUp() override {
    PlayerStage::SetUp();
    // Right is world -X on this stage: the enemy of the by-hit test stands at x -0.8 and is
    // struck.
    FaceRight();
  }
  Weapon Bat(DEGENERATETYPE type, int uses) {
    Weapon w;
    w.weaponName = "Bat";
    w.degenerateType = type;
    w.timesToUse = uses;
    // With 0.3 passed here, the attack is still running 0.2 s after the press and over at 0.4 s,
    // the two moments the tests look at.
    w.damageObject = Attack("WeaponAttack", 0.3f);
    w.damageObject.hitSFX = "BatHit";
    w.breakSound = "BatBreak";
    return w;
  }
  GameObject* Template(const char* name) {
    auto* t = GameObject::Create(name);
    // A marked template is left out of World::FindObjectsOfType. The props test relies on it: its
    // "Item" template has a Rigidbody and a matching name, yet 0 items are expected when nothing
    // drops.
    World::MarkTemplate(t);
    return t;
  }
};

TEST_F(Items, WeaponWearsOutByUse) {
  combat->equipWeapon(Bat(DEGENERATETYPE::DEGENERATEONUSE, 2));
  Press("Punch");
  EXPECT_EQ(St(), UNITSTATE::USEWEAPON);
  EXPECT_EQ(combat->lastAttackInput, "WeaponAttack");
  EXPECT_EQ(combat->lastAttack.inflictor.get(), player);
  Step(0.4f);
  ASSERT_NE(combat->GetCurrentWeapon(), nullptr);
  EXPECT_EQ(combat->GetCurrentWeapon()->timesToUse, 1);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
  Press("Punch");
  Step(0.2f);
  EXPECT_NE(combat->GetCurrentWeapon(), nullptr) << "breaks after the attack";
  Step(0.2f);
  EXPECT_EQ(combat->GetCurrentWeapon(), nullptr);
}

TEST_F(Items, ACarriedWeaponIsInTheHandAndItsUsesOnTheHud) {
  GameObject* hand = GameObject::Create("RightHand");
  hand->transform()->SetParent(player->transform(), false);
  combat->weaponBone = hand->transform();
  // The model is inactive, so the copy placed in the hand has to be switched on when the weapon is
  // equipped; inHand is checked for that below.
  GameObject* model = GameObject::Create("PipeInHand");
  model->SetActive(false);
  GameObject* broken = GameObject::Create("PipeBroken");
  broken->SetActive(false);
  GameObject* hud = GameObject::Create("WeaponUses");
  auto* line = GameObject::Create("Text")->AddComponent<engine::Text>();
  line->transform()->SetParent(hud->transform());
  auto* back = hud->AddComponent<engine::Image>();
  auto* uses = hud->AddComponent<UIWeaponUses>();
  uses->usesText = line;
  uses->background = back;
  Step(0.04f);
  EXPECT_FALSE(line->enabled()) << "nothing carried, nothing shown";

  Weapon w = Bat(DEGENERATETYPE::DEGENERATEONUSE, 2);
  w.weaponName = "Pipe";
  w.playerHandTemplate = model;
  w.WeaponEndState = broken;
  combat->equipWeapon(w);
  Step(0.02f);
  ASSERT_EQ(hand->transform()->childCount(), 1u) << "drawn in the hand";
  Ref<GameObject> inHand(hand->transform()->GetChild(0)->gameObject());
  EXPECT_TRUE(inHand->activeInHierarchy());
  EXPECT_TRUE(line->enabled());
  EXPECT_EQ(line->text, "PIPE  x2");
  Press("Punch");
  Step(0.02f);
  EXPECT_EQ(line->text, "PIPE  x1");
  Step(0.4f);
  Press("Punch");
  Step(0.5f);
  EXPECT_EQ(combat->GetCurrentWeapon(), nullptr);
  EXPECT_EQ(hand->transform()->childCount(), 0u) << "the broken weapon leaves the hand";
  // Either way passes: the copy may be destroyed or kept switched off for the next time.
  EXPECT_TRUE(!inHand || !inHand->activeInHierarchy()) << "and is not drawn anywhere";
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(back->enabled());
  int pieces = 0;
  // Copies carry "(Clone)" in their name, so the original PipeBroken is not counted.
  for (const auto& go : World::objects())
    if (go->name == "PipeBroken(Clone)") ++pieces;
  EXPECT_EQ(pieces, 1) << "its broken pieces are left behind";

  // The same weapon picked up again (its hand copy reused): in the hand once, at the model's
  // pose, with its full uses, and it wears out as the first did.
  model->transform()->SetLocalPositionAndRotation(Vector3(0, 0.1f, 0), Quat::identity());
  // w still says 2 uses, although that weapon wore out: the uses are counted on the player's own
  // copy, so the same w can be equipped again.
  combat->equipWeapon(w);
  Step(0.02f);
  ASSERT_EQ(hand->transform()->childCount(), 1u);
  Transform* again = hand->transform()->GetChild(0);
  EXPECT_TRUE(again->gameObject()->activeInHierarchy());
  // The model was moved to y 0.1 after the first copy was made, so a reused copy that kept its old
  // pose would fail here.
  EXPECT_NEAR(again->localPosition().y, 0.1f, 1e-5f);
  EXPECT_EQ(line->text, "PIPE  x2");
  Press("Punch");
  Step(0.45f);
  Press("Punch");
  Step(0.5f);
  EXPECT_EQ(combat->GetCurrentWeapon(), nullptr);
  EXPECT_EQ(hand->transform()->childCount(), 0u);
}

TEST_F(Items, WeaponWearsOutByHitAndTheLastHitSoundsLikeBreaking) {
  StageEnemy* enemy = AddEnemy(-0.8f);
  combat->equipWeapon(Bat(DEGENERATETYPE::DEGENERATEONHIT, 2));
  Press("Punch");
  combat->CheckForHit();
  // The order matters: the first hit still goes out with BatHit, and as it takes the uses from 2
  // to 1 the weapon's own hit sound becomes BatBreak, ready for the last one.
  EXPECT_EQ(enemy->lastHit.hitSFX, "BatHit");
  ASSERT_NE(combat->GetCurrentWeapon(), nullptr);
  EXPECT_EQ(combat->GetCurrentWeapon()->timesToUse, 1);
  EXPECT_EQ(combat->GetCurrentWeapon()->damageObject.hitSFX, "BatBreak");
  Step(0.4f);
  Destroy(enemy->gameObject());
  Press("Punch");  // last use: breaks whether or not it hits
  combat->CheckForHit();
  Step(0.4f);
  EXPECT_EQ(combat->GetCurrentWeapon(), nullptr);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
}

TEST_F(Items, WeaponPickupRangeAndPickingUp) {
  auto* go = GameObject::Create("BatPickup");
  Ref<GameObject> pickupObject(go);  // a handle taken while it exists: raw pointers dangle
  go->transform()->SetPosition({3, 0, 0});
  auto* pickup = go->AddComponent<WeaponPickup>();
  pickup->weapon = Bat(DEGENERATETYPE::DEGENERATEONUSE, 3);
  Step(0.04f);
  EXPECT_FALSE(combat->itemInRange);
  go->transform()->SetPosition({0.5f, 0, 0});
  Step(0.04f);
  EXPECT_EQ(combat->itemInRange.get(), go);
  go->transform()->SetPosition({3, 0, 0});
  Step(0.04f);
  EXPECT_FALSE(combat->itemInRange) << "out of range again";
  go->transform()->SetPosition({0.5f, 0, 0});
  Step(0.04f);
  // With an item in range the press picks it up instead of punching; the weapon changes hands
  // within the next 0.22 s.
  Press("Punch");
  EXPECT_EQ(St(), UNITSTATE::PICKUPITEM);
  Step(0.22f);
  ASSERT_NE(combat->GetCurrentWeapon(), nullptr);
  EXPECT_EQ(combat->GetCurrentWeapon()->weaponName, "Bat");
  EXPECT_FALSE(pickupObject) << "the pick-up is consumed";
  Step(0.1f);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
}

TEST_F(Items, HealthPickupHealsOnceOrLogs) {
  health->CurrentHp = 10;
  auto* go = GameObject::Create("Medkit");
  Ref<GameObject> medkit(go);
  go->transform()->SetPosition({0.5f, 0, 0});
  go->AddComponent<HealthPickup>()->RestoreHP = 5;
  Step(0.04f);
  EXPECT_EQ(health->CurrentHp, 15);
  EXPECT_FALSE(medkit);

  LogCapture log;
  // A second object tagged Player, without a health system. At x 20 it is the one near the second
  // kit, with the real player far out of reach.
  auto* stranger = GameObject::Create("Stranger");
  stranger->tag = "Player";
  stranger->transform()->SetPosition({20, 0, 0});
  auto* kit = GameObject::Create("Medkit2");
  Ref<GameObject> kitRef(kit);
  kit->transform()->SetPosition({20.5f, 0, 0});
  kit->AddComponent<HealthPickup>();
  Step(0.04f);
  EXPECT_EQ(log.Count(LogLevel::Info, "no health system found on GameObject 'Stranger'."), 1);
  EXPECT_FALSE(kitRef) << "still consumed";
}

TEST_F(Items, BreakablePropsSwapDropAndDestroy) {
  struct Case {
    float chance;
    bool destroyOnHit;
    bool dropped;
  } cases[] = {{100, true, true}, {0, false, false}};
  for (auto& c : cases) {
    auto* prop = GameObject::Create("Crate");
    Ref<GameObject> propRef(prop);
    prop->transform()->SetPosition({-2, 0, 0});
    auto* b = prop->AddComponent<BreakableObject>();
    b->destroyedGO = Template("Broken");
    GameObject* itemTemplate = Template("Item");
    itemTemplate->AddComponent<Rigidbody>();
    b->spawnItem = itemTemplate;
    b->spawnChance = c.chance;
    b->destroyOnHit = c.destroyOnHit;
    Step(0.02f);
    EXPECT_EQ(prop->layer, kDestroyable);
    // The drop happens inside Hit: the items are counted before the next Step, while their upward
    // speed of 8 is untouched by gravity. Chances of 100 and 0 keep luck out of the result.
    b->Hit(DamageObject(1, player));
    std::vector<Rigidbody*> bodies;
    World::FindObjectsOfType(bodies);
    int items = 0;
    for (auto* rb : bodies)
      if (rb->gameObject()->name.rfind("Item", 0) == 0) {
        ++items;
        EXPECT_FLOAT_EQ(rb->velocity().y, 8.0f);
        Destroy(rb->gameObject());
      }
    EXPECT_EQ(items, c.dropped ? 1 : 0);
    Step(0.02f);
    EXPECT_EQ(bool(propRef), !c.destroyOnHit);
  }
}

TEST_F(Items, TrainingDummyIsPushedAwayFromTheAttacker) {
  for (float attackerX : {-5.0f, 5.0f}) {
    auto* go = GameObject::Create("Dummy");
    go->transform()->SetPosition({0, 0, 5});
    go->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* dummy = go->AddComponent<TrainingDummy>();
    auto* attackerObj = GameObject::Create("Hitter");
    attackerObj->transform()->SetPosition({attackerX, 0, 5});
    DamageObject d(1, attackerObj);
    d.knockBackForce = 2.0f;
    Step(0.02f);
    // Hit stores the push in addForce and the next step turns it into velocity, away from the
    // attacker: from x -5 it is +2, from x 5 it is -2. The force is then zero again, so one hit
    // pushes once.
    dummy->Hit(d);
    Step(0.02f);
    EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity().x, attackerX < 0 ? 2.0f : -2.0f, 1e-3f);
    EXPECT_EQ(dummy->addForce, Vec3::zero);
    Destroy(go);
    Destroy(attackerObj);
  }
}

}  // namespace
