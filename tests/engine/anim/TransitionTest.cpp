// State machine: conditions, exit times, any-state transitions, triggers, interruptions,
// Play and CrossFade, normalized time.
#include "AnimTestKit.h"

#include "engine/core/Debug.h"

using namespace engine;
using namespace animtest;
using Mode = AnimatorConditionMode;
using PType = AnimatorControllerParameterType;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class AnimatorTransitions : public AnimFixture {};

// Each row runs a new machine whose only transition is A to B, for one update. The rows at the
// threshold itself show that Greater and Less are strict: 0.5 against 0.5 is not taken. If and
// IfNot look at whether the bool or trigger is set.
TEST_F(AnimatorTransitions, ConditionsTestTheirParameterAgainstTheThreshold) {
  struct Case {
    const char* parameter;
    float value;  // bools and triggers: 0 or 1
    Mode mode;
    float threshold;
    bool taken;
  } cases[] = {
      {"F", 0.6f, Mode::Greater, 0.5f, true},  {"F", 0.5f, Mode::Greater, 0.5f, false},
      {"F", 0.4f, Mode::Less, 0.5f, true},     {"F", 0.5f, Mode::Less, 0.5f, false},
      {"F", 0.5f, Mode::Equals, 0.5f, true},   {"F", 0.5f, Mode::NotEqual, 0.5f, false},
      {"I", 3, Mode::Greater, 2, true},        {"I", 2, Mode::Greater, 2, false},
      {"I", 1, Mode::Less, 2, true},           {"I", 2, Mode::Less, 2, false},
      {"I", 2, Mode::Equals, 2, true},         {"I", 3, Mode::Equals, 2, false},
      {"I", 3, Mode::NotEqual, 2, true},       {"I", 2, Mode::NotEqual, 2, false},
      {"I", -1, Mode::Less, 0, true},          {"B", 1, Mode::If, 0, true},
      {"B", 0, Mode::If, 0, false},            {"B", 0, Mode::IfNot, 0, true},
      {"B", 1, Mode::IfNot, 0, false},         {"T", 1, Mode::If, 0, true},
      {"T", 0, Mode::If, 0, false},
  };
  for (const Case& c : cases) {
    auto m = Machine({"A", "B"});
    auto& t = m->layers[0].FindState("A")->AddTransition("B");
    t.When(c.parameter, c.mode, c.threshold);
    // With no duration the jump is complete in one update. During a blend A would still be the
    // current state, so Is("B") would be false even for a condition that holds.
    t.duration = 0;
    Make(m);
    // The name picks the setter, since floats, integers, bools and triggers each have their own. A
    // trigger cannot be set to 0, so its 0 row just leaves it unset.
    std::string p = c.parameter;
    if (p == "F") anim->SetFloat("F", c.value);
    if (p == "I") anim->SetInteger("I", int(c.value));
    if (p == "B") anim->SetBool("B", c.value != 0);
    if (p == "T" && c.value != 0) anim->SetTrigger("T");
    Step(0.125f);
    EXPECT_EQ(Is("B"), c.taken) << c.parameter << "=" << c.value << " mode " << int(c.mode) << " " << c.threshold;
  }
}

TEST_F(AnimatorTransitions, EveryConditionOfATransitionMustHold) {
  auto m = Machine({"A", "B"});
  // When returns the transition, so conditions can be chained. With B true and F still at its
  // start value the machine stays in A; raising F to 2, above the threshold of 1, lets it go.
  m->layers[0].FindState("A")->AddTransition("B").When("B", Mode::If).When("F", Mode::Greater, 1).duration = 0;
  Make(m);
  anim->SetBool("B", true);
  Step(0.125f);
  EXPECT_TRUE(Is("A"));
  anim->SetFloat("F", 2);
  Step(0.125f);
  EXPECT_TRUE(Is("B"));
}

// An exit time is noticed by the update after the one that reaches it. Five updates bring A to
// 0.625, and by then the crossing of 0.5 has been judged with B false, so the next chance comes at
// 1.5.
TEST_F(AnimatorTransitions, ExitTimeBelowOneOnALoopIsTestedOncePerLoop) {
  auto m = Machine({"A", "B"});
  auto& t = m->layers[0].FindState("A")->AddTransition("B");
  t.When("B", Mode::If);
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  t.duration = 0;
  Make(m);
  Step(0.125f, 5);  // the update that reached 0.5 exactly was checked with B false
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.625f);
  anim->SetBool("B", true);
  // Seven updates lead from 0.625 to 1.5. Even the last of them stays in A, because it only
  // reaches 1.5; the eighth is the one that checks it.
  for (int i = 0; i < 7; ++i) {
    Step(0.125f);
    ASSERT_TRUE(Is("A")) << "the exit time of this loop was missed; wait for the next (" << i << ")";
  }
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
  Step(0.125f);
  EXPECT_TRUE(Is("B")) << "1.5 was crossed with B true";
}

