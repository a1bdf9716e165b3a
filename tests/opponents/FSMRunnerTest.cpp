// The behaviour-graph runner: entry and any-state, transition order, AND of decisions, true/false
// outputs, delays over consecutive frames, timers, state changes, and graphs as content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeControlAI.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "opponents/fsm/decisions/AICheckHealth.h"
#include "opponents/fsm/tFSMBehaviourController.h"
#include "opponents/fsm/tFSMTimers.h"

using namespace engine;
using namespace opponents_testing;
using namespace Tarnell::tCharacterController::AI::FSMBehaviour;

namespace {

// The runner and the fake enemy sit on the same object, so a component lookup is enough to get
// from one to the other.
FakeControlAI* FakeOf(tIFSMBehaviourController* fsm) { return fsm->gameObject()->GetComponent<FakeControlAI>(); }

// Answers the enemy's flag of that name.
class FlagDecision : public tStateDecision {
  FSM_DECISION(FlagDecision, tStateDecision)
public:
  // Key into the enemy's flags, filled from the graph's JSON.
  std::string flag;
  FIELDS(flag)
  bool Decide(tIFSMBehaviourController* fsm) override {
    FakeControlAI* ai = FakeOf(fsm);
    // Logged before answering, so the log shows each question and its order whatever the answer
    // is.
    ai->log.push_back("ask " + flag);
    // A name never set is inserted as false, so tests only need to set the flags they want true.
    return ai->flags[flag];
  }
};

// Writes "label:enter", "label:update", "label:exit" as it runs; may ask for a state change on enter.
class RecordAction : public tStateAction {
  FSM_ACTION(RecordAction, tStateAction)
public:
  std::string label;
  // Name of the state to ask for; empty means no request.
  std::string changeOnEnter;
  FIELDS(label, changeOnEnter)
  RecordAction() { executionType = 7; }
  // Any moment other than enter or exit is logged as an update.
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType when) override {
    const char* w = when == tFSMComponentExecutionType::OnStateEnter ? "enter"
                    : when == tFSMComponentExecutionType::OnStateExit ? "exit" : "update";
    FakeOf(fsm)->log.push_back(label + ":" + w);
    // This request is made while the change into the action's own state is still under way, the
    // case AStateChangeAskedForDuringAnotherChangeIsIgnored depends on.
    if (when == tFSMComponentExecutionType::OnStateEnter && !changeOnEnter.empty())
      fsm->ChangeState(fsm->fsmBehaviour()->FindState(changeOnEnter));
  }
};

}  // namespace
// Registration is what lets the graphs below name these two types in their "type" entries.
REGISTER_FSM_DECISION(FlagDecision)
REGISTER_FSM_ACTION(RecordAction)

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Each test writes its graphs as JSON files into a temporary content folder, loads them through
// the real asset loader and runs them on fake enemies. `ai` is the enemy made last, so flags set
// through it and TakeLog concern that one alone.
class FSMRunner : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
    // The test's name in the path keeps tests from writing into each other's folders.
    root = ::testing::TempDir() + "/fsm-content-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(root + "/ai");
    Content::SetRoot(root);
    Assets::Clear();
  }
  void TearDown() override {
    Engine::Reset();
    Assets::Clear();
  }
  // Writes the text to a file and loads it as content. Without `error`, a failed load fails the
  // test; with it, the message is handed back and the caller judges, as the tests of faulty graphs
  // need.
  std::shared_ptr<tFSMBehaviour> Load(const std::string& json, std::string* error = nullptr) {
    // Counts on across tests, so no two loads in a run share a path and the asset cache cannot
    // answer with an earlier graph.
    static int n = 0;
    std::string rel = "ai/Graph" + std::to_string(n++) + ".json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read back.
    std::ofstream(root + "/" + rel) << json;
    std::string err;
    // Null both when loading fails and when the asset is of another type.
    auto a = std::dynamic_pointer_cast<tFSMBehaviour>(Assets::Load(rel, err));
    if (error) *error = err;
    else EXPECT_TRUE(a) << err;
    return a;
  }
  // An enemy running `graph`, after its first frame.
  tFSMBehaviourController* Enemy(std::shared_ptr<tFSMBehaviour> graph) {
    // No frame is run in here: the caller steps the engine, and can set flags before the first
    // update.
    GameObject* go = GameObject::Create("Enemy");
    // Replaces the previous enemy in `ai`. A test that needs several enemies must save the earlier
    // pointer first.
    ai = go->AddComponent<FakeControlAI>();
    auto* fsm = go->AddComponent<tFSMBehaviourController>();
    fsm->_fsmBehaviour = std::move(graph);
    return fsm;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }
  // Empties the log as it returns it, so each check sees only what happened since the last one.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> l;
    l.swap(ai->log);
    return l;
  }
  std::string root;
  FakeControlAI* ai = nullptr;
};

