// State behaviours: enter / update / exit order through transitions, cuts and layers; one
// copy per animator.
#include "AnimTestKit.h"

using namespace engine;
using namespace animtest;
using Mode = AnimatorConditionMode;

namespace {

class AnimatorStateBehaviours : public AnimFixture {
protected:
  // A -> B on the trigger, each state with a logging behaviour labelled by its lower-case name.
  std::shared_ptr<AnimatorController> Logged(const std::vector<std::string>& names) {
    // Adds behaviours but no transitions: each test wires its own on the returned controller
    // before giving it to Make.
    auto m = Machine(names);
    for (auto& s : m->layers[0].states) {
      auto* b = s.AddBehaviour<StateLog>();
      // Only the first letter is used, so names that start alike would share a label in the log.
      b->label = std::string(1, char(std::tolower(s.name[0])));
    }
    return m;
  }
};

TEST_F(AnimatorStateBehaviours, EachPlayingStateGetsOneCallPerUpdateLeftBeforeEntered) {
  // One inner list per update of 0.125 s, with the trigger set just before the third (u == 2). A
  // blend of 0.25 s takes two updates: in the first A still updates while B enters, in the second
  // A exits before B updates. With duration 0 the exit and the enter fall in the same update, and
  // A gets no update call in it.
  struct Case {
    float duration;
    std::vector<std::vector<std::string>> updates;
  } cases[] = {
      {0.25f,
       {{"a.Enter(A@0)"},
        {"a.Update(A@0)"},
        {"a.Update(A@0)", "b.Enter(B@0)"},
        {"a.Exit(A@0)", "b.Update(B@0)"},
        {"b.Update(B@0)"}}},
      {0.0f, {{"a.Enter(A@0)"}, {"a.Update(A@0)"}, {"a.Exit(A@0)", "b.Enter(B@0)"}, {"b.Update(B@0)"}}},
  };
  for (const Case& c : cases) {
    auto m = Logged({"A", "B"});
    auto& t = m->layers[0].FindState("A")->AddTransition("B");
    t.When("T", Mode::If);
    t.duration = c.duration;
    Make(m);
    for (size_t u = 0; u < c.updates.size(); ++u) {
      if (u == 2) anim->SetTrigger("T");
      Step(0.125f);
      EXPECT_EQ(TakeLog(), c.updates[u]) << "duration " << c.duration << ", update " << u;
    }
  }
}

TEST_F(AnimatorStateBehaviours, AStateIsEnteredBeforeItExitsAndExitsOnlyIfEntered) {
  // Left in its first update: enter, then exit.
  auto m = Logged({"A", "B"});
  // "F" is 0 at the start, so the condition (less than 1) already holds in the first update.
  m->layers[0].FindState("A")->AddTransition("B").When("F", Mode::Less, 1).duration = 0;
  Make(m);
  Step(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.Enter(A@0)", "a.Exit(A@0)", "b.Enter(B@0)"}));
  // Replaced by Play before its first update: never entered, so no exit either.
  Make(Logged({"A", "B"}));
  // Comes before the first Step, while the entry state A has been chosen but not yet entered.
  anim->Play("B");
  Step(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b.Enter(B@0)"}));
}

TEST_F(AnimatorStateBehaviours, LayersAreCalledInOrderWithTheirIndex) {
  auto m = Logged({"A"});
  auto& upper = m->AddLayer("Upper");
  upper.AddState("Up", Hold("Up", 0));
  // Logged labels the states of layer 0 only, so this layer sets its own.
  upper.states[0].AddBehaviour<StateLog>()->label = "up";
  Make(m);
  // The first step enters and the second updates; within each, layer 0 makes its call before layer
  // 1.
  Step(0.125f, 2);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.Enter(A@0)", "up.Enter(Up@1)", "a.Update(A@0)", "up.Update(Up@1)"}));
}

TEST_F(AnimatorStateBehaviours, StatesCutOffByAnInterruptionOrPlayExit) {
  auto m = Logged({"A", "B", "C"});
  auto& ab = m->layers[0].FindState("A")->AddTransition("B");
  ab.When("T", Mode::If);
  ab.duration = 1;
  // Lets the transitions that leave B be taken while the blend from A is still running.
  ab.interruptionSource = TransitionInterruptionSource::Destination;
  auto& bc = m->layers[0].FindState("B")->AddTransition("C");
  bc.When("B", Mode::If);
  bc.duration = 0.5f;
  Make(m);
  anim->SetTrigger("T");
  // Two steps make 0.25 s of the 1 s blend, so it is still under way when B -> C interrupts it.
  Step(0.125f, 2);
  TakeLog();
  anim->SetBool("B", true);
  Step(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.Exit(A@0)", "b.Update(B@0)", "c.Enter(C@0)"}))
      << "A is dropped; B stays current (frozen) until the blend into C ends";
  float frozen = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // The blend into C lasts 0.5 s, which is four steps: the one that started it, these two, and the
  // last one below, in which B exits.
  Step(0.125f, 2);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, frozen);
  TakeLog();
  Step(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b.Exit(B@0)", "c.Update(C@0)"}));

  // Left on, it would take the B -> C transition as soon as Play puts the animator into B again.
  anim->SetBool("B", false);
  anim->CrossFadeInFixedTime("A", 1.0f);
  // One step into a fade of 1 s, both C and A are playing, so Play has two states to cut off. The
  // current one (C) exits before the one fading in (A).
  Step(0.125f);
  TakeLog();
  anim->Play("B");
  Step(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"c.Exit(C@0)", "a.Exit(A@0)", "b.Enter(B@0)"}));
}

TEST_F(AnimatorStateBehaviours, EveryAnimatorPlaysItsOwnCopyOfTheAuthoredBehaviour) {
  auto m = Machine({"A"});
  m->layers[0].states[0].AddBehaviour<StateLog>()->label = "authored";
  Animator* first = Make(m);
  Animator* second = Make(m);
  std::vector<StateLog*> mine, theirs;
  first->GetBehaviours(mine);
  second->GetBehaviours(theirs);
  ASSERT_EQ(mine.size(), 1u);
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_NE(mine[0], theirs[0]);
  EXPECT_EQ(theirs[0]->label, "authored");
  mine[0]->label = "changed";
  // Each animator is advanced by hand, which fixes the order of the two log entries.
  first->Advance(0.125f);
  second->Advance(0.125f);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"changed.Enter(A@0)", "authored.Enter(A@0)"}));
  // The controller still holds its own behaviour after two animators were bound to it.
  EXPECT_EQ(m->layers[0].states[0].behaviours[0].behaviour->typeName(), std::string("StateLog"));
}

