// Parameters by name and hash, damping, faults, and starting over.
#include "AnimTestKit.h"

#include "engine/core/Debug.h"

using namespace engine;
using namespace animtest;

namespace {

// Writes and reads an Animator's parameters by name and by hash, and counts in a captured log what
// misuse reports. Several tests lean on the order in which Machine declares them: F, I, B, T, a
// float, an int, a bool and a trigger. Damping happens inside SetFloat with the time step passed
// to it, so that test needs no updates. The last test covers what sends values and states back to
// their start: a re-enable without the keep flag, and a new controller.
class AnimatorParameters : public AnimFixture {};

TEST_F(AnimatorParameters, NamesAndHashesReachTheSameValuesStartingFromTheDefaults) {
  auto m = Machine({"A"});
  // The defaults are changed before Make, so that the animator starts from them.
  m->parameters[0].defaultFloat = 0.5f;
  m->parameters[1].defaultInt = 7;
  m->parameters[2].defaultBool = true;
  Make(m);
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 0.5f);
  EXPECT_EQ(anim->GetInteger(Animator::StringToHash("I")), 7);
  EXPECT_TRUE(anim->GetBool("B"));
  // Written by hash and read back by name below, which works only if both lead to the same stored
  // value.
  anim->SetFloat(Animator::StringToHash("F"), 2.5f);
  anim->SetInteger("I", -3);
  anim->SetBool(Animator::StringToHash("B"), false);
  anim->SetTrigger(Animator::StringToHash("T"));
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 2.5f);
  EXPECT_EQ(anim->GetInteger("I"), -3);
  EXPECT_FALSE(anim->GetBool("B"));
  // A trigger reads as a bool, and it is still set because no update has run that could use it up.
  EXPECT_TRUE(anim->GetBool("T"));
  ASSERT_EQ(anim->parameterCount(), 4);
  EXPECT_EQ(anim->GetParameter(3)->name, "T");
  EXPECT_EQ(anim->GetParameter(3)->type, AnimatorControllerParameterType::Trigger);
  EXPECT_TRUE(anim->HasParameter(Animator::StringToHash("I")));
  EXPECT_FALSE(anim->HasParameter(Animator::StringToHash("Nope")));
}

TEST_F(AnimatorParameters, TheHashIsStableAndSharedByStatesTagsAndParameters) {
  // The unsigned value is larger than the largest int, so the cast turns it negative. Hashes may
  // be below zero and are only good for comparing equal.
  EXPECT_EQ(Animator::StringToHash("a"), int(0xe40c292cu)) << "32-bit FNV-1a, the same in every run";
  // Fails the build, not the run, if the hash stops being a constant expression or if a literal
  // and a string_view give different results.
  static_assert(AnimatorHash("Punch") == AnimatorHash(std::string_view("Punch")));
  auto m = Machine({"A"});
  m->layers[0].states[0].tag = "Attack";
  Make(m);
  Step(0.125f);
  AnimatorStateInfo s = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(s.shortNameHash, Animator::StringToHash("A"));
  // The full path is the layer's name, a dot and the state's name; the short hash above covers the
  // state's name alone.
  EXPECT_EQ(s.fullPathHash, Animator::StringToHash("Base Layer.A"));
  EXPECT_EQ(s.nameHash, s.fullPathHash);
  EXPECT_EQ(s.tagHash, Animator::StringToHash("Attack"));
  EXPECT_TRUE(anim->HasState(0, Animator::StringToHash("Base Layer.A")));
}

TEST_F(AnimatorParameters, ADampedFloatApproachesItsTargetWithoutOvershoot) {
  Make(Machine({"A"}));
  const float dt = 1.0f / 60.0f;
  float previous = 0;
  for (int frame = 1; frame <= 90; ++frame) {
    // Called once per frame with the same target, each call moving on from the value the last one
    // left.
    anim->SetFloat("F", 1.0f, 0.2f, dt);
    float v = anim->GetFloat("F");
    ASSERT_GE(v, previous) << frame;
    ASSERT_LE(v, 1.0f) << frame;
    // Six frames are 0.1 s, half the damping time; frame 60 below is 1 s, five times 0.2.
    if (frame == 6) {
      EXPECT_LT(v, 0.6f) << "0.1 s of a 0.2 s damping is far from done";
    }
    if (frame == 60) {
      EXPECT_GT(v, 0.99f) << "after 5 damping times it is there";
    }
    previous = v;
  }
  // Also sets up the next check, which needs a value other than its target of 9 to hold on to.
  anim->SetFloat("F", 5.0f, 0.0f, dt);
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 5.0f) << "no damping time: at once";
  anim->SetFloat("F", 9.0f, 0.2f, 0.0f);
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 5.0f) << "no time passed: no change";
}

TEST_F(AnimatorParameters, MissingOrMistypedParametersWarnOnceAndChangeNothing) {
  Make(Machine({"A"}));
  LogCapture log;
  // Three rounds of the same two mistakes: without the once-only rule each warning would be
  // counted three times.
  for (int i = 0; i < 3; ++i) {
    anim->SetFloat("Speed", 1.0f);
    anim->SetFloat("I", 1.0f);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "parameter 'Speed' does not exist (SetFloat)"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "parameter 'I' is not of the type SetFloat expects"), 1);
  // The 1.0 is refused, not converted to an int.
  EXPECT_EQ(anim->GetInteger("I"), 0);
  EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);
  anim->SetTrigger("B");
  EXPECT_FALSE(anim->GetBool("B")) << "SetTrigger needs a trigger";
  anim->SetBool("T", true);
  EXPECT_TRUE(anim->GetBool("T")) << "bool access works on triggers";
}

TEST_F(AnimatorParameters, ANewControllerOrAReEnableStartsOverUnlessStateIsKept) {
  auto m = Machine({"A", "B"});
  Make(m);
  anim->Play("B");
  anim->SetFloat("F", 3);
  Step(0.125f);
  // If "B" had not been reached, finding "A" after the re-enable would prove nothing.
  ASSERT_TRUE(Is("B"));
  anim->SetEnabled(false);
  anim->SetEnabled(true);
  EXPECT_TRUE(Is("A"));
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 0);

  anim->keepAnimatorStateOnDisable = true;
  anim->Play("B");
  anim->SetFloat("F", 3);
  Step(0.125f);
  anim->SetEnabled(false);
  anim->SetEnabled(true);
  EXPECT_TRUE(Is("B"));
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 3);

  auto other = Machine({"C", "D"});
  anim->runtimeAnimatorController = other;
  // No update lies between, so assigning a controller puts its first state in place at once.
  EXPECT_TRUE(Is("C"));
  EXPECT_EQ(anim->layerCount(), 1);
  anim->runtimeAnimatorController = nullptr;
  LogCapture log;
  // The setter and the update below both meet an animator with no controller, yet they share one
  // warning.
  anim->SetFloat("F", 1);
  Step(0.125f);
  EXPECT_EQ(anim->layerCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "has no valid controller"), 1);
}

}  // namespace
