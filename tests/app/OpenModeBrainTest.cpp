// The bot's open-mode decisions on small views of the screen.
#include <gtest/gtest.h>

#include "app/OpenModeBrain.h"

using app::OpenModeBrain;
using app::OpenModeControls;
using app::OpenModeView;
using app::SeenFoe;
using engine::Vector2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Vector2 is the ground plane here: x is the world's x and y is its z. The default facing {0, -1}
// looks back down z, so a foe placed at {0, d} faces a player at the origin; a case that needs it
// to look away passes {0, 1}.
SeenFoe Foe(int id, Vector2 at, Vector2 facing = {0.0f, -1.0f}, bool attacking = false, bool targeted = false) {
  SeenFoe f;
  f.id = id;
  f.at = at;
  f.facing = facing;
  f.attacking = attacking;
  f.targeted = targeted;
  return f;
}

// Full health and the given foes; whatever is not set here keeps the defaults of OpenModeView, so
// a test states just the fields its case turns on.
OpenModeView View(std::vector<SeenFoe> foes, Vector2 camForward = {0.0f, 1.0f}) {
  OpenModeView v;
  v.health = v.maxHealth = 100;
  v.camForward = camForward;
  v.foes = std::move(foes);
  return v;
}

struct Seen {
  bool attack = false, lockOn = false, jump = false, block = false;
  Vector2 firstStick{0.0f}, lastStick{0.0f};
};
// Decisions over `seconds` of frames on a view that does not change; what was pressed from
// `from` s on.
Seen Play(OpenModeBrain& brain, OpenModeView v, float seconds, float from = 0.0f) {
  Seen s;
  for (float t = 0; t < seconds; t += kFrame) {
    // `v` is this call's own copy, and its clock starts at 0 again on every call, even when the
    // same brain has been played before.
    v.time = t;
    OpenModeControls c = brain.Decide(v);
    // The brain still decides on the frames before `from`, so whatever it keeps between frames
    // builds up; their presses are just not counted.
    if (t < from) continue;
    // Presses are or-ed together: one frame with the button down sets the flag, and false means
    // that no counted frame pressed it.
    s.attack |= c.attack;
    s.lockOn |= c.lockOn;
    s.jump |= c.jump;
    s.block |= c.block;
    if (t == 0) s.firstStick = c.stick;
    s.lastStick = c.stick;
  }
  return s;
}

void ExpectNear(Vector2 got, Vector2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.02f) << what;
  EXPECT_NEAR(got.y, want.y, 0.02f) << what;
}

}  // namespace

// The wanted stick is the unit direction to the target as the camera splits it: y is the part
// along camForward, x the part to its right. A foe at {0, 20} with camForward {0, -1} gives y =
// -1. The waypoint {-5, 5} is about 7.071 long, which gives {-0.7071, 0.7071}.
TEST(OpenModeBrain, PushesTheStickTowardsItsTargetAsTheCameraSeesIt) {
  struct Case {
    const char* what;
    std::vector<SeenFoe> foes;
    Vector2 camForward;
    bool hasWaypoint;
    Vector2 waypoint;
    Vector2 wantStick;
  } cases[] = {
      {"ahead, the camera looking the same way: up", {Foe(1, {0, 20})}, {0, 1}, false, {}, {0, 1}},
      {"ahead, the camera looking back at the player: down", {Foe(1, {0, 20})}, {0, -1}, false, {}, {0, -1}},
      {"to the world's +x, the camera along +z: right", {Foe(1, {20, 0})}, {0, 1}, false, {}, {1, 0}},
      {"to the world's +x, the camera along +x: up", {Foe(1, {20, 0})}, {1, 0}, false, {}, {0, 1}},
      {"the nearer of two", {Foe(1, {0, 30}), Foe(2, {-8, 0})}, {0, 1}, false, {}, {-1, 0}},
      {"the lock-on's pick over a nearer one", {Foe(1, {0, 30}, {0, -1}, false, true), Foe(2, {-8, 0})}, {0, 1},
       false, {}, {0, 1}},
      {"round an obstacle: the way's next corner first", {Foe(1, {0, 20})}, {0, 1}, true, {-5, 5},
       {-0.7071f, 0.7071f}},
  };
  for (const Case& c : cases) {
    OpenModeBrain brain(1.0f, 1);
    OpenModeView v = View(c.foes, c.camForward);
    v.hasWaypoint = c.hasWaypoint;
    v.waypoint = c.waypoint;
    OpenModeControls out = brain.Decide(v);
    ExpectNear(out.stick, c.wantStick, c.what);
    EXPECT_FALSE(out.attack) << c.what << ": out of reach, nothing to strike";
  }
}