using Log = std::vector<std::string>;

// Entry -> A (default); A -> B on flag "b"; any-state -> C on flag "c".
const char* kGraph = R"({"type": "tFSMBehaviour", "graphName": "Test", "states": [
  {"Name": "Entry", "defaultTransition": "A", "actions": [{"type": "RecordAction", "label": "Entry"}]},
  {"Name": "Any", "actions": [{"type": "RecordAction", "label": "Any", "executionType": ["OnStateUpdate"]}],
   "transitions": [{"decisions": [{"type": "FlagDecision", "flag": "c"}], "trueState": "C"}]},
  {"Name": "A", "actions": [{"type": "RecordAction", "label": "A"}],
   "transitions": [{"decisions": [{"type": "FlagDecision", "flag": "b"}], "trueState": "B"}]},
  {"Name": "B", "actions": [{"type": "RecordAction", "label": "B"}]},
  {"Name": "C", "actions": [{"type": "RecordAction", "label": "C"}]}]})";

TEST_F(FSMRunner, EntersTheEntryStateThenRunsTheCurrentStateBeforeTheAnyStateEveryFrame) {
  auto* fsm = Enemy(Load(kGraph));
  Frames(1);
  EXPECT_EQ(fsm->nameOffCurrentState(), "Entry");
  EXPECT_EQ(TakeLog(), (Log{"Entry:enter"})) << "entered on the first update, not updated yet";

  Frames(1);  // a state without transitions goes to its default state on its first update
  EXPECT_EQ(fsm->nameOffCurrentState(), "A");
  EXPECT_EQ(fsm->lastState()->Name, "Entry");
  // A is entered in the same frame that Entry is left, but its first update waits for the next
  // frame. The any-state still gets its turn after the change.
  EXPECT_EQ(TakeLog(), (Log{"Entry:update", "Entry:exit", "A:enter", "Any:update", "ask c"}));

  Frames(1);
  EXPECT_EQ(TakeLog(), (Log{"A:update", "ask b", "Any:update", "ask c"}));

  ai->flags["b"] = true;
  Frames(1);
  EXPECT_EQ(fsm->nameOffCurrentState(), "B");
  // The current state's transition is taken first; the any-state then runs with B already current.
  EXPECT_EQ(TakeLog(), (Log{"A:update", "ask b", "A:exit", "B:enter", "Any:update", "ask c"}));

  ai->flags["c"] = true;  // the any-state leads out of whatever state runs
  Frames(1);
  EXPECT_EQ(fsm->nameOffCurrentState(), "C");
  // B has neither transitions nor a default state, so only the any-state can lead out of it. C is
  // entered last and not updated this frame.
  EXPECT_EQ(TakeLog(), (Log{"B:update", "Any:update", "ask c", "B:exit", "C:enter"}));
}

