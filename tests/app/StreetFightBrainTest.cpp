// The bot's street-fight decisions on small views of the screen.
#include <gtest/gtest.h>

#include <functional>

#include "app/StreetFightBrain.h"

using app::SeenFighter;
using app::SeenItem;
using app::StreetFightBrain;
using app::StreetFightControls;
using app::StreetFightView;

namespace {

// Every scripted second is about 60 decisions, so the 0.3 s windows below give the brain some 18
// looks at the screen.
constexpr float kFrame = 1.0f / 60.0f;

// Full health (30 of 30) and no enemies or items added, so each test sets only what its decision
// depends on. Facing is 1 for right and -1 for left.
StreetFightView View(float x = 0, float z = 0, int facing = 1) {
  StreetFightView v;
  v.x = x;
  v.z = z;
  v.facing = facing;
  v.health = v.maxHealth = 30;
  return v;
}

// Idle is the default state, and to the brain an idle enemy in reach is one that may swing. Tests
// that want blows at once therefore pass a state such as HIT.
SeenFighter Enemy(int id, float x, float z, int facing, UNITSTATE state = UNITSTATE::IDLE) {
  SeenFighter e;
  e.id = id;
  e.x = x;
  e.z = z;
  e.facing = facing;
  e.state = state;
  return e;
}

// Decisions over `seconds` of frames on a view that does not change; what was pressed at all.
struct Seen {
  bool punch = false, kick = false, jump = false, defend = false;
  engine::Vector2 lastStick{0.0f};
};
// The view is a copy, so the caller's time stays as it was, while the brain is a reference and
// keeps its memory. A second Play on the same brain starts again at time 0.
Seen Play(StreetFightBrain& brain, StreetFightView v, float seconds) {
  Seen s;
  for (float t = 0; t < seconds; t += kFrame) {
    v.time = t;
    StreetFightControls c = brain.Decide(v);
    // Presses add up over the frames, so a single frame's press is enough for true and false means
    // it never came. The stick is overwritten instead and shows just the final frame.
    s.punch |= c.punch;
    s.kick |= c.kick;
    s.jump |= c.jump;
    s.defend |= c.defend;
    s.lastStick = c.stick;
  }
  return s;
}

}  // namespace

TEST(StreetFightBrain, WalksToTheNearestEnemyAndLinesUpInDepth) {
  struct Case {
    const char* what;
    float ex, ez;
    // Larger z is nearer the camera and means stick down: an enemy at z 1.5 wants y -1, one at z
    // -1.5 wants y 1.
    float wantX, wantY;  // sign of the stick (0: none)
  } cases[] = {
      {"ahead on the same line", 5.0f, 0.0f, 1, 0},
      {"behind on the same line", -5.0f, 0.0f, -1, 0},
      {"ahead and nearer the camera: down the screen", 5.0f, 1.5f, 1, -1},
      {"ahead and further back: up the screen", 5.0f, -1.5f, 1, 1},
      {"in reach but off its line in depth", 0.9f, 1.2f, 0, -1},
  };
  for (const Case& c : cases) {
    // A new brain for each case, so nothing remembered from one row can sway the next. The
    // arguments are the skill (0 to 1 in these tests) and the random seed.
    StreetFightBrain brain(1.0f, 1);
    StreetFightView v = View();
    // The second enemy stands 12 away on the same side at z 0. Going for it by mistake would show
    // in the rows with depth, where the stick's y would be 0.
    v.enemies = {Enemy(1, c.ex, c.ez, -1), Enemy(2, c.ex > 0 ? 12.0f : -12.0f, 0, -1)};
    StreetFightControls out = brain.Decide(v);
    // A small dead zone: a stick of 0.005 counts as 0, so a tiny leftover correction does not fail
    // a row that wants no movement.
    auto sign = [](float f) { return f > 0.01f ? 1.0f : f < -0.01f ? -1.0f : 0.0f; };
    EXPECT_EQ(sign(out.stick.x), c.wantX) << c.what;
    EXPECT_EQ(sign(out.stick.y), c.wantY) << c.what;
    EXPECT_FALSE(out.punch || out.kick) << c.what << ": out of reach, nothing to press";
  }
}