// The distances bracket the ranges: 1.2 is in reach and 6 is not, 8 is within lock-on range and 30
// is not. A block needs a swing, a foe facing the player and a foe in reach, all at once; the last
// three rows take these conditions apart.
TEST(OpenModeBrain, LocksOnNearbyStrikesInReachAndBlocksASwingAtIt) {
  struct Case {
    const char* what;
    float skill;
    SeenFoe foe;
    bool wantAttack, wantLockOn, wantBlock;
  } cases[] = {
      {"in reach: strikes, standing", 1.0f, Foe(1, {0, 1.2f}), true, true, false},
      {"in lock-on range, not yet picked: taps the lock-on", 1.0f, Foe(1, {0, 8}), false, true, false},
      {"already the lock-on's pick: no second tap", 1.0f, Foe(1, {0, 8}, {0, -1}, false, true), false, false, false},
      {"far off: no lock-on", 1.0f, Foe(1, {0, 30}), false, false, false},
      {"swinging at it close by: blocks", 1.0f, Foe(1, {0, 1.2f}, {0, -1}, true), false, false, true},
      {"swinging the other way: strikes", 1.0f, Foe(1, {0, 1.2f}, {0, 1}, true), true, true, false},
      {"swinging out of reach: walks on", 1.0f, Foe(1, {0, 6}, {0, -1}, true), false, true, false},
  };
  for (const Case& c : cases) {
    OpenModeBrain brain(c.skill, 3);
    Seen s = Play(brain, View({c.foe}), 2.0f, 0.3f);  // from once a swing has been seen
    EXPECT_EQ(s.attack, c.wantAttack) << c.what;
    EXPECT_EQ(s.lockOn, c.wantLockOn) << c.what;
    EXPECT_EQ(s.block, c.wantBlock) << c.what;
    if (c.wantAttack || c.wantBlock) {
      EXPECT_EQ(s.lastStick, Vector2(0.0f)) << c.what << ": stands to strike or block";
    }
  }
}

TEST(OpenModeBrain, TurnsToItsTargetBeforeStriking) {
  OpenModeBrain brain(1.0f, 4);
  OpenModeView v = View({Foe(1, {1.2f, 0})});  // in reach, to the player's right
  v.facing = {0, 1};                           // looking up the world's z
  OpenModeControls c = brain.Decide(v);
  EXPECT_FALSE(c.attack) << "a strike goes where the player looks: past it";
  ExpectNear(c.stick, {1, 0}, "a touch of the stick towards it turns the player");
  v.facing = {1, 0};
  v.time = 0.1f;
  c = brain.Decide(v);
  EXPECT_TRUE(c.attack) << "looking at it: strikes";
  EXPECT_EQ(c.stick, Vector2(0.0f));
}

TEST(OpenModeBrain, JumpsThenStepsAsideWhenPushingGetsNowhere) {
  OpenModeBrain brain(1.0f, 1);
  OpenModeView v = View({Foe(1, {0, 20})});
  Seen early = Play(brain, v, 0.5f);
  EXPECT_FALSE(early.jump) << "walking on: no jump yet";
  // A second brain, so the half second the first one spent pushing does not count towards being
  // stuck.
  OpenModeBrain stuck(1.0f, 1);
  Seen s = Play(stuck, v, 1.2f);  // the player does not move: something in the way
  EXPECT_TRUE(s.jump) << "a box or a step: jump";
  Seen aside = Play(stuck, v, 3.0f);
  // The foe is straight ahead, where plain walking gives x = 0, so a large x means a sidestep;
  // fabs accepts either side.
  EXPECT_GT(std::fabs(aside.lastStick.x), 0.5f) << "still stuck after the jump: a sidestep";
}

TEST(OpenModeBrain, NobodyLeftPressesNothing) {
  OpenModeBrain brain(1.0f, 1);
  Seen s = Play(brain, View({}), 1.0f);
  EXPECT_FALSE(s.attack || s.lockOn || s.jump || s.block);
  EXPECT_EQ(s.lastStick, Vector2(0.0f));
}