TEST_F(FSMRunner, IdlesWhileStoppedWhileDeadWithoutAnEnemyAndWithFewerThanTwoStates) {
  auto* fsm = Enemy(Load(kGraph));
  fsm->StopFSM();
  // A stopped runner does not even enter the entry state, so there is no current state yet.
  Frames(3);
  EXPECT_EQ(fsm->currentState(), nullptr);
  fsm->StartFSM();
  Frames(1);
  EXPECT_EQ(fsm->nameOffCurrentState(), "Entry");

  ai->SetCurrentHealth(0);  // dead: nothing runs any more
  ASSERT_TRUE(ai->isDead());
  // Throws away the "Entry:enter" logged while the enemy was alive; the empty log checked below
  // then really means that nothing ran after death.
  TakeLog();
  Frames(3);
  EXPECT_TRUE(TakeLog().empty());

  // From here `ai` is the new enemy, so the log checked below is the lone one's. A graph with a
  // single state is never entered, although its action would log.
  auto* lone = Enemy(Load(R"({"type": "tFSMBehaviour", "states": [{"Name": "Only", "actions": [{"type": "RecordAction", "label": "Only"}]}]})"));
  Frames(3);
  EXPECT_EQ(lone->currentState(), nullptr);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(FSMRunner, TransitionsAreTriedInOrderAndAskEveryDecisionBeforeCombiningThem) {
  // From S: the first transition needs x AND y -> X; the second needs z -> Z.
  auto graph = Load(R"({"type": "tFSMBehaviour", "states": [
    {"Name": "S", "transitions": [
      {"decisions": [{"type": "FlagDecision", "flag": "x"}, {"type": "FlagDecision", "flag": "y"}], "trueState": "X"},
      {"decisions": [{"type": "FlagDecision", "flag": "z"}], "trueState": "Z"}]},
    {"Name": "Any"}, {"Name": "X"}, {"Name": "Z"}]})");
  // With x false and y and z true, the first transition fails and the second leads to Z.
  struct Case {
    bool x, y, z;
    const char* expected;
  } cases[] = {
      {false, false, false, "S"}, {true, false, false, "S"}, {false, true, false, "S"},
      {true, true, false, "X"},   {false, true, true, "Z"},  {true, true, true, "X"},  // the first that leads wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
    // Enemies of earlier cases stay in the world and share this graph, but each answers from its
    // own flags and keeps its own current state.
    auto* fsm = Enemy(graph);
    ai->flags = {{"x", c.x}, {"y", c.y}, {"z", c.z}};
    Frames(2);  // enter S, then update it
    EXPECT_EQ(fsm->nameOffCurrentState(), c.expected);
  }
  // No short-circuit: a false first decision still lets the second be asked.
  Enemy(graph);
  // The first frame only enters S and asks nothing. With no flag set, the second asks x and y
  // although x is already false, then z because the first transition led nowhere.
  Frames(1);
  TakeLog();
  Frames(1);
  EXPECT_EQ(TakeLog(), (Log{"ask x", "ask y", "ask z"}));
}

TEST_F(FSMRunner, AFalseAnswerLeadsToTheFalseStateOnlyInTrueFalseTransitionsAndNotWhenMuted) {
  struct Case {
    const char* type;
    bool muteFalse, answer;
    const char* expected;
  } cases[] = {
      {"Default", false, false, "S"},  {"TrueFalse", false, false, "F"}, {"TrueFalse", true, false, "S"},
      {"TrueFalse", false, true, "T"}, {"Default", false, true, "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " mute " << c.muteFalse << " answer " << c.answer);
    // The transition type and the mute switch belong to the graph, not to the enemy, so every case
    // needs a graph text of its own.
    auto* fsm = Enemy(Load(std::string(R"({"type": "tFSMBehaviour", "states": [
      {"Name": "S", "transitions": [{"decisions": [{"type": "FlagDecision", "flag": "q"}],
        "trueState": "T", "falseState": "F", "transitionType": ")") + c.type + R"(", "muteFalse": )" +
                           (c.muteFalse ? "true" : "false") + R"(}]},
      {"Name": "Any"}, {"Name": "T"}, {"Name": "F"}]})"));
    ai->flags["q"] = c.answer;
    Frames(2);
    EXPECT_EQ(fsm->nameOffCurrentState(), c.expected);
  }
}

TEST_F(FSMRunner, ADelayedTransitionNeedsItsDecisionsToHoldOnConsecutiveFrames) {
  auto* fsm = Enemy(Load(R"({"type": "tFSMBehaviour", "states": [
    {"Name": "S", "transitions": [{"decisions": [{"type": "FlagDecision", "flag": "go"}],
                                   "trueState": "T", "transitionDelay": 2}]},
    {"Name": "Any"}, {"Name": "T"}]})"));
  Frames(1);  // in S
  ai->flags["go"] = true;
  // One second, half of the delay.
  Frames(60);
  ai->flags["go"] = false;  // one frame without a target starts the count again
  Frames(1);
  ai->flags["go"] = true;
  // 120 frames at 1/60 s make the 2 s. Together with the 60 before the gap the flag has held for
  // 180, so still being in S shows that the gap threw the earlier second away.
  Frames(120);
  EXPECT_EQ(fsm->nameOffCurrentState(), "S") << "2 s held, but the change comes on the frame after";
  Frames(1);
  EXPECT_EQ(fsm->nameOffCurrentState(), "T");

  // The count is per enemy: one that starts holding later changes later.
  auto* early = Enemy(fsm->_fsmBehaviour);
  // The next call to Enemy overwrites `ai`, so the first enemy's pointer is kept here.
  FakeControlAI* earlyAI = ai;
  auto* late = Enemy(fsm->_fsmBehaviour);
  // Both enter S on this frame; their decisions are first asked on the one after.
  Frames(1);
  earlyAI->flags["go"] = true;
  Frames(60);
  ai->flags["go"] = true;
  // The early enemy has now held for 60 + 61 = 121 frames, one more than the delay, and the late
  // one for 61. Another 60 bring the late one to 121 as well.
  Frames(61);
  EXPECT_EQ(early->nameOffCurrentState(), "T");
  EXPECT_EQ(late->nameOffCurrentState(), "S");
  Frames(60);
  EXPECT_EQ(late->nameOffCurrentState(), "T");
}

TEST_F(FSMRunner, AStateChangeAskedForDuringAnotherChangeIsIgnored) {
  auto* fsm = Enemy(Load(R"({"type": "tFSMBehaviour", "states": [
    {"Name": "Entry", "defaultTransition": "B"}, {"Name": "Any"},
    {"Name": "B", "actions": [{"type": "RecordAction", "label": "B", "changeOnEnter": "C",
                               "executionType": ["OnStateEnter"]}]},
    {"Name": "C", "actions": [{"type": "RecordAction", "label": "C"}]}]})"));
  // The first frame enters Entry, the second moves on to B, whose enter action asks for C at once.
  Frames(2);
  EXPECT_EQ(fsm->nameOffCurrentState(), "B");
  // Neither "B:exit" nor "C:enter" appears: the request is dropped and not carried out once the
  // change to B is done.
  EXPECT_EQ(TakeLog(), (Log{"B:enter"}));
}