TEST(StreetFightBrain, AttacksInReachAndTurnsFirstWhenFacingAway) {
  StreetFightBrain brain(1.0f, 1);
  StreetFightView v = View(0, 0, 1);
  // The enemy has to be reeling here. An idle one at the same distance would make the brain raise
  // its guard before it strikes.
  v.enemies = {Enemy(1, 0.9f, 0.1f, -1, UNITSTATE::HIT)};
  Seen s = Play(brain, v, 1.0f);
  EXPECT_TRUE(s.punch || s.kick) << "lined up and facing it, reeling from a blow: a combo";
  EXPECT_EQ(s.lastStick, engine::Vector2(0.0f)) << "standing still to hit";

  // One decision is enough for the turn: the enemy is at x 0.9 while the fighter faces left, so
  // the first frame must push right and hold back the blow.
  StreetFightBrain turner(1.0f, 1);
  v.facing = -1;
  v.time = 0;
  StreetFightControls c = turner.Decide(v);
  EXPECT_FALSE(c.punch || c.kick) << "a punch would go the wrong way";
  EXPECT_GT(c.stick.x, 0.0f) << "a push towards the enemy turns the fighter";

  // Another new brain, since the first one has already fought for a second and its memory could
  // change what it presses.
  StreetFightBrain ground(1.0f, 1);
  v.facing = 1;
  v.enemies = {Enemy(1, 1.2f, 0.0f, -1, UNITSTATE::KNOCKDOWNGROUNDED)};
  EXPECT_TRUE(Play(ground, v, 0.5f).punch) << "a downed enemy in front gets the ground punch";
}

TEST(StreetFightBrain, BlocksASwingThatComesItsWayAfterItsReactionTime) {
  struct Case {
    const char* what;
    float skill;
    SeenFighter enemy;
    // Each swing is already under way in the first frame and never ends, so this is the time the
    // brain has to react. At 0.3 s skill 1 has its guard up and skill 0 does not.
    float seconds;
    bool wantDefend;
  } cases[] = {
      {"a swing in front, facing it", 1.0f, Enemy(1, 1.3f, 0.0f, -1, UNITSTATE::ATTACK), 0.3f, true},
      {"a swing from behind", 1.0f, Enemy(1, -1.3f, 0.0f, 1, UNITSTATE::ATTACK), 0.3f, true},
      {"a swing facing away", 1.0f, Enemy(1, 1.3f, 0.0f, 1, UNITSTATE::ATTACK), 0.3f, false},
      {"a swing out of reach", 1.0f, Enemy(1, 4.0f, 0.0f, -1, UNITSTATE::ATTACK), 0.3f, false},
      {"a swing on another line in depth", 1.0f, Enemy(1, 1.3f, 1.8f, -1, UNITSTATE::ATTACK), 0.3f, false},
      {"the clumsy bot sees it too late", 0.0f, Enemy(1, 1.3f, 0.0f, -1, UNITSTATE::ATTACK), 0.3f, false},
  };
  for (const Case& c : cases) {
    StreetFightBrain brain(c.skill, 3);
    StreetFightView v = View();
    // An enemy faces the bot at x 0 when its facing points back to it: -1 from x 1.3, or 1 from x
    // -1.3.
    v.enemies = {c.enemy};
    EXPECT_EQ(Play(brain, v, c.seconds).defend, c.wantDefend) << c.what;
  }
}

// Frames of a fight that changes: `at(t)` gives the enemies at t s; what was pressed in [from, to).
Seen PlayScript(StreetFightBrain& brain, StreetFightView v, float from, float to,
                const std::function<std::vector<SeenFighter>(float)>& at) {
  Seen s;
  // The fight is always played from 0, even when only a later part is looked at, because the
  // brain's choice there depends on what it saw before.
  for (float t = 0; t < to; t += kFrame) {
    v.time = t;
    v.enemies = at(t);
    StreetFightControls c = brain.Decide(v);
    // The guard held shows as the fighter's state the next frame.
    v.state = c.defend ? UNITSTATE::DEFEND : UNITSTATE::IDLE;
    // The fighter turns with the stick and keeps its facing when the stick is centred, so a turn
    // takes effect in the next frame's view.
    if (c.stick.x != 0.0f) v.facing = c.stick.x > 0.0f ? 1 : -1;
    // Skipping comes after the state and facing are fed back. With a window from 0.6 s, the guard
    // raised earlier still shapes the view, but its press is not counted.
    if (t < from) continue;
    s.punch |= c.punch;
    s.kick |= c.kick;
    s.jump |= c.jump;
    s.defend |= c.defend;
    s.lastStick = c.stick;
  }
  return s;
}

