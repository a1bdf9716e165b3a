// Root motion moves the body (or goes to OnAnimatorMove), update modes, target matching.
#include "AnimTestKit.h"

#include "engine/core/Time.h"

using namespace engine;
using namespace animtest;

namespace {

/// Takes the root motion itself: moves half of it and counts the calls.
class HalfMover : public Behaviour {
  COMPONENT(HalfMover, Behaviour)
public:
  // Shows how often the animator updated, which the update mode test uses as its measure.
  int calls = 0;
  void OnAnimatorMove() override {
    ++calls;
    auto* a = GetComponent<Animator>();
    // The delta is already in world space, so it is added without turning it by the body's
    // rotation. The animator leaves the body alone while this override is active, so this half is
    // all the movement there is.
    transform()->SetPosition(transform()->position() + a->deltaPosition() * 0.5f);
  }
};

}  // namespace

REGISTER_COMPONENT(HalfMover)

namespace {

class AnimatorRootMotion : public AnimFixture {
protected:
  // One looping state "A" that walks 1.4 m forward and turns `yaw` degrees per second.
  Animator* MakeWalker(float yaw = 0) {
    auto m = Machine({"A"});
    auto walk = Hold("Walk", 0, 1.0f, true);
    walk->RootKey(0, {0, 0, 0}, 0);
    walk->RootKey(1, {0, 0, 1.4f}, yaw);
    // Follows the root keys, which were added after Hold had built the clip.
    walk->Prepare();
    m->layers[0].states[0].clip = walk;
    Make(m);
    anim->applyRootMotion = true;
    return anim;
  }
};

TEST_F(AnimatorRootMotion, MovesTheBodyAlongItsFacingAcrossLoops) {
  MakeWalker();
  go->transform()->SetRotation(Quat::Euler(0, 90, 0));  // facing +X
  // Eight steps of 0.125 s are one whole loop, 1.4 m.
  Step(0.125f, 8);
  Vector3 p = go->transform()->position();
  EXPECT_NEAR(p.x, 1.4f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  // The share of a single update, 1.4 x 0.125 = 0.175, even though it ends exactly on the loop's
  // seam.
  EXPECT_NEAR(anim->deltaPosition().x, 0.175f, 1e-4f);
  EXPECT_NEAR(Vec3::Distance(anim->rootPosition(), p), 0.0f, 1e-5f);
  // Twenty steps in all, 2.5 s, so the walk ends in the middle of a loop: 2.5 x 1.4 = 3.5.
  Step(0.125f, 12);
  EXPECT_NEAR(go->transform()->position().x, 3.5f, 1e-3f) << "2.5 loops";
}

TEST_F(AnimatorRootMotion, TurnsTheBodyByTheRootYaw) {
  MakeWalker(90);
  Step(0.125f, 8);
  EXPECT_NEAR(YawOf(go->transform()->rotation()), 90, 1e-2f);
  // A quarter circle 1.4 m long has a radius of about 0.89 m, so x should end near that; steps
  // that ignored the turn would leave it at 0.
  EXPECT_GT(go->transform()->position().x, 0.5f) << "the walk bends towards +X as it turns";
}

TEST_F(AnimatorRootMotion, WithoutApplyRootMotionTheBodyStaysButTheDeltaIsReported) {
  MakeWalker();
  anim->applyRootMotion = false;
  Step(0.125f, 4);
  EXPECT_EQ(go->transform()->position(), Vector3(0.0f));
  // Four updates have run, but the delta covers the last one alone, not their sum of 0.7.
  EXPECT_NEAR(anim->deltaPosition().z, 0.175f, 1e-4f);
  // Where the body would be after this update: its unmoved position plus the one delta.
  EXPECT_NEAR(anim->rootPosition().z, 0.175f, 1e-4f);
}

TEST_F(AnimatorRootMotion, ABehaviourOverridingOnAnimatorMoveTakesItInstead) {
  MakeWalker();
  auto* mover = go->AddComponent<HalfMover>();
  Step(0.125f, 8);
  EXPECT_EQ(mover->calls, 8);
  EXPECT_NEAR(go->transform()->position().z, 0.7f, 1e-4f) << "only the behaviour's half";
  mover->SetEnabled(false);
  // The animator applies the full motion again: 0.7 + 1.4 = 2.1.
  Step(0.125f, 8);
  EXPECT_EQ(mover->calls, 8);
  EXPECT_NEAR(go->transform()->position().z, 2.1f, 1e-4f) << "a disabled behaviour gives it back";
}

TEST_F(AnimatorRootMotion, TheUpdateModePicksThePhaseAndTheClock) {
  struct Case {
    AnimatorUpdateMode mode;
    float timeScale;
    int calls;
    // The clip lasts 1 s, so this is also the seconds played. Five frames of 0.04 s make 0.2, or
    // 0.1 on the scaled clock at half speed.
    float normalizedTime;
  } cases[] = {
      {AnimatorUpdateMode::Normal, 1, 5, 0.2f},
      {AnimatorUpdateMode::AnimatePhysics, 1, 10, 0.2f},
      {AnimatorUpdateMode::Normal, 0.5f, 5, 0.1f},
      {AnimatorUpdateMode::UnscaledTime, 0.5f, 5, 0.2f},
  };
  for (const Case& c : cases) {
    MakeWalker();
    // Half a frame, so AnimatePhysics updates twice per frame and reaches ten calls where the
    // other modes have five.
    Time::fixedDeltaTime = 0.02f;
    Time::timeScale = c.timeScale;
    anim->updateMode = c.mode;
    auto* mover = go->AddComponent<HalfMover>();
    for (int i = 0; i < 5; ++i) Engine::Frame(0.04f);
    EXPECT_EQ(mover->calls, c.calls) << int(c.mode);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, c.normalizedTime, 1e-4f) << int(c.mode);
    // Clears the row's walker away before the next row runs engine frames.
    Engine::Reset();
  }
}

TEST_F(AnimatorRootMotion, MatchTargetBringsABodyPartOntoTheTargetOverTheWindow) {
  auto m = Machine({"A"});
  m->layers[0].states[0].clip = Hold("A", 0, 1.0f, false);
  Make(m);
  HumanoidSkeleton::BuildUnder(go->transform());  // Hips 1 m above the root
  // The human bones were added after Make, so the animator has to look for its bones again before
  // it can match the hips.
  anim->Rebind();
  MatchTargetWeightMask all;
  all.rotationWeight = 1;
  // The window is in normalized time, from 0.25 to 0.75, which for this 1 s clip is the same in
  // seconds.
  anim->MatchTarget({1, 0, 2}, Quat::Euler(0, 90, 0), AvatarTarget::Root, all, 0.25f, 0.75f);
  EXPECT_TRUE(anim->isMatchingTarget());
  struct Expect {
    // The first two steps only reach the start of the window at 0.25; the next four cover it in
    // quarters. The target lies at x 1 and z 2, so z is always twice x.
    float x;
  } path[] = {{0}, {0}, {0.25f}, {0.5f}, {0.75f}, {1}};  // after each 0.125 s
  for (const Expect& e : path) {
    Step(0.125f);
    EXPECT_NEAR(go->transform()->position().x, e.x, 1e-4f);
    EXPECT_NEAR(go->transform()->position().z, 2 * e.x, 1e-4f);
  }
  EXPECT_FALSE(anim->isMatchingTarget());
  EXPECT_NEAR(YawOf(go->transform()->rotation()), 90, 1e-2f);

  // The hips onto a point 1.5 m up, height only; cut short and completed at once.
  MatchTargetWeightMask heightOnly;
  // With no weight on x and z the 9s in the target must have no effect.
  heightOnly.positionXYZWeight = {0, 1, 0};
  // Starts the clip again, so that the new window from 0.5 lies ahead.
  anim->Play("A", 0, 0);
  Step(0.125f);
  anim->MatchTarget({9, 1.5f, 9}, Quat::identity(), AvatarTarget::Body, heightOnly, 0.5f, 0.9f);
  Step(0.125f);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 0);
  // Called at 0.25, before the window opens, and passing true jumps straight to the result. The
  // hips are 1 m above the root, so the root rises to 1.5 - 1 = 0.5.
  anim->InterruptMatchTarget(true);
  EXPECT_FALSE(anim->isMatchingTarget());
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 1e-4f);
  // Still the x left by the first match.
  EXPECT_NEAR(go->transform()->position().x, 1, 1e-4f);
}

}  // namespace