TEST_F(FSMRunner, TimersCountPerEnemyAndRestartFromZero) {
  auto* fsm = Enemy(Load(kGraph));
  Frames(1);
  // The timers its actions may keep under their own names are made ahead, but none runs yet.
  for (const tFSMState& s : fsm->fsmBehaviour()->states)
    for (const tFSMState::ActionSlot& a : s.actions)
      if (a.action) {
        EXPECT_FALSE(fsm->HasTimer(a.action->name)) << a.action->name;
      }
  // InTimer with 1 s answers true on the first run after more than 1 s has accumulated.
  std::vector<int> trueAt;
  // No frames run in this loop; each call to InTimer adds one deltaTime. Sixty calls add up to
  // about 1 s, so the first answer above 1 s comes on call 61, or 62 through float rounding. The
  // second comes as many calls later, near 122, and a third would not fit into 130.
  for (int call = 1; call <= 130; ++call) {
    // Set by hand because no frame is stepped here to do it.
    Time::deltaTime = kDt;
    if (InTimer(fsm, 1.0f, "wait")) trueAt.push_back(call);
  }
  ASSERT_EQ(trueAt.size(), 2u);
  EXPECT_GE(trueAt[0], 61);
  EXPECT_LE(trueAt[0], 62);
  EXPECT_EQ(trueAt[1] - trueAt[0], trueAt[0]) << "restarts from 0";
  EXPECT_TRUE(fsm->HasTimer("wait"));
  fsm->RemoveTimer("wait");
  EXPECT_FALSE(fsm->HasTimer("wait"));
  // This call also creates the timer again, which is why HasTimer is true on the next line.
  EXPECT_EQ(fsm->GetTimer("wait"), 0.0f) << "a removed timer starts again from 0";
  EXPECT_TRUE(fsm->HasTimer("wait"));
  EXPECT_EQ(fsm->GetTimer("missing"), 0.0f);
  EXPECT_TRUE(fsm->HasTimer("missing")) << "asking for a timer creates it";

  // A random timer fires when the clock passes its deadline, then draws a new one.
  ASSERT_FALSE(InRandomTimer(fsm, 0.5f, 0.5f, "random"));
  // Unlike InTimer's count of elapsed time, the value kept here is a point on the clock. Equal
  // lower and upper bounds fix the random draw at 0.5 s, so the deadline can be checked.
  const float firstDeadline = fsm->GetTimer("random");
  EXPECT_NEAR(firstDeadline, Time::time + 0.5f, 1e-4f);
  // 31 frames are about 0.517 s, just past the deadline.
  Frames(31);
  EXPECT_TRUE(InRandomTimer(fsm, 0.5f, 0.5f, "random"));
  EXPECT_GT(fsm->GetTimer("random"), firstDeadline);
}