// A state that plays once has no later loop to bring its exit time round again, so once passed it
// counts as met. At 1.5 only B is missing, and setting it is enough; on a loop the same late bool
// would have to wait for the next crossing.
TEST_F(AnimatorTransitions, ExitTimeOfAOnceStateHoldsFromThenOn) {
  auto m = Machine({"A", "B"});
  m->layers[0].FindState("A")->loop = StateLoop::Once;
  auto& t = m->layers[0].FindState("A")->AddTransition("B");
  t.When("B", Mode::If);
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  t.duration = 0;
  // A second transition with an exit time and no conditions, on its own machine.
  auto m2 = Machine({"A", "B"});
  auto& t2 = m2->layers[0].FindState("A")->AddTransition("B");
  // Without conditions the exit time alone fires the transition: six updates reach 0.75 and the
  // seventh leaves A.
  t2.hasExitTime = true;
  t2.exitTime = 0.75f;
  t2.duration = 0;

  Make(m);
  Step(0.125f, 12);  // 1.5, long past the exit time
  EXPECT_TRUE(Is("A"));
  anim->SetBool("B", true);
  Step(0.125f);
  EXPECT_TRUE(Is("B"));

  Make(m2);
  Step(0.125f, 6);
  EXPECT_TRUE(Is("A")) << "at 0.75 now; the check sees it at the next update";
  Step(0.125f);
  EXPECT_TRUE(Is("B"));
}

// B stays true for the whole run, so the order of checking and the self rule decide what happens.
// An update that takes a jump also advances the new state: the first one leaves Hit at 0.125, and
// three more make 0.5.
TEST_F(AnimatorTransitions, AnyStateTransitionsGoFirstAndRespectCanTransitionToSelf) {
  auto m = Machine({"A", "B", "Hit"});
  auto& own = m->layers[0].FindState("A")->AddTransition("B");
  own.When("B", Mode::If);
  own.duration = 0;
  auto& any = m->layers[0].AddAnyStateTransition("Hit");
  any.When("B", Mode::If);
  any.duration = 0;
  // B is a bool and is not used up, so without this the any-state transition would match again at
  // each update while Hit plays.
  any.canTransitionToSelf = false;
  Make(m);
  anim->SetBool("B", true);
  Step(0.125f);
  EXPECT_TRUE(Is("Hit")) << "the any-state transition is checked before the state's own";
  Step(0.125f, 3);
  EXPECT_TRUE(Is("Hit"));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "not restarted while B holds";

  // The same machine is edited in place and run again. The first update enters Hit and the next
  // three restart it, each going back to 0 and then on by 0.125.
  m->layers[0].anyStateTransitions[0].canTransitionToSelf = true;
  Make(m);
  anim->SetBool("B", true);
  Step(0.125f, 4);
  EXPECT_TRUE(Is("Hit"));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f) << "restarted at every update";

  // A blend does not restart itself, even when it may go to the playing state.
  m->layers[0].anyStateTransitions[0].duration = 0.5f;
  Make(m);
  anim->SetBool("B", true);
  Step(0.125f, 3);
  ASSERT_TRUE(anim->IsInTransition(0));
  // Three updates of one blend make 3 x 0.125 = 0.375, still short of the 0.5 s duration. A
  // restart would have put the time back to 0.125.
  EXPECT_FLOAT_EQ(anim->GetNextAnimatorStateInfo(0).normalizedTime, 0.375f);
}

