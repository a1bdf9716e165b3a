/*
 * Checks that hit points stay between 0 and the maximum, that a change is reported as a fraction
 * together with its unit, and that the on-screen bars follow those reports. Reports go through one
 * static event, so both fixtures clear its listeners before a test. The bars are never handed a
 * unit by the tests; what they show follows from hits on units created beside them. A unit also
 * reports its starting health in its first frame, which is why the bar tests run a few frames
 * before the first hit.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "streetfight/DIRECTION.h"
#include "streetfight/DamageObject.h"
#include "streetfight/EnemyActions.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/UIHUDHealthBar.h"

using namespace engine;

namespace {

// Counts the "Death" messages its unit receives.
class DeathCounter : public Behaviour {
  COMPONENT(DeathCounter, Behaviour)
public:
  int deaths = 0;
  void Death() { ++deaths; }
  // Lists Death among the operations, so that the message can reach it by name.
  OPERATIONS(Death)
};

struct Event {
  float pct;
  GameObject* unit;
};

class Health : public ::testing::Test {
protected:
  // The unit keeps its default health here; the tables below rely on a maximum of 20. Clearing the
  // event drops listeners of earlier tests, which hold a pointer to a fixture that is gone.
  void SetUp() override {
    Engine::Reset();
    HealthSystem::onHealthChange.Clear();
    unit = GameObject::Create("unit");
    hs = unit->AddComponent<HealthSystem>();
    deaths = unit->AddComponent<DeathCounter>();
  }
  // Kept out of SetUp so that a test can also run with nobody listening.
  void Listen() {
    HealthSystem::onHealthChange.AddListener([this](float p, GameObject* u) { events.push_back({p, u}); });
  }
  GameObject* unit = nullptr;
  HealthSystem* hs = nullptr;
  DeathCounter* deaths = nullptr;
  std::vector<Event> events;
};

// Percentages are of the default maximum of 20: 7 - 2 leaves 5, and 5 / 20 is 0.25. No frame runs
// in the loop, so the starting report cannot mix with the one event expected per case.
TEST_F(Health, DamageAndHealingTable) {
  Listen();
  struct Case {
    int hp;
    bool invulnerable;
    int damage;     // SubstractHealth when != 0
    int heal;       // AddHealth when != 0
    int expectedHp;
    int expectedDeaths;
    float expectedPct;
  } cases[] = {
      {20, false, 25, 0, 0, 1, 0.0f},     // overkill stops at 0 and sends "Death" once
      {20, true, 25, 0, 20, 0, 1.0f},     // invulnerable: unchanged, event still raised
      {18, false, 0, 5, 20, 0, 1.0f},     // healing never passes MaxHp
      {0, false, 3, 0, 0, 1, 0.0f},       // already at 0: "Death" again
      {10, false, -15, 0, 20, 0, 1.0f},   // negative damage heals, bounded
      {0, false, 0, 5, 5, 0, 0.25f},      // healing a dead unit sends nothing
      {7, false, 2, 0, 5, 0, 0.25f},
  };
  for (auto& c : cases) {
    hs->CurrentHp = c.hp;
    hs->invulnerable = c.invulnerable;
    // The unit is shared by the cases, so the counter and the event list start afresh each time.
    deaths->deaths = 0;
    events.clear();
    if (c.damage) hs->SubstractHealth(c.damage);
    if (c.heal) hs->AddHealth(c.heal);
    EXPECT_EQ(hs->CurrentHp, c.expectedHp) << "hp " << c.hp << " dmg " << c.damage << " heal " << c.heal;
    EXPECT_EQ(deaths->deaths, c.expectedDeaths);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].pct, c.expectedPct);
    EXPECT_EQ(events[0].unit, unit);
  }
}

TEST_F(Health, WithoutListenersHealthStillChangesAndDeathIsSent) {
  hs->SubstractHealth(25);
  EXPECT_EQ(hs->CurrentHp, 0);
  EXPECT_TRUE(hs->isDead());
  EXPECT_EQ(deaths->deaths, 1);
}

// The value is set before the first frame, so that frame reports 15 / 20 = 0.75. The second frame
// must add nothing.
TEST_F(Health, TheFirstFrameShowsTheStartingValue) {
  Listen();
  hs->CurrentHp = 15;
  Engine::Frame(0.016f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FLOAT_EQ(events[0].pct, 0.75f);
  Engine::Frame(0.016f);
  EXPECT_EQ(events.size(), 1u);
}

TEST(DamageObjects, HitBoxFollowsTheFacing) {
  DamageObject d(3, nullptr);
  EXPECT_FLOAT_EQ(d.duration, 1.0f);
  EXPECT_FLOAT_EQ(d.comboResetTime, 0.5f);
  d.CollSize = 1.0f;
  d.collDistance = 0.8f;
  d.collHeight = 1.2f;
  Vector3 c, h;
  // Facing Right is world -X: 10 - 0.8 gives 9.2, and facing Left gives 10 + 0.8 = 10.8. The last
  // vector holds half sizes: 1.0 / 2 in x and y, and the depth 2.0 / 2 in z.
  d.HitBox({10, 0, 2}, Dir(DIRECTION::Right), 2.0f, c, h);
  EXPECT_EQ(c, Vector3(9.2f, 1.2f, 2));
  EXPECT_EQ(h, Vector3(0.5f, 0.5f, 1.0f));
  d.HitBox({10, 0, 2}, Dir(DIRECTION::Left), 2.0f, c, h);
  EXPECT_FLOAT_EQ(c.x, 10.8f);
  EXPECT_EQ(FacingFromInputX(0.7f), DIRECTION::Right) << "a push right faces Right (world -X)";
  EXPECT_EQ(FacingFromInputX(-0.7f), DIRECTION::Left);
  EXPECT_TRUE(IsInFront(0, -1, DIRECTION::Right));
  EXPECT_FALSE(IsInFront(0, 1, DIRECTION::Right));
}

}  // namespace
// Stands at global scope, so the unnamed namespace is closed above and opened again below.
REGISTER_COMPONENT(DeathCounter)

// ---------------------------------------------------------------- health bars

namespace {

class HealthBars : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    HealthSystem::onHealthChange.Clear();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  // Starts the unit at full health. Only enemies get a second name, "the Ace" beside "Ace", so a
  // test can tell which of the two a bar shows.
  static HealthSystem* Unit(const char* name, const char* tag, int hp) {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    auto* hs = go->AddComponent<HealthSystem>();
    hs->MaxHp = hs->CurrentHp = hp;
    hs->PlayerName = name;
    if (std::string(tag) == "Enemy") go->AddComponent<EnemyActions>()->enemyName = std::string("the ") + name;
    return hs;
  }
  // Wires the bar by hand before any frame runs. Only the player's bar gets a portrait; the
  // enemy's is left unset.
  static UIHUDHealthBar* Bar(bool player) {
    GameObject* go = GameObject::Create(player ? "PlayerBar" : "EnemyBar");
    auto* fill = GameObject::Create("Fill")->AddComponent<Image>();
    auto* name = GameObject::Create("Name")->AddComponent<Text>();
    fill->transform()->SetParent(go->transform());
    name->transform()->SetParent(go->transform());
    auto* bar = go->AddComponent<UIHUDHealthBar>();
    bar->isPlayer = player;
    bar->HpSlider = fill;
    bar->nameField = name;
    if (player) {
      auto* portrait = GameObject::Create("Portrait")->AddComponent<Image>();
      portrait->transform()->SetParent(go->transform());
      bar->playerPortrait = portrait;
    }
    return bar;
  }
};

TEST_F(HealthBars, TheEnemyBarShowsTheEnemyHitLastAndHidesAfterItsEnd) {
  HealthSystem* a = Unit("Ace", "Enemy", 20);
  HealthSystem* b = Unit("Bo", "Enemy", 10);
  HealthSystem* player = Unit("Hero", "Player", 30);
  UIHUDHealthBar* bar = Bar(false);
  Frames(3);
  EXPECT_FALSE(bar->HpSlider->gameObject()->activeSelf()) << "starts hidden, even after the units' first report";

  // The bar changes within the call, with no frame in between: 15 / 20 is 0.75. The player's hit
  // below would give 20 / 30 if it were not ignored.
  a->SubstractHealth(5);
  EXPECT_TRUE(bar->HpSlider->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bar->HpSlider->fillAmount, 0.75f);
  EXPECT_EQ(bar->nameField->text, "the Ace");
  player->SubstractHealth(10);  // not an enemy: ignored
  EXPECT_FLOAT_EQ(bar->HpSlider->fillAmount, 0.75f);
  b->SubstractHealth(10);
  EXPECT_EQ(bar->nameField->text, "the Bo");
  EXPECT_FLOAT_EQ(bar->HpSlider->fillAmount, 0.0f);
  Frames(115);  // 1.9 s: still showing the beaten enemy
  EXPECT_TRUE(bar->HpSlider->gameObject()->activeSelf());
  // 125 frames in all, about 2.08 s, just past the 2 s a beaten enemy stays on show.
  Frames(10);
  EXPECT_FALSE(bar->HpSlider->gameObject()->activeSelf());
  EXPECT_EQ(bar->nameField->text, "");
  HealthSystem* c = Unit("Cy", "Enemy", 10);
  c->GetComponent<EnemyActions>()->enemyName.clear();  // its random name not drawn yet
  c->SubstractHealth(1);
  EXPECT_EQ(bar->nameField->text, "Cy") << "its kind, not an empty name";
}

TEST_F(HealthBars, AWaveStartKeepsTheEnemyBarHiddenAndAHitAfterAKillKeepsItUp) {
  HealthSystem* a = Unit("Ace", "Enemy", 20);
  UIHUDHealthBar* bar = Bar(false);
  Frames(3);
  HealthSystem* b = Unit("Bo", "Enemy", 10);  // the next wave steps in and reports full health
  HealthSystem* c = Unit("Cy", "Enemy", 10);
  Frames(2);
  EXPECT_FALSE(bar->HpSlider->gameObject()->activeSelf()) << "no unhit enemy at full health on show";

  a->SubstractHealth(20);  // beaten: the bar would hide 2 s later
  EXPECT_TRUE(bar->HpSlider->gameObject()->activeSelf());
  Frames(60);
  // Must cancel the pending hide: the 90 frames below end 2.5 s after the kill but only 1.5 s
  // after this hit. 8 / 10 is 0.8.
  b->SubstractHealth(2);  // a hit on another enemy 1 s after the kill
  Frames(90);             // past the beaten enemy's 2 s
  EXPECT_TRUE(bar->HpSlider->gameObject()->activeSelf()) << "the fight goes on: the bar stays";
  EXPECT_EQ(bar->nameField->text, "the Bo");
  EXPECT_FLOAT_EQ(bar->HpSlider->fillAmount, 0.8f);
  // Healing by 0 still raises a report, here at 10 / 10.
  c->AddHealth(0);  // another enemy's full-health report changes nothing on show
  EXPECT_EQ(bar->nameField->text, "the Bo");
  b->SubstractHealth(8);
  Frames(125);
  EXPECT_FALSE(bar->HpSlider->gameObject()->activeSelf()) << "hidden 2 s after the last one shown is beaten";
}

TEST_F(Health, AUnitWithNoHitPointsReportsAnEmptyBarNotNaN) {
  Listen();
  hs->MaxHp = 0;
  hs->CurrentHp = 0;
  // Healing is capped at the maximum of 0, so the fraction would be 0 / 0. NaN equals nothing, so
  // the comparison below would catch it.
  hs->AddHealth(3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pct, 0.0f);
}

TEST_F(HealthBars, ThePlayerBarShowsThePlayerOnly) {
  HealthSystem* player = Unit("Hero", "Player", 30);
  // Set before the first frame, so the bar can pick it up with the starting report, without a hit.
  player->HUDPortrait = std::make_shared<Texture2D>();
  HealthSystem* enemy = Unit("Ace", "Enemy", 20);
  UIHUDHealthBar* bar = Bar(true);
  Frames(2);
  EXPECT_EQ(bar->nameField->text, "Hero");
  EXPECT_EQ(bar->playerPortrait->sprite, player->HUDPortrait);
  player->SubstractHealth(6);
  EXPECT_FLOAT_EQ(bar->HpSlider->fillAmount, 0.8f);
  // Would bring the bar to 10 / 20 = 0.5 if it listened to enemies; it stays at the player's 24 /
  // 30 = 0.8.
  enemy->SubstractHealth(10);
  EXPECT_FLOAT_EQ(bar->HpSlider->fillAmount, 0.8f);
  EXPECT_TRUE(bar->HpSlider->gameObject()->activeSelf());
}

}  // namespace