TEST(StreetFightBrain, StartsABlowOnlyWhenNoEnemyIsFreeToSwingAtIt) {
  // A blow leaves the fighter open until it is over; an enemy that has not swung or been hurt
  // of late swings the moment the player is in its reach.
  using Script = std::function<std::vector<SeenFighter>(float)>;
  // Two of the scripts hold this by reference, so it has to outlive the table of cases.
  const SeenFighter reeling = Enemy(1, 0.9f, 0.0f, -1, UNITSTATE::HIT);
  struct Case {
    const char* what;
    Script enemies;
    // The window takes in `from` and leaves out `to`. In the second row the swing ends at 0.5 s
    // and the window is 0.6 to 0.9 s, so the guard against the swing itself is not counted.
    float from, to;  // s of the fight looked at
    bool wantBlow, wantGuard;
  } cases[] = {
      {"a fresh enemy in reach: the guard goes up first", [](float) { return std::vector{Enemy(1, 0.9f, 0, -1)}; },
       0.0f, 1.0f, false, true},
      {"its swing met the guard: blows while it recovers",
       [](float t) { return std::vector{Enemy(1, 0.9f, 0, -1, t < 0.5f ? UNITSTATE::ATTACK : UNITSTATE::IDLE)}; },
       0.6f, 0.9f, true, false},
      {"a guard that draws no swing gives way to blows", [](float) { return std::vector{Enemy(1, 0.9f, 0, -1)}; },
       1.6f, 2.5f, true, false},
      {"the target reels, another stands ready behind",
       [&](float) { return std::vector{reeling, Enemy(2, -1.3f, 0.2f, 1)}; }, 0.0f, 0.6f, false, true},
      {"the target reels, another walks up", [&](float) { return std::vector{reeling, Enemy(2, 2.2f, 0, -1, UNITSTATE::WALK)}; },
       0.0f, 0.6f, false, true},
      {"the target reels, another walks far off",
       [&](float) { return std::vector{reeling, Enemy(2, 3.4f, 0, -1, UNITSTATE::WALK)}; }, 0.0f, 0.6f, true, false},
      {"the target reels, another stands ready on another line in depth",
       [&](float) { return std::vector{reeling, Enemy(2, 1.3f, 1.5f, -1)}; }, 0.0f, 0.6f, true, false},
      {"an enemy on the ground left alone gets up",
       [](float) { return std::vector{Enemy(1, 1.0f, 0, -1, UNITSTATE::GROUNDHIT)}; }, 0.8f, 1.2f, false, true},
  };
  for (const Case& c : cases) {
    StreetFightBrain brain(1.0f, 5);
    Seen s = PlayScript(brain, View(), c.from, c.to, c.enemies);
    // Either button counts as a blow, since which one the brain picks is its own choice. A false
    // means neither was pressed in the whole window.
    EXPECT_EQ(s.punch || s.kick, c.wantBlow) << c.what << " (blow)";
    EXPECT_EQ(s.defend, c.wantGuard) << c.what << " (guard)";
  }
}

TEST(StreetFightBrain, JumpsOverTheNearerOfTwoEnemiesOnEitherSide) {
  struct Case {
    const char* what;
    float left, right;  // x of the enemy on each side
    bool wantJump;
    float wantStick;
  } cases[] = {
      {"nearer on the right", -1.7f, 1.2f, true, 1.0f},
      {"nearer on the left", -1.1f, 1.5f, true, -1.0f},
      {"the one behind is well off", -3.5f, 1.2f, false, 0.0f},
  };
  for (const Case& c : cases) {
    StreetFightBrain brain(1.0f, 2);
    StreetFightView v = View();
    // Both enemies face the bot and stand 0.1 off its line to either side, so only their x
    // decides. At -1.7 and 1.2 the right one is nearer, and the jump goes right.
    v.enemies = {Enemy(1, c.left, 0.1f, 1), Enemy(2, c.right, -0.1f, -1)};
    StreetFightControls out = brain.Decide(v);
    EXPECT_EQ(out.jump, c.wantJump) << c.what;
    // The direction matters only with a jump; in the last row the stick is not compared.
    if (c.wantJump) {
      EXPECT_EQ(out.stick.x, c.wantStick) << c.what;
    }
  }
}

