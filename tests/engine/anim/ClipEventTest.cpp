// Animation events: once per crossing, whatever the frame length, across loop wraps, from a
// state's own start, with their arguments.
#include "AnimTestKit.h"

#include "engine/core/Debug.h"

using namespace engine;
using namespace animtest;

namespace {

class AnimationEvents : public AnimFixture {
protected:
  // One state "A" playing a 1 s clip with "Zero" at 0 s and "Half" at 0.5 s.
  Animator* MakeZeroHalf(bool loop) {
    auto m = Machine({"A"});
    auto clip = Hold("ZeroHalf", 0, 1.0f, loop);
    clip->AddEvent(0.0f, "Zero");
    clip->AddEvent(0.5f, "Half");
    // Hold has already prepared the clip once, without events, so it is prepared again now that
    // they are added.
    clip->Prepare();
    m->layers[0].states[0].clip = clip;
    return Make(m);
  }
};

// An event counts when a step ends on it or passes it, and is not repeated by the step that starts
// there. Ten steps of 0.25 s reach 2.5: "Zero" at 0, 1 and 2, "Half" at 0.5, 1.5 and 2.5. Six of
// 0.5 s reach 3.0, which adds a fourth "Zero".
TEST_F(AnimationEvents, FireOncePerCrossingWhateverTheFrameLength) {
  struct Case {
    float dt;
    int frames;
    int zeros, halves;
  } cases[] = {
      {0.1f, 27, 3, 3},   // 2.7 s in short frames
      {2.7f, 1, 3, 3},    // the same in one long frame
      {0.25f, 10, 3, 3},  // frames end exactly on 0.5, 1.0, ... 2.5
      {0.5f, 6, 4, 3},    // and on every event
      {0.0f, 3, 1, 0},    // paused: only the start of the state
  };
  for (const Case& c : cases) {
    MakeZeroHalf(true);
    Step(c.dt, c.frames);
    auto calls = TakeLog();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Zero"), c.zeros) << c.dt << " x " << c.frames;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Half"), c.halves) << c.dt << " x " << c.frames;
  }
}

TEST_F(AnimationEvents, ALongFrameFiresEveryLoopInTimeOrder) {
  MakeZeroHalf(true);
  Step(0.25f);
  // Drops the "Zero" fired at the start of the state, leaving the long step's calls alone in the
  // log.
  TakeLog();
  Step(2.0f);  // 0.25 -> 2.25
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Half", "Zero", "Half", "Zero"}));
}

TEST_F(AnimationEvents, AClipThatDoesNotLoopFiresEachEventOnce) {
  MakeZeroHalf(false);
  Step(0.25f, 12);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Zero", "Half"}));
  // Twelve steps of 0.25 s are 3 s of a 1 s clip: the time keeps counting past the end, yet
  // neither event comes again.
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f);
}

// At each wrap the end of the old cycle comes before the start of the new one, so 1.0 and 2.0 each
// give "Hit" then "Zero", after the first "Zero" at 0. The events are added in the opposite order,
// so the order of adding does not decide it.
TEST_F(AnimationEvents, EventsAtTheStartAndTheEndOfALoopBothFireAtTheWrap) {
  auto m = Machine({"A"});
  auto clip = Hold("Ends", 0, 1.0f, true);
  clip->AddEvent(1.0f, "Hit");
  clip->AddEvent(0.0f, "Zero");
  clip->Prepare();
  m->layers[0].states[0].clip = clip;
  Make(m);
  Step(0.25f, 8);  // 2.0
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Zero", "Hit", "Zero", "Hit", "Zero"}));
}