TEST_F(AnimatorStateBehaviours, SwitchedOnAgainAnAnimatorStartsOverWithFreshCopies) {
  // An enemy switched off mid-fight and on again with its wave: the animator rebinds in the
  // storage of its last binding, which must not carry anything of the last run over.
  auto m = Logged({"A", "B"});
  // Long enough that the second step below ends inside the blend, so there is a transition to
  // lose.
  m->layers[0].FindState("A")->AddTransition("B").When("T", Mode::If).duration = 0.5f;
  Make(m);
  Step(0.125f);
  anim->SetTrigger("T");
  anim->SetFloat("F", 2);
  Step(0.125f);
  ASSERT_TRUE(anim->IsInTransition(0));
  std::vector<StateLog*> copies;
  anim->GetBehaviours(copies);
  ASSERT_EQ(copies.size(), 2u);
  // The copies come in state order, A's then B's. Both are altered so that a reused copy would
  // show up in the checks below.
  copies[0]->label = "changed";
  copies[1]->triggerOnEnter = "T";
  TakeLog();

  // The log was emptied just before this, and only A's enter follows: switching the object off
  // makes no exit call for the states that were playing.
  go->SetActive(false);
  go->SetActive(true);
  Step(0.125f);
  EXPECT_TRUE(Is("A"));
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_FLOAT_EQ(anim->GetFloat("F"), 0);
  EXPECT_FALSE(anim->GetBool("T"));
  // Machine holds the bone at 10 degrees times the state's index, so A gives 0 and any remainder
  // of the blend into B would give more.
  EXPECT_FLOAT_EQ(YawOf(bone->localRotation()), 0.0f) << "the entry state's pose";
  std::vector<StateLog*> fresh;
  anim->GetBehaviours(fresh);
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(fresh[0]->label, "a");
  EXPECT_EQ(fresh[0]->enters, 1) << "entered once since switched on";
  EXPECT_EQ(fresh[1]->triggerOnEnter, "");
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.Enter(A@0)"}));

  // A different controller gets copies of its own behaviours.
  auto other = Machine({"C"});
  other->layers[0].states[0].AddBehaviour<StateLog>()->label = "c";
  // Takes effect by the next step. The log then holds only C's enter, so the replaced controller's
  // state gets no exit call.
  anim->runtimeAnimatorController = other;
  Step(0.125f);
  std::vector<StateLog*> theirs;
  anim->GetBehaviours(theirs);
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0]->label, "c");
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"c.Enter(C@0)"}));
}

TEST_F(AnimatorStateBehaviours, ABehaviourMaySetParametersWhileItIsCalled) {
  auto m = Machine({"A", "B"});
  m->layers[0].FindState("A")->AddBehaviour<StateLog>()->triggerOnEnter = "T";
  m->layers[0].FindState("A")->AddTransition("B").When("T", Mode::If).duration = 0;
  Make(m);
  // The trigger is set inside A's enter call, too late for this update to act on it. It stays set,
  // and the next update takes the transition.
  Step(0.125f);
  EXPECT_TRUE(Is("A"));
  EXPECT_TRUE(anim->GetBool("T"));
  Step(0.125f);
  EXPECT_TRUE(Is("B"));
}

TEST_F(AnimatorStateBehaviours, AreMadeByTheNameTheyWereRegisteredWith) {
  // A newly created behaviour has its default field values, hence the label "s"; an unknown name
  // gives an empty pointer.
  auto b = StateMachineBehaviours::Create("StateLog");
  ASSERT_TRUE(b);
  EXPECT_EQ(static_cast<StateLog*>(b.get())->label, "s");
  EXPECT_FALSE(StateMachineBehaviours::Create("NoSuchBehaviour"));
}

}  // namespace