// A goes to B on the trigger and B returns by its exit time. The first update enters B at 0.125,
// the second reaches 0.25 and the third goes back to A. If T were still set then, the machine
// would keep cycling instead of resting in A.
TEST_F(AnimatorTransitions, ATriggerIsConsumedOnceByTheTransitionThatUsesIt) {
  auto m = Machine({"A", "B"});
  auto& ab = m->layers[0].FindState("A")->AddTransition("B");
  ab.When("T", Mode::If);
  ab.duration = 0;
  auto& ba = m->layers[0].FindState("B")->AddTransition("A");
  ba.hasExitTime = true;
  ba.exitTime = 0.25f;
  ba.duration = 0;
  auto* b = m->layers[0].FindState("B")->AddBehaviour<StateLog>();
  b->label = "b";
  Make(m);
  anim->SetTrigger("T");
  EXPECT_TRUE(anim->GetBool("T"));
  Step(0.125f, 10);
  // TakeLog also empties the log, so the count of 0 further down covers only the second ten
  // updates.
  EXPECT_EQ(TakeLog().front(), "b.Enter(B@0)");
  EXPECT_FALSE(anim->GetBool("T")) << "consumed by A -> B";
  EXPECT_TRUE(Is("A"));
  Step(0.125f, 10);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "b.Enter(B@0)"), 0) << "B entered only once";

  // A trigger no transition of the current state uses stays set until one does.
  anim->Play("B");
  // Play is carried out here and leaves B at 0.125 before the trigger is set. The next two updates
  // reach 0.25 and then leave by the exit time, which does not use T.
  Step(0.125f);
  anim->SetTrigger("T");
  Step(0.125f, 2);  // B -> A by exit time
  EXPECT_TRUE(Is("A"));
  EXPECT_TRUE(anim->GetBool("T")) << "still waiting";
  Step(0.125f);
  EXPECT_TRUE(Is("B"));
  EXPECT_FALSE(anim->GetBool("T"));
  anim->SetTrigger("T");
  // Four updates are enough to show the reset worked: the second goes back to A, and with T still
  // set the third would enter B again and the run would end there.
  anim->ResetTrigger("T");
  Step(0.125f, 4);
  EXPECT_TRUE(Is("A"));
}

// The blend takes 0.5 s, which is four updates. After two of them both states are reported, with B
// at 0.25; after four B has moved from the next slot to the current one. Outside a transition the
// hashes of the next state are 0.
TEST_F(AnimatorTransitions, DuringATransitionCurrentIsTheStateLeftAndNextTheStateEntered) {
  auto m = Machine({"A", "B"});
  m->layers[0].FindState("A")->tag = "Idle";
  m->layers[0].FindState("B")->tag = "Attack";
  auto& t = m->layers[0].FindState("A")->AddTransition("B");
  t.When("T", Mode::If);
  t.duration = 0.5f;
  Make(m);
  Step(0.125f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("Idle"));
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).fullPathHash, 0);
  anim->SetTrigger("T");
  Step(0.125f, 2);
  ASSERT_TRUE(anim->IsInTransition(0));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("Idle"));
  // A state answers to its path with the layer name as well as to its bare name.
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.A"));
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsTag("Attack"));
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("B"));
  EXPECT_FLOAT_EQ(anim->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f);
  Step(0.125f, 2);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
  EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).IsTag("Idle"));
  EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).tagHash, 0);
}