TEST_F(AnimationEvents, DuringATransitionBothStatesFireTheNextOnlyFromItsOwnStart) {
  auto m = Machine({"A", "B"});
  auto a = Hold("A", 0, 1.0f, true);
  a->AddEvent(0.5f, "Half");
  a->AddEvent(0.9f, "Hit");  // A is left before it gets there
  a->Prepare();
  auto b = Hold("B", 0, 1.0f, true);
  b->AddEvent(0.0f, "Zero");  // before B's start: never
  b->AddEvent(0.25f, "Mark").stringParameter = "b";
  b->Prepare();
  m->layers[0].states[0].clip = a;
  m->layers[0].states[1].clip = b;
  auto& t = m->layers[0].states[0].AddTransition("B");
  t.When("T", AnimatorConditionMode::If);
  t.duration = 0.5f;
  // B begins 0.2 into its clip, beyond its "Zero" at 0 and short of its "Mark" at 0.25.
  t.offset = 0.2f;
  Make(m);
  Step(0.125f, 3);
  anim->SetTrigger("T");
  Step(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Half", "Mark:b"})) << "A 0.375 -> 0.5; B 0.2 -> 0.325";
  // With the step above, this completes the 0.5 s transition. A would reach 0.875, just short of
  // its "Hit" at 0.9, and B stands at 0.2 + 0.5 = 0.7.
  Step(0.125f, 3);
  EXPECT_FALSE(anim->IsInTransition(0));
  Step(0.125f, 5);  // B 0.7 -> 1.325: its own loop wraps
  // B passes 1.0 and 1.25 in its second cycle. "Zero" fires now because the wrap really crosses
  // it, unlike at the entry with an offset.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Zero", "Mark:b"}));
}

TEST_F(AnimationEvents, ABlendTreeFiresTheEventsOfTheClipsThatHaveWeight) {
  struct Case {
    float blend;
    std::vector<std::string> calls;
  } cases[] = {{0, {"Zero"}}, {0.5f, {"Zero", "Half"}}, {1, {"Half"}}};
  for (const Case& c : cases) {
    auto low = Hold("Low", 0), high = Hold("High", 90);
    low->AddEvent(0.5f, "Zero");
    high->AddEvent(0.5f, "Half");
    low->Prepare();
    high->Prepare();
    auto m = Machine({"A"});
    // Removes the plain state so that the blend tree is the first one, which the machine enters.
    m->layers[0].states.clear();
    m->layers[0].AddBlendState("Tree", "F", {{low, 0.0f}, {high, 1.0f}});
    Make(m);
    anim->SetFloat("F", c.blend);
    // One step past 0.5, where both clips have their event, so the blend weight alone decides
    // which are heard: the low clip at 0, both at 0.5, the high clip at 1.
    Step(0.75f);
    EXPECT_EQ(TakeLog(), c.calls) << c.blend;
  }
}

TEST_F(AnimationEvents, CarryTheirArgumentToTheReceiver) {
  auto m = Machine({"A"});
  auto clip = Hold("Args", 0, 1.0f, false);
  clip->AddEvent(0.1f, "Mark").stringParameter = "left";
  clip->AddEvent(0.2f, "Count").intParameter = 3;
  clip->AddEvent(0.3f, "Amount").floatParameter = 0.5f;
  // No argument is set here, so the receiver must get the default of 0 and not the 3 of the
  // earlier "Count".
  clip->AddEvent(0.4f, "Count");
  clip->Prepare();
  m->layers[0].states[0].clip = clip;
  Make(m);
  Step(0.5f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Mark:left", "Count:3", "Amount:0.500000", "Count:0"}));
}

TEST_F(AnimationEvents, AnEventNobodyReceivesIsReportedOnce) {
  auto m = Machine({"A"});
  auto clip = Hold("Lost", 0, 1.0f, true);
  clip->AddEvent(0.5f, "NobodyListens");
  clip->Prepare();
  m->layers[0].states[0].clip = clip;
  Make(m);
  LogCapture log;
  // Twenty steps are 5 s, crossing the event five times, at 0.5, 1.5, 2.5, 3.5 and 4.5. One
  // warning is expected for all of them, so a looping clip does not flood the log.
  Step(0.25f, 20);
  EXPECT_EQ(log.Count(LogLevel::Warning, "AnimationEvent 'NobodyListens' on 'Fighter' has no receiver"), 1);
}

}  // namespace