TEST(StreetFightBrain, TakesItemsWhenTheyHelpAndWalksOnWhenTheAreaIsClear) {
  StreetFightBrain brain(1.0f, 1);
  StreetFightView v = View();
  v.items = {SeenItem{3.0f, 0.0f, false}};
  EXPECT_GT(brain.Decide(v).stick.x, 0.0f) << "nobody about: walks on (past the health it does not need)";

  v.health = 8;
  // The item lies to the left while walking on goes right, so a push left can only be the way back
  // to it.
  v.items = {SeenItem{-3.0f, 0.0f, false}};
  EXPECT_LT(brain.Decide(v).stick.x, 0.0f) << "hurt: back to the health item";

  v.health = 30;
  // The third value marks a weapon; false is the health item used above. An offset of 0.2 by 0.1
  // counts as standing on it.
  v.items = {SeenItem{0.2f, 0.1f, true}};
  EXPECT_TRUE(Play(brain, v, 0.3f).punch) << "standing on a weapon: punch picks it up";
  v.carriesWeapon = true;
  EXPECT_FALSE(Play(brain, v, 0.3f).punch) << "one weapon at a time";
}

TEST(StreetFightBrain, KicksWhatBlocksItsWayAndLeavesTheControlsAloneWhenDown) {
  StreetFightBrain brain(1.0f, 1);
  StreetFightView v = View();
  v.arrow = true;
  // Play never moves the view, so x stays 0 for some 210 frames of pushing. That lack of progress
  // is what the brain has to notice.
  Seen s = Play(brain, v, 3.5f);  // pushing right without getting anywhere (a crate)
  EXPECT_TRUE(s.kick) << "a kick breaks a crate";
  EXPECT_FALSE(s.punch) << "a punch goes over it";

  for (UNITSTATE down : {UNITSTATE::HIT, UNITSTATE::KNOCKDOWN, UNITSTATE::STANDUP}) {
    StreetFightBrain b(1.0f, 1);
    StreetFightView d = View();
    d.state = down;
    // A swing this close would draw the guard from an upright fighter well within the 0.5 s
    // played, so silence here comes from the fighter's own state.
    d.enemies = {Enemy(1, 0.9f, 0, -1, UNITSTATE::ATTACK)};
    Seen r = Play(b, d, 0.5f);
    EXPECT_FALSE(r.punch || r.kick || r.jump || r.defend) << ToString(down);
    EXPECT_EQ(r.lastStick, engine::Vector2(0.0f)) << ToString(down);
  }
}

TEST(StreetFightBrain, TheSameSeedMakesTheSameFight) {
  auto fight = [](uint64_t seed) {
    // Built inside the lambda, so each run starts with the same empty memory and only the seed
    // differs.
    StreetFightBrain brain(0.5f, seed);
    std::vector<int> presses;
    StreetFightView v = View();
    for (int f = 0; f < 600; ++f) {
      v.time = float(f) * kFrame;
      // Blocks of 40 frames, the first of every three a swing: frames 0 to 39 attack, 40 to 119
      // are idle, and frame 130 (130 / 40 = 3, 3 % 3 = 0) attacks again.
      UNITSTATE swing = (f / 40) % 3 == 0 ? UNITSTATE::ATTACK : UNITSTATE::IDLE;
      v.enemies = {Enemy(1, 1.0f, 0.0f, -1, swing), Enemy(2, -1.1f, 0.2f, 1)};
      StreetFightControls c = brain.Decide(v);
      // One bit per button, as the shifts bind tighter than the ors: punch 1, kick 2, jump 4,
      // defend 8. Punch and jump together give 5. The stick is left out of the comparison.
      presses.push_back(c.punch | c.kick << 1 | c.jump << 2 | c.defend << 3);
    }
    return presses;
  };
  EXPECT_EQ(fight(7), fight(7));
  EXPECT_NE(fight(7), fight(8));
}