TEST_F(FSMRunner, AnUndefinedDecisionLoadsWithAWarningAndAnswersFalse) {
  // Has to exist before the load, since the warning is given while the graph is read.
  LogCapture cap;
  auto graph = Load(R"({"type": "tFSMBehaviour", "states": [
    {"Name": "S", "transitions": [{"decisions": [{"type": "tTargetIsAttacking"}], "trueState": "T"}]},
    {"Name": "Any"}, {"Name": "T"}]})");
  ASSERT_TRUE(graph);
  // An unknown decision only warns and leaves the graph usable, whereas an unknown action type
  // makes the load fail (see FaultyGraphsFailToLoadNamingThePlace).
  EXPECT_EQ(cap.Count(LogLevel::Warning, "states[0] \"S\".transitions[0].decisions[0]: decision \"tTargetIsAttacking\" is not defined; it answers false"), 1)
      << (cap.lines().empty() ? "" : cap.lines()[0].text);
  auto* fsm = Enemy(graph);
  // S is updated from the second frame on, so a true answer would have led to T well within five.
  Frames(5);
  EXPECT_EQ(fsm->nameOffCurrentState(), "S");
}

TEST_F(FSMRunner, FaultyGraphsFailToLoadNamingThePlace) {
  struct Case {
    const char* json;
    // Only a part of the error has to match; for the bad speed value it is enough that the field
    // is named.
    const char* message;
  } cases[] = {
      {R"({"type": "tFSMBehaviour", "states": [{"Name": "S", "transitions": [{"trueState": "Chse"}]}, {"Name": "Any"}]})",
       "states[0] \"S\".transitions[0].trueState: no state named \"Chse\""},
      {R"({"type": "tFSMBehaviour", "states": [{"Name": "S", "actions": [{"type": "tNoSuchAction"}]}]})",
       "states[0] \"S\".actions[0]: unknown action type \"tNoSuchAction\""},
      {R"({"type": "tFSMBehaviour", "states": [{"Name": "S"}, {"Name": "S"}]})", "states[1] \"S\": two states have this name"},
      {R"({"type": "tFSMBehaviour", "states": [{"Name": "S", "defaultTransition": "Nowhere"}]})",
       "states[0] \"S\".defaultTransition: no state named \"Nowhere\""},
      {R"({"type": "tFSMBehaviour", "states": [{"Name": "S", "actions": [{"type": "tGoToTarget", "speed": "Fast"}]}]})",
       "speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(Load(c.json, &error));
    // The file is named by its place under "content/". The temporary folder cannot supply this
    // match, because the test's name stands between "content" and "/ai" there.
    EXPECT_NE(error.find("content/ai/Graph"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(FSMRunner, CheckHealthComparesPercentOfTheMaximum) {
  auto* fsm = Enemy(Load(kGraph));
  ai->_maxHealth = 200;
  Frames(1);
  // The maximum of 200 keeps points and percent apart: 50 points are 25 %, so Less 30 holds and
  // NoEqual 50 is true, while comparing points would turn both round. Less 25 is false because the
  // comparison is strict.
  ai->SetCurrentHealth(50);  // 25 %
  struct Case {
    tCheckValue check;
    float value;
    bool expected;
  } cases[] = {{tCheckValue::Less, 30, true},    {tCheckValue::Less, 25, false},  {tCheckValue::Greater, 20, true},
               {tCheckValue::Equals, 25, true},  {tCheckValue::NoEqual, 25, false}, {tCheckValue::NoEqual, 50, true}};
  for (const Case& c : cases) {
    // Asked directly, without being part of the graph; the runner is passed only to lead it to the
    // enemy.
    AICheckHealth d;
    d.checkValue = c.check;
    d.value = c.value;
    EXPECT_EQ(d.Decide(fsm), c.expected) << int(c.check) << " " << c.value;
  }
}

}  // namespace
