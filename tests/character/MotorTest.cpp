// The third-person motor on the engine's physics: ground bands, jumps, falls, stamina, rolls,
// crouching, slopes and steps.
#include <cmath>

#include "CharacterFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace charactertest {
namespace {

using namespace engine;
using Tarnell::tDamage;

class Motor : public CharacterFixture {};

TEST_F(Motor, GroundBandsDecideGroundedAndExtraGravity) {
  Ground();
  MakeCharacter();
  struct Case {
    const char* what;
    float height;      // feet above the ground
    bool wasGrounded;
    bool grounded;
    float gravitySteps;  // extra gravity applied, in units of extraGravity x step
  } cases[] = {
      {"on the ground", 0.05f, false, true, 0},
      {"between the bands, was grounded", 0.3f, true, true, 2},
      {"between the bands, was airborne", 0.3f, false, false, 2},
      {"above the upper band", 1.0f, true, false, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    cc->rigidbody()->SetVelocity(Vec3::zero);
    cc->rigidbody()->SetPosition(Vector3(0, c.height, 0));
    player->transform()->SetPosition(Vector3(0, c.height, 0));
    Physics::SyncTransforms();
    cc->SetIsGrounded(c.wasGrounded);
    cc->CheckGround();
    EXPECT_EQ(cc->isGrounded(), c.grounded);
    EXPECT_NEAR(cc->groundDistance, c.height, 0.011f);
    EXPECT_NEAR(cc->rigidbody()->velocity().y, c.gravitySteps * cc->extraGravity() * Time::fixedDeltaTime, 1e-4f);
  }
}

TEST_F(Motor, FrictionFollowsStandingMovingAndAirborne) {
  Ground();
  MakeCharacter();
  Frames(0.2f);
  EXPECT_EQ(cc->capsuleCollider()->material(), cc->maxFrictionPhysics);
  Hold({0, 0, 1}, 0.2f);
  EXPECT_EQ(cc->capsuleCollider()->material(), cc->frictionPhysics);
  player->transform()->SetPosition(Vector3(0, 3, 0));
  Hold({0, 0, 1}, 0.1f);
  EXPECT_EQ(cc->capsuleCollider()->material(), cc->slippyPhysics);
}

TEST_F(Motor, StandingJumpWaitsMovingJumpLeavesAtOnceAndThePushLastsItsTimer) {
  Ground();
  MakeCharacter();
  Frames(0.2f);
  cc->Jump(false);  // no input: a standing jump
  EXPECT_TRUE(cc->inJumpStarted);
  Frames(0.2f);
  EXPECT_FALSE(cc->isJumping);
  EXPECT_NEAR(player->transform()->position().y, 0, 0.02f);
  Frames(0.1f);
  EXPECT_TRUE(cc->isJumping);
  Frames(0.5f);
  EXPECT_GT(player->transform()->position().y, 0.5f);

  Engine::Reset();
  Ground();
  MakeCharacter();
  Frames(0.2f);
  in->lockMoveInput = true;
  cc->input = Vector3(0, 0, 1);
  cc->Jump(false);
  EXPECT_TRUE(cc->isJumping);
  int pushSteps = 0;
  while (cc->isJumping && pushSteps < 100) {
    Frame();
    ++pushSteps;
  }
  EXPECT_EQ(pushSteps, 18);  // 0.3 s of push at 60 steps a second
}

TEST_F(Motor, TheUpwardSpeedIsSetOnEveryPushStepIncludingTheLast) {
  Ground();
  MakeCharacter();
  Frames(0.2f);
  cc->input = Vector3(0, 0, 1);
  cc->isJumping = true;
  cc->jumpCounter = 1.5f / 60;  // runs out within the second step
  for (int step = 0; step < 2; ++step) {
    cc->rigidbody()->SetVelocity(Vec3::zero);
    cc->ControlJumpBehaviour();
    EXPECT_FLOAT_EQ(cc->rigidbody()->velocity().y, cc->jumpHeight()) << step;
  }
  EXPECT_FALSE(cc->isJumping);
  EXPECT_EQ(cc->jumpCounter, 0);
}

TEST_F(Motor, FallDamageFromTheHighestPoint) {
  Ground();
  MakeCharacter();
  struct Case {
    float fallen;            // m from the highest point
    float landingSpeed;      // m/s, down is negative
    float damage;
  } cases[] = {
      {10, -15, 40},   // trunc((10 - 6) x 10)
      {6, -15, 0},     // not beyond the minimum height
      {8.55f, -15, 25},
      {10, -9, 0},     // a soft landing never hurts
  };
  for (auto& c : cases) {
    cc->ResetHealth();
    cc->SetIsGrounded(false);
    cc->heightReached = player->transform()->position().y + c.fallen;
    cc->verticalVelocity = c.landingSpeed;
    float before = cc->currentHealth();
    cc->CheckFallDamage();
    EXPECT_FLOAT_EQ(before - cc->currentHealth(), c.damage) << c.fallen << " m at " << c.landingSpeed;
  }
}

TEST_F(Motor, ADropFromTenMetresHurtsAndAShortOneDoesNot) {
  Ground();
  MakeCharacter(Vector3(0, 10, 0));
  Frames(3);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(100 - cc->currentHealth(), 40, 1.5f);  // landing is seen up to 0.1 m above the ground

  Engine::Reset();
  Physics::Reset();
  Ground();
  MakeCharacter(Vector3(0, 3, 0));
  Frames(2);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_FLOAT_EQ(cc->currentHealth(), 100);
}

TEST_F(Motor, SprintRunsOutOfStaminaAndWaitsForItToRecoverPastTheCost) {
  Ground();
  MakeCharacter();
  int byStamina = 0;
  cc->OnFinishSprintingByStamina.AddListener([&] { ++byStamina; });
  Hold({0, 0, 1}, 0.3f);
  cc->Sprint(true);  // continuous sprint: a press toggles it on
  EXPECT_TRUE(cc->isSprinting());
  float sprintTime = 0;
  while (cc->isSprinting() && sprintTime < 10) {
    cc->input = Vector3(0, 0, 1);
    Frame();
    cc->Sprint(false);  // the input component's call on frames without a press
    sprintTime += 1.0f / 60;
  }
  EXPECT_NEAR(sprintTime, 200.0f / 30, 0.1f);
  EXPECT_EQ(byStamina, 1);
  EXPECT_TRUE(cc->finishStaminaOnSprint);
  EXPECT_GT(cc->moveSpeed, cc->freeSpeed.runningSpeed);  // still slowing from the sprint

  Hold({0, 0, 1}, 0.5f);  // 0.25 s of delay, then 1.2 a step
  ASSERT_LT(cc->currentStamina, cc->sprintStamina());
  cc->Sprint(true);
  EXPECT_FALSE(cc->isSprinting());
  Hold({0, 0, 1}, 0.3f);
  ASSERT_GT(cc->currentStamina, cc->sprintStamina());
  cc->Sprint(true);
  EXPECT_TRUE(cc->isSprinting());
  EXPECT_FALSE(cc->finishStaminaOnSprint);
}

TEST_F(Motor, ARollMovesByItsRootMotionIgnoresHitsAndGatesTheNextRoll) {
  Ground();
  MakeCharacter();
  Frames(0.2f);
  in->lockMoveInput = true;
  cc->input = Vector3(0, 0, 1);
  ASSERT_TRUE(in->RollConditions());
  cc->Roll();
  EXPECT_FLOAT_EQ(cc->currentStamina, cc->maxStamina() - cc->rollStamina());
  Frames(0.2f);
  EXPECT_TRUE(cc->isRolling);
  EXPECT_FALSE(in->RollConditions());  // not before 0.75 of the roll
  EXPECT_FALSE(cc->canRollAgain());
  tDamage hit(30);
  hit.activeRagdoll = true;
  int ragdolls = 0;
  cc->onActiveRagdoll().AddListener([&](const tDamage*) { ++ragdolls; });
  cc->TakeDamage(hit);
  EXPECT_FLOAT_EQ(cc->currentHealth(), 100);
  EXPECT_EQ(ragdolls, 0);
  Frames(0.6f);
  EXPECT_TRUE(cc->canRollAgain());
  EXPECT_TRUE(in->RollConditions());
  Frames(0.4f);
  EXPECT_FALSE(cc->isRolling);
  // About 4 m in the second the roll played (the first frames blend into it).
  EXPECT_NEAR(player->transform()->position().z, 4, 0.6f);
  cc->TakeDamage(hit);
  EXPECT_FLOAT_EQ(cc->currentHealth(), 70);
}

TEST_F(Motor, ACeilingKeepsTheCrouchAndAutoCrouchAreasHoldIt) {
  Ground();
  MakeCharacter();
  Frames(0.1f);
  cc->Crouch();
  EXPECT_TRUE(cc->isCrouching());
  Frame();
  EXPECT_NEAR(cc->capsuleCollider()->height(), 0.9f, 1e-4f);
  cc->Crouch();  // nothing above: stand up
  EXPECT_FALSE(cc->isCrouching());
  Frame();
  EXPECT_NEAR(cc->capsuleCollider()->height(), 1.8f, 1e-4f);

  Block("Ceiling", {0, 1.45f, 0}, {3, 0.2f, 3});
  Physics::SyncTransforms();
  cc->Crouch();
  cc->Crouch();  // under the ceiling: stays down
  EXPECT_TRUE(cc->isCrouching());
  EXPECT_FALSE(cc->CanExitCrouch());

}

TEST_F(Motor, AutoCrouchAreaCrouchesAndReleases) {
  Ground();
  GameObject* area = Block("CrawlArea", {0, 0.5f, 3}, {3, 1, 2})->gameObject();
  area->tag = "AutoCrouch";
  area->GetComponent<BoxCollider>()->SetIsTrigger(true);
  MakeCharacter();
  Hold({0, 0, 1}, 0.9f);  // into the area
  EXPECT_TRUE(cc->inCrouchArea);
  EXPECT_TRUE(cc->isCrouching());
  Hold({0, 0, 1}, 1.5f);  // through it and out
  EXPECT_FALSE(cc->inCrouchArea);
  EXPECT_FALSE(cc->isCrouching());
  EXPECT_GT(player->transform()->position().z, 4.5f);
}

TEST_F(Motor, ASteepFaceStopsAHeadOnWalkAndGlidesAnAngledOne) {
  // An 80-degree face across +Z, its foot 2 m ahead.
  struct Case {
    float headingDegrees;  // from +Z towards +X
    bool passesSideways;
  } cases[] = {{0, false}, {10, false}, {45, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.headingDegrees);
    Engine::Reset();
    Physics::Reset();
    Ground();
    // A slab leaning back 10 degrees from vertical: its face normal is 80 degrees from up.
    Block("Face", {0, 2, 3.2f}, {20, 5, 2}, {10, 0, 0});  // its foot meets the ground at z = 1.83
    MakeCharacter();
    Vector3 dir = Quat::Euler(0, c.headingDegrees, 0) * Vector3(0, 0, 1);
    Hold(dir, 3);
    Vector3 p = player->transform()->position();
    EXPECT_LT(p.z, 1.6f);
    if (c.passesSideways) {
      EXPECT_GT(p.x, 2.0f);  // glided along the face
    } else {
      EXPECT_LT(p.x, 0.8f);
      EXPECT_LT(Vec3::Magnitude(Vector3(cc->rigidbody()->velocity().x, 0, cc->rigidbody()->velocity().z)), 0.3f);
    }
  }
}

TEST_F(Motor, StepsBelowTheOffsetAreClimbedHigherOnesStopTheWalk) {
  struct Case {
    float stepHeight;
    bool climbed;
  } cases[] = {{0.25f, true}, {0.45f, true}, {0.8f, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.stepHeight);
    Engine::Reset();
    Physics::Reset();
    Ground();
    Block("Step", {0, c.stepHeight / 2, 7}, {6, c.stepHeight, 10});  // from z = 2 to 12
    MakeCharacter();
    Hold({0, 0, 1}, 2);
    Vector3 p = player->transform()->position();
    if (c.climbed) {
      EXPECT_NEAR(p.y, c.stepHeight, 0.08f) << p.z;
      EXPECT_GT(p.z, 2.5f);
    } else {
      EXPECT_LT(p.y, 0.1f);
      EXPECT_LT(p.z, 2.0f);
    }
  }
}

TEST_F(Motor, SlidingDownASlopeSteeperThanTheLimit) {
  Ground();
  // A 50-degree ramp; the character's limit lowered to 40 for it.
  Block("Ramp", {0, 2, 0}, {6, 0.5f, 10}, {-50, 0, 0});
  MakeCharacter(Vector3(0, 3.6f, 0));
  cc->_slopeLimit = 40;
  Frames(1.5f);
  EXPECT_TRUE(cc->isSliding || player->transform()->position().z < -2) << player->transform()->position().z;
  EXPECT_LT(player->transform()->position().y, 3.0f);
}

TEST_F(Motor, DeathOnTheGroundFreezesTheBody) {
  Ground();
  MakeCharacter();
  Frames(0.2f);
  cc->TakeDamage(tDamage(200));
  EXPECT_TRUE(cc->isDead());
  EXPECT_TRUE(cc->rigidbody()->isKinematic());
  EXPECT_FALSE(cc->capsuleCollider()->enabled());
  Frames(0.5f);
  EXPECT_TRUE(cc->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
  cc->ResetHealth();
  EXPECT_FALSE(cc->rigidbody()->isKinematic());
  EXPECT_TRUE(cc->capsuleCollider()->enabled());
}

TEST_F(Motor, MoveToPositionHeadsForTheTargetWhateverWayTheCameraFaces) {
  Ground();
  MakeCharacter();
  GameObject* cam = GameObject::Create("View");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->transform()->SetRotation(Quat::Euler(20, 90, 0));  // looking along +X, tilted down
  Vector3 target(-6, 0, 4);
  in->lockMoveInput = true;
  for (int i = 0; i < 150; ++i) {
    cc->MoveToPosition(target);  // as the attack button does every frame
    Frame();
  }
  Vector3 p = player->transform()->position();
  EXPECT_LT(Vec3::Distance(Vector3(p.x, 0, p.z), target), 1.0f) << p.x << " " << p.z;

  for (int i = 0; i < 3; ++i) cc->MoveToPosition(Vector3(p.x + 0.05f, 0, p.z));
  EXPECT_EQ(cc->input, Vec3::zero);
  EXPECT_EQ(cc->moveDirection, Vec3::zero);
}

TEST_F(Motor, APausedGameMovesNothingAndMakesNoNaN) {
  Ground();
  MakeCharacter();
  Hold({0, 0, 1}, 0.3f);
  in->lockMoveInput = false;
  Time::timeScale = 0;
  for (int i = 0; i < 10; ++i) Frame();
  cc->ControlAnimatorRootMotion();
  cc->MoveCharacter(Vector3(0, 0, 1));
  Vector3 p = player->transform()->position();
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
  EXPECT_FALSE(std::isnan(cc->rigidbody()->velocity().z));
  Time::timeScale = 1;
}

}  // namespace
}  // namespace charactertest