// The expected time is seconds x state speed x speed parameter x animator speed / clip length, as
// in 1.15 / 0.5 = 2.3. It is not wrapped, so the whole part is the number of finished loops.
TEST_F(AnimatorTransitions, NormalizedTimeCountsLoopsAtTheStateAndAnimatorSpeed) {
  struct Case {
    float clipLength;
    bool loop;
    float stateSpeed, speedParameter, animatorSpeed;
    float seconds;
    float normalizedTime;
  } cases[] = {
      {0.5f, true, 1, 1, 1, 1.15f, 2.3f},     // third loop
      {0.5f, false, 1, 1, 1, 1.15f, 2.3f},    // keeps growing past 1 without looping
      {1.0f, true, 2, 1, 1, 1.15f, 2.3f},     // state speed
      {1.0f, true, 1, 0.5f, 1, 2.0f, 1.0f},   // speed parameter
      {1.0f, true, 1, 1, 0.5f, 2.0f, 1.0f},   // animator speed
      {2.0f, true, 1, 1, 1, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    auto m = Machine({"A"});
    m->AddParameter("Mul", PType::Float).defaultFloat = c.speedParameter;
    AnimatorState& a = *m->layers[0].FindState("A");
    a.clip = Hold("A", 0, c.clipLength, c.loop);
    a.speed = c.stateSpeed;
    a.speedParameter = "Mul";
    Make(m);
    anim->speed = c.animatorSpeed;
    // Steps of 0.05 do not add up exactly in floats. The margin of 1e-4 prevents an extra update
    // when t ends just below the target; 1.15 s takes 23 steps.
    for (float t = 0; t < c.seconds - 1e-4f; t += 0.05f) Step(0.05f);
    AnimatorStateInfo s = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(s.normalizedTime, c.normalizedTime, 1e-3f) << c.clipLength << " " << c.loop << " " << c.stateSpeed;
    EXPECT_EQ(s.loop, c.loop);
    // The length is the clip's own and the multiplier is the parameter alone; state speed and
    // animator speed show in neither.
    EXPECT_FLOAT_EQ(s.length, c.clipLength);
    EXPECT_FLOAT_EQ(s.speedMultiplier, c.speedParameter);
  }
}

// Source admits the transitions of A, the state being left, and Destination those of B, the state
// being entered; the two combined values admit both. After a cut the current state is the owner of
// the cutting transition: B to C makes B current, A to D keeps A.
TEST_F(AnimatorTransitions, InterruptionSourceDecidesWhoMayCutARunningTransition) {
  // A -> B (1 s) is running; B -> C and A -> D wait on their bools.
  struct Case {
    TransitionInterruptionSource source;
    const char* set;
    const char* next;  // state being entered afterwards
    const char* current;
  } cases[] = {
      {TransitionInterruptionSource::None, "ToC", "B", "A"},
      {TransitionInterruptionSource::Destination, "ToC", "C", "B"},
      {TransitionInterruptionSource::Destination, "ToD", "B", "A"},
      {TransitionInterruptionSource::Source, "ToD", "D", "A"},
      {TransitionInterruptionSource::Source, "ToC", "B", "A"},
      {TransitionInterruptionSource::SourceThenDestination, "ToC", "C", "B"},
      {TransitionInterruptionSource::DestinationThenSource, "ToD", "D", "A"},
  };
  for (const Case& c : cases) {
    auto m = Machine({"A", "B", "C", "D"});
    m->AddParameter("ToC", PType::Bool);
    m->AddParameter("ToD", PType::Bool);
    auto& layer = m->layers[0];
    auto& ab = layer.FindState("A")->AddTransition("B");
    ab.When("T", Mode::If);
    ab.duration = 1;
    ab.interruptionSource = c.source;
    // A to D is added after A to B, so ordered interruption would block it and the rows that
    // expect D would fail.
    ab.orderedInterruption = false;
    // Both keep the default duration. It has to be longer than one update, because C and D are
    // looked for in the next slot after a single step.
    layer.FindState("A")->AddTransition("D").When("ToD", Mode::If);
    layer.FindState("B")->AddTransition("C").When("ToC", Mode::If);
    Make(m);
    anim->SetTrigger("T");
    Step(0.125f, 3);
    ASSERT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("B"));
    // Set 0.375 s into the 1 s blend, so A to B is still running when the cut is tried.
    anim->SetBool(c.set, true);
    Step(0.125f);
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName(c.next)) << int(c.source) << " " << c.set;
    EXPECT_TRUE(Is(c.current)) << int(c.source) << " " << c.set;
  }
}

// orderedInterruption is not set here, so the test relies on its default being on. The order of
// the AddTransition calls then decides: D cuts in when it was added before B and is held back when
// it was added after.
TEST_F(AnimatorTransitions, OrderedInterruptionLetsOnlyEarlierSourceTransitionsCutIn) {
  for (bool earlier : {true, false}) {
    auto m = Machine({"A", "B", "D"});
    m->AddParameter("ToD", PType::Bool);
    AnimatorState& a = *m->layers[0].FindState("A");
    if (earlier) a.AddTransition("D").When("ToD", Mode::If);
    auto& ab = a.AddTransition("B");
    ab.When("T", Mode::If);
    ab.duration = 1;
    ab.interruptionSource = TransitionInterruptionSource::Source;
    if (!earlier) m->layers[0].FindState("A")->AddTransition("D").When("ToD", Mode::If);
    Make(m);
    anim->SetTrigger("T");
    Step(0.125f, 2);
    anim->SetBool("ToD", true);
    Step(0.125f);
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).IsName("D"), earlier);
  }
}

