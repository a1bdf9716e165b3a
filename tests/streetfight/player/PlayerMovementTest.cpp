/*
 * Checks how the player's movement responds to stick and button events: speeds, states, facing,
 * jumping, landing and death. Tests send input through the fixture, step whole 0.02 s frames and
 * compare the body's velocity, the unit state and the animator parameters. World axes need care
 * here: a push to the right travels towards -X while the unit's forward vector points to +Z, and a
 * push to the left gives +X and -Z. Several tests run a table of cases on one player, so a row
 * starts from what the previous row left behind.
 */
#include "PlayerFixture.h"

using namespace engine;

namespace {

class Movement : public PlayerStage {};

TEST_F(Movement, WalkRunAndReleaseSpeedsAndStates) {
  struct Case {
    const char* step;
    Vector2 stick;
    bool run;
    float speed;  // "MovementSpeed" (the body's speed)
    UNITSTATE state;
    bool runFlag;
  } cases[] = {
      {"walk right", {1, 0}, false, 3.0f, UNITSTATE::IDLE, false},
      {"run", {1, 0}, true, 6.0f, UNITSTATE::RUN, true},
      {"release", {0, 0}, false, 0.0f, UNITSTATE::IDLE, false},
  };
  // Rows build on each other: "run" starts from a walk and "release" from a run, so the last row
  // also proves that the Run flag and the speed are dropped.
  for (auto& c : cases) {
    Direction(c.stick.x, c.stick.y);
    if (c.run) Press("Run");
    float x0 = player->transform()->position().x;
    Step(0.2f);
    // Ten frames cover about 0.6 m at 3 m/s and 1.2 m at 6 m/s, so the bound of -0.1 tests the
    // direction and not the distance.
    float dx = player->transform()->position().x - x0;
    EXPECT_NEAR(anim->GetFloat("MovementSpeed"), c.speed, 0.05f) << c.step;
    EXPECT_EQ(St(), c.state) << c.step;
    EXPECT_EQ(anim->GetBool("Run"), c.runFlag) << c.step;
    if (c.speed > 0) {
      EXPECT_LT(dx, -0.1f) << c.step << ": a push to the right moves towards world -X";
    }
  }
}

TEST_F(Movement, DoubleTapRunsAndDepthStepsUseZSpeed) {
  Direction(1, 0, true);
  Step(0.1f);
  EXPECT_EQ(St(), UNITSTATE::RUN);
  EXPECT_NEAR(body->velocity().x, -6.0f, 0.1f);
  // This event carries no double tap, yet the run state must survive it. Depth speed is 1.5 m/s
  // even while running, and sideways speed falls to zero because the stick's x is now 0.
  Direction(0, 1);
  Step(0.1f);
  EXPECT_EQ(St(), UNITSTATE::RUN) << "running lasts until the stick is released";
  EXPECT_NEAR(body->velocity().z, -1.5f, 0.05f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 0.01f);
  Direction(0);
  Step(0.04f);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
}

TEST_F(Movement, AHeldStickFacesItsWayFromTheFirstEventAndKeepsItWhileWalking) {
  // Reference for the turn: the dot product with it is 1 before turning and -1 after a half turn,
  // so a value strictly between shows a turn in progress.
  Vector3 f0 = player->transform()->forward();
  Direction(-1);
  EXPECT_EQ(movement->getCurrentDirection(), DIRECTION::Left) << "no lag of one event";
  EXPECT_EQ(combat->currentDirection, DIRECTION::Left);
  Step(0.1f);
  float mid = Vec3::Dot(player->transform()->forward(), f0);
  EXPECT_LT(mid, 0.99f) << "turning";
  EXPECT_GT(mid, -0.99f) << "a half turn takes about 0.21 s";
  // Together with the first 0.1 s this makes 0.4 s, well past the 0.21 s of a half turn, so the
  // facing must be exact by now.
  Step(0.3f);
  EXPECT_NEAR(Vec3::Dot(player->transform()->forward(), Vector3(0, 0, -1)), 1.0f, 1e-3f);
  EXPECT_GT(body->velocity().x, 2.9f) << "walking the way it faces";
  Direction(1);
  EXPECT_EQ(movement->getCurrentDirection(), DIRECTION::Right) << "turning back at once";
  Step(0.4f);
  EXPECT_NEAR(Vec3::Dot(player->transform()->forward(), Vector3(0, 0, 1)), 1.0f, 1e-3f);
}

TEST_F(Movement, AfterAnAttackTheFighterFacesTheWayItAttackedUntilTheStickSaysOtherwise) {
  // A combo of one 0.3 s punch, so that a press cannot lead on to a different attack with another
  // length.
  combat->PunchCombo = {Attack("Punch1", 0.3f)};
  struct Case {
    const char* what;
    float holdX;       // stick while punching (0: let go before the punch)
    float duringX;     // stick pushed during the punch (0: unchanged)
    DIRECTION attack;  // facing of the punch
    DIRECTION after;   // facing once the punch is over
  } cases[] = {{"punch holding left", -1, 0, DIRECTION::Left, DIRECTION::Left},
               {"punch holding right", 1, 0, DIRECTION::Right, DIRECTION::Right},
               {"punch left, stick let go", -1, 0.0001f, DIRECTION::Left, DIRECTION::Left},
               {"punch left, stick turned right meanwhile", -1, 1, DIRECTION::Left, DIRECTION::Right}};
  for (const Case& c : cases) {
    Direction(c.holdX);
    // Shorter than a half turn, so a row that reverses the facing presses Punch while the model is
    // still turning. The exact forward vector checked below can then only come from the snap.
    Step(0.1f);
    Press("Punch");
    // No frame has run since the press: the attack state is entered inside the event handler.
    ASSERT_EQ(St(), UNITSTATE::PUNCH) << c.what;
    EXPECT_EQ(combat->lastAttackDirection, c.attack) << c.what;
    EXPECT_NEAR(Vec3::Dot(player->transform()->forward(), Vector3(0, 0, c.attack == DIRECTION::Right ? 1 : -1)),
                1.0f, 1e-3f)
        << c.what << ": the punch snaps to its facing";
    // Values above 0.001 are pushed as they stand, while the tiny 0.0001 in the table is a marker
    // for letting go. Zero sends no event, which leaves the stick as it was.
    if (c.duringX > 0.001f) Direction(c.duringX);
    else if (c.duringX > 0) Direction(0);
    Step(0.6f);  // the punch's 0.3 s, then a half turn's 0.21 s at most
    ASSERT_NE(St(), UNITSTATE::PUNCH) << c.what;
    EXPECT_EQ(movement->getCurrentDirection(), c.after) << c.what;
    EXPECT_EQ(combat->currentDirection, c.after) << c.what;
    EXPECT_NEAR(Vec3::Dot(player->transform()->forward(), Vector3(0, 0, c.after == DIRECTION::Right ? 1 : -1)),
                1.0f, 1e-3f)
        << c.what << ": no turning its back after the punch";
    // Lets go between rows so the next one does not start walking; the facing is carried over.
    Direction(0);
    Step(0.1f);
  }
}

TEST_F(Movement, JumpDropsGroundSpeedAndAirSteeringTakesAThirdOfASecond) {
  Direction(1);
  Press("Run");
  Step(0.2f);
  ASSERT_NEAR(body->velocity().x, -6.0f, 0.1f);
  Press("Jump");
  // The press only records a request. The velocity changes in the following fixed update, which is
  // why a frame is stepped before the take-off is checked.
  EXPECT_TRUE(movement->JumpNextFixedUpdate);
  Step(0.02f);
  EXPECT_EQ(St(), UNITSTATE::JUMPING);
  EXPECT_TRUE(movement->jumpInProgress);
  EXPECT_FLOAT_EQ(body->velocity().x, 0.0f) << "ground speed dropped at take-off";
  // The tolerance leaves room for gravity in the first step: at 9.81 m/s² that is about 0.2 m/s
  // off the 8.0.
  EXPECT_NEAR(body->velocity().y, 8.0f, 0.25f);
  EXPECT_TRUE(anim->GetBool("JumpInProgress"));
  EXPECT_FALSE(anim->GetBool("Run"));

  Press("Jump");
  // False proves two things: the take-off frame used up the first request, and the second press
  // did not queue a new one.
  EXPECT_FALSE(movement->JumpNextFixedUpdate) << "no jump while JUMPING";
  Direction(1);  // the stick is still held right
  Step(0.16f);
  EXPECT_NEAR(body->velocity().x, -1.44f, 0.02f) << "8 steps of 0.18 m/s";
  // Nine more steps make 17 in all; 17 * 0.18 would be 3.06 m/s, so the exact 3.0 shows the cap at
  // work.
  Step(0.18f);
  EXPECT_FLOAT_EQ(body->velocity().x, -3.0f) << "AirMaxSpeed reached within 1/3 s";
  Direction(0.4f);
  Step(0.1f);
  EXPECT_FLOAT_EQ(body->velocity().x, -3.0f) << "less than half a deflection keeps the speed";
}

TEST_F(Movement, LandingRecoveryHoldsTheUnitThenIdles) {
  Press("Jump");
  // Stepping one frame at a time catches the very frame that enters LAND, and the limit of 200
  // frames (4 s) turns a landing that never comes into a failed assertion instead of a hang.
  int frames = 0;
  while (St() != UNITSTATE::LAND && frames++ < 200) Step(0.02f);
  ASSERT_EQ(St(), UNITSTATE::LAND);
  EXPECT_FALSE(movement->jumpInProgress);
  EXPECT_FALSE(anim->GetBool("JumpInProgress"));
  // Holds only because the loop stopped on the landing frame; one more step would move Time::time
  // on.
  EXPECT_FLOAT_EQ(movement->landTime, Time::time);
  float x0 = player->transform()->position().x;
  Direction(1);
  Step(0.08f);
  EXPECT_EQ(St(), UNITSTATE::LAND);
  EXPECT_NEAR(player->transform()->position().x, x0, 1e-3f) << "no input moves the unit while landing";
  // The recovery must end between 0.08 s and 0.14 s after landing. No new stick event is sent, so
  // the walk that follows comes from the push remembered during LAND.
  Step(0.06f);
  EXPECT_EQ(St(), UNITSTATE::IDLE);
  EXPECT_LT(player->transform()->position().x, x0 - 0.01f) << "walking again once idle";
}

TEST_F(Movement, OutsideMovementStatesTheStickIsOnlyRememberedAndAfterDeathNothingActs) {
  for (UNITSTATE s : {UNITSTATE::PUNCH, UNITSTATE::HIT, UNITSTATE::KNOCKDOWN, UNITSTATE::PICKUPITEM}) {
    // Clears the direction left by the previous state, so that each round starts from a stick at
    // rest.
    movement->inputDirection = {0, 0};
    state->SetState(s);
    Direction(1, 0, true);
    Press("Run");
    Press("Jump");
    Step(0.04f);
    EXPECT_EQ(St(), s) << ToString(s) << ": no run, no idle";
    EXPECT_FALSE(movement->JumpNextFixedUpdate) << ToString(s);
    // 0 is the value before any accepted turn, and it must still be there after four rounds of
    // pushing right.
    EXPECT_EQ(int(movement->getCurrentDirection()), 0) << ToString(s) << ": no turn";
    Direction(0);  // the stick let go mid-attack
  }
  // Back in a movement state the remembered direction is applied again. The last event was a
  // release, so a nonzero velocity here would mean that it had been ignored.
  state->SetState(UNITSTATE::IDLE);
  Step(0.1f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f) << "a stick let go during an attack leaves no walk behind";
  GameObject* gm = GameObject::Create("GameManager");
  gm->SetActive(false);
  // The instance is assigned by hand, so the death handling finds a manager and a panel that this
  // test controls.
  GameManager::Instance = gm->AddComponent<GameManager>();
  GameObject* failPanel = GameObject::Create("FailPanel");
  GameManager::Instance->FailPanel = failPanel;
  player->SendMessage("Death");
  EXPECT_TRUE(movement->isDead);
  // Hidden by hand between the two messages: if the second Death were handled too, the panel would
  // be shown again and the check would notice.
  failPanel->SetActive(false);
  player->SendMessage("Death");
  EXPECT_FALSE(failPanel->activeSelf()) << "a fighter dies once: no second failure";
  // The pointer is static while the object belongs to this scene, so it is cleared before a later
  // test could follow it.
  GameManager::Instance = nullptr;
  Direction(1);
  Press("Jump");
  Step(0.1f);
  // Unlike during an attack, a push after death is not even remembered.
  EXPECT_EQ(movement->inputDirection, Vector2(0, 0));
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
}

TEST_F(Movement, MissingReferencesAreLoggedAtFirstFrame) {
  // Must exist before the frame is stepped, since it counts the messages logged during its
  // lifetime. An expected count of 1 also rules out a repeat.
  LogCapture log;
  auto* bare = GameObject::Create("Bare");
  bare->AddComponent<PlayerMovement>();
  Step(0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error, "No animator found inside Bare"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "No Rigidbody component found on Bare"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "No UnitState component found on Bare"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "No Capsule Collider found on Bare"), 1);
}

}  // namespace