// Play only records the jump. The next update carries it out and then advances the new state, so B
// shows 0.125 and not 0, and a start time of 0.5 shows as 0.625.
TEST_F(AnimatorTransitions, PlayJumpsAtTheNextUpdate) {
  Make(Machine({"A", "B"}));
  Step(0.125f);
  anim->Play("B");
  EXPECT_TRUE(Is("A")) << "Play takes effect at the next update";
  Step(0.125f);
  EXPECT_TRUE(Is("B"));
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);
  anim->Play("B");
  Step(0.125f);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f) << "no time: B goes on";
  anim->Play("Base Layer.A", 0, 0.5f);
  Step(0.125f);
  EXPECT_TRUE(Is("A"));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.625f);
  // With layer -1 no layer is named, and the hash of the bare name is enough to find A.
  anim->Play(Animator::StringToHash("A"), -1, 0.0f);
  Step(0.125f);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f) << "a time restarts it";

  LogCapture log;
  // Two calls with the same missing name give one warning between them, and A keeps playing.
  anim->Play("Nowhere");
  anim->Play("Nowhere");
  Step(0.125f);
  EXPECT_TRUE(Is("A"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Play: no state"), 1);
}

// CrossFade takes its duration in loops of the current state and its offset in loops of the
// target; CrossFadeInFixedTime takes both in seconds. A is made 2 s long so that the two differ:
// 0.25 is two updates as seconds but four as a quarter of A.
TEST_F(AnimatorTransitions, CrossFadeBlendsForItsDurationFromTheCurrentState) {
  struct Case {
    bool fixed;
    float duration;  // seconds, or loops of the 2 s state A
    float offset;
    int updatesInTransition;
    float nextStart;  // normalized time of B when it starts
  } cases[] = {
      {true, 0.25f, 0, 2, 0},
      {false, 0.25f, 0, 4, 0},    // a quarter of A's 2 s
      {true, 0.5f, 0.5f, 4, 0.5f},  // half a second into the 1 s B
      {false, 0.0f, 0.25f, 0, 0.25f},
  };
  for (const Case& c : cases) {
    auto m = Machine({"A", "B"});
    m->layers[0].FindState("A")->clip = Hold("A", 0, 2.0f);
    Make(m);
    Step(0.125f);
    if (c.fixed) anim->CrossFadeInFixedTime("B", c.duration, 0, c.offset);
    else anim->CrossFade("B", c.duration, 0, c.offset);
    int inTransition = 0;
    Step(0.125f);
    // Without a duration there is no blend, and B is already the current state.
    float start = anim->IsInTransition(0) ? anim->GetNextAnimatorStateInfo(0).normalizedTime
                                          : anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The update that starts B also moves it on, by 0.125 of its 1 s.
    EXPECT_FLOAT_EQ(start, c.nextStart + 0.125f) << c.fixed << " " << c.duration;
    // The cap of 100 turns a blend that never ends into a failure instead of a hang.
    while (anim->IsInTransition(0) && inTransition < 100) {
      ++inTransition;
      Step(0.125f);
    }
    // The update before the loop belongs to the blend too and adds one, unless no blend is
    // expected. For 0.25 s that is one before the loop and one inside it, two in all.
    EXPECT_EQ(inTransition + (c.updatesInTransition > 0 ? 1 : 0), c.updatesInTransition) << c.fixed << " " << c.duration;
    EXPECT_TRUE(Is("B"));
  }
}

// When a state blends into itself, current is the old play and next the new one, each with its own
// time: the old goes from 0.75 to 0.875 while the new one stands at 0.125. Two requests before the
// same update make a single blend.
TEST_F(AnimatorTransitions, CrossFadeIntoThePlayingStateRestartsItWithABlend) {
  auto m = Machine({"A"});
  auto* log = m->layers[0].FindState("A")->AddBehaviour<StateLog>();
  log->label = "a";
  Make(m);
  Step(0.125f, 6);
  anim->CrossFadeInFixedTime("A", 0.25f);
  anim->CrossFadeInFixedTime("A", 0.25f);
  Step(0.125f);
  ASSERT_TRUE(anim->IsInTransition(0));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.875f);
  EXPECT_FLOAT_EQ(anim->GetNextAnimatorStateInfo(0).normalizedTime, 0.125f);
  anim->CrossFadeInFixedTime("A", 0.25f);  // already heading there: ignored
  // The first of these updates completes the 0.25 s blend and the second brings the new play to
  // 0.375.
  Step(0.125f, 2);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f);
  auto calls = TakeLog();
  // One Enter comes from the start of the machine and one from the blend; the single Exit is that
  // of the old play.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Enter(A@0)"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Exit(A@0)"), 1);
}

}  // namespace
