/*
 * Compares the order of lifecycle calls with a shared log that Recorder components write to. A
 * test builds objects with Make, advances the engine with Engine::Frame and reads the log with
 * Take, which also empties it, so a check sees only the calls since the last Take. The frame
 * length matters: a fixed step appears in the log only once enough time has built up, so several
 * tests use very short frames to keep it out.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_support::CallLog;
using testing_support::Recorder;

REGISTER_COMPONENT(testing_support::Recorder)

namespace {
// Makes one new recording object during its first Update.
class Spawner : public Behaviour {
  COMPONENT(Spawner, Behaviour)
public:
  bool done = false;
  // The new object wakes inside AddComponent, before its label is set, so its first two lines
  // carry "r" and the later ones "late".
  void Update() override {
    if (done) return;
    done = true;
    auto* go = GameObject::Create("late");
    go->AddComponent<Recorder>()->label = "late";
  }
};
}  // namespace
REGISTER_COMPONENT(Spawner)

namespace {

class Lifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    CallLog().clear();
    // The step is a static that one of the tests changes, so it is set again for each test.
    Time::fixedDeltaTime = 1.0f / 60.0f;
  }
  // Makes the log read as if the label had been there from the start: for "a", "r.Awake" becomes
  // "a.Awake", since substr(1) keeps the dot. Older "r." lines still in the log are renamed too.
  Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(label);
    // The parent is set before the component is added, so a parent that is off holds back Awake.
    if (parent) go->transform()->SetParent(parent->transform());
    auto* r = go->AddComponent<Recorder>();
    // Awake/OnEnable ran inside AddComponent, before the label was set.
    for (auto& l : CallLog())
      if (l.rfind("r.", 0) == 0) l = label + l.substr(1);
    r->label = label;
    return r;
  }
  std::vector<std::string> Take() {
    auto v = CallLog();
    CallLog().clear();
    return v;
  }
};

TEST_F(Lifecycle, OneFrameRunsEachPhaseInOrder) {
  Recorder* a = Make("a");
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // The recorder is passed as an argument because a coroutine keeps a copy of its parameters. A
  // capture would live in the temporary lambda, which is gone before the routine resumes.
  a->StartRoutine([](Recorder* r) -> Routine {
    co_await Wait::NextFrame();
    CallLog().push_back(r->label + ".routine");
    co_await Wait::EndOfFrame();
    CallLog().push_back(r->label + ".endOfFrame");
  }(a));
  // The frame is exactly as long as the fixed step, so one FixedUpdate is due.
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.routine", "a.LateUpdate",
                                              "a.endOfFrame"}));
  // Destroying between frames still leaves the object one full round of updates before OnDisable
  // and OnDestroy.
  Destroy(a->gameObject());
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                                              "a.OnDestroy"}));
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulatorAndTheCap) {
  Make("a");
  Take();
  Time::fixedDeltaTime = 0.02f;
  // With a step of 0.02 the time left over is carried on: 0.01 gives no step, 0.01 more makes 0.02
  // and one step, 0.05 gives two and leaves 0.01, and 0.015 makes 0.025, so one step and 0.005
  // left.
  struct Case {
    float dt;
    int steps;
  } cases[] = {{0.01f, 0}, {0.01f, 1}, {0.05f, 2}, {0.015f, 1}, {0.0f, 0}};
  for (auto c : cases) {
    Engine::Frame(c.dt);
    EXPECT_EQ(Engine::lastFixedSteps(), c.steps) << "dt " << c.dt;
  }
  // A run-time change of the fixed step takes effect on the next frame.
  Time::fixedDeltaTime = 0.01f;
  // The 0.005 left over joins in: 0.035 at a step of 0.01 gives three steps.
  Engine::Frame(0.03f);
  EXPECT_EQ(Engine::lastFixedSteps(), 3);
  Engine::maxFixedStepsPerFrame = 4;
  // This would be about 20 steps. The cap runs 4, and if the rest were carried, the next short
  // frame would reach the cap again.
  Engine::Frame(0.2f);
  EXPECT_EQ(Engine::lastFixedSteps(), 4);
  Engine::Frame(0.01f);
  EXPECT_EQ(Engine::lastFixedSteps(), 1) << "time past the cap is dropped, not carried";
}

TEST_F(Lifecycle, DeactivatingAParentSwitchesChildrenOffAndOnInOrder) {
  Recorder* p = Make("p");
  Recorder* c = Make("c", p->gameObject());
  Take();
  // Gets Start and the first updates out of the way, so that they cannot appear in the checks
  // below.
  Engine::Frame(0.01f);
  Take();
  p->gameObject()->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(c->gameObject()->activeInHierarchy());
  EXPECT_TRUE(c->gameObject()->activeSelf());
  Engine::Frame(0.01f);
  EXPECT_TRUE(Take().empty()) << "inactive objects get no updates";
  // Turning the child off under an inactive parent logs nothing, but it keeps the child off when
  // the parent comes back.
  c->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable"}));
  c->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(Lifecycle, AwakeWaitsForTheFirstActivationAndStartForTheFirstEnable) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  Recorder* r = Make("r", parent);
  EXPECT_TRUE(Take().empty()) << "no Awake while the parent is off";
  // Awake depends only on the object being active, while OnEnable and Start also need the
  // behaviour to be enabled.
  r->SetEnabled(false);
  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake"}));
  Engine::Frame(0.01f);
  EXPECT_TRUE(Take().empty()) << "a disabled behaviour gets no Start";
  r->SetEnabled(true);
  // Two frames of 0.01 make 0.02, which is past the step of 1/60 (about 0.0167), so FixedUpdate
  // appears in this frame.
  Engine::Frame(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsMadeDuringUpdateStartNextFrame) {
  GameObject::Create("s")->AddComponent<Spawner>();
  // Two frames of 0.001 stay far below the fixed step, so no FixedUpdate shows in either list.
  Engine::Frame(0.001f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Engine::Frame(0.001f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyedObjectsStayReachableUntilTheFrameEnds) {
  Recorder* r = Make("r");
  Ref<GameObject> h(r->gameObject());
  Ref<Recorder> hr(r);
  Destroy(r->gameObject());
  EXPECT_TRUE(h) << "still exists until the end of the frame";
  Engine::Frame(0.01f);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hr);
  EXPECT_EQ(h.get(), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsItsTime) {
  Recorder* r = Make("r");
  Ref<GameObject> h(r->gameObject());
  Destroy(r->gameObject(), 0.5f);
  // 29 frames are about 0.483 s, just short of the delay.
  for (int i = 0; i < 29; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_TRUE(h);
  Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(h) << "0.5 s at 60 fps is 30 frames";
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
  Recorder* r = Make("r");
  Take();
  GameObject* go = r->gameObject();
  Destroy(r);
  Engine::Frame(0.001f);
  auto log = Take();
  // The frame logs its updates first, so only the last line is checked.
  EXPECT_EQ(log.back(), "r.OnDestroy");
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(Lifecycle, MessagesReachEveryComponentWithTheOperationAndNoOther) {
  Recorder* a = Make("a");
  auto* b = a->gameObject()->AddComponent<Recorder>();
  b->label = "b";
  Take();
  // The result is the number of components that took the message; they are called in the order
  // they were added.
  EXPECT_EQ(a->gameObject()->SendMessage("Ping"), 2);
  EXPECT_EQ(a->gameObject()->SendMessage("Say", std::string("hi")), 2);
  EXPECT_EQ(a->gameObject()->SendMessage("Missing"), 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Ping", "b.Ping", "a.Say:hi", "b.Say:hi"}));
  a->gameObject()->SetActive(false);
  EXPECT_EQ(a->gameObject()->SendMessage("Ping"), 0) << "inactive objects get no messages";
}

TEST_F(Lifecycle, DelayedCallsFireOnceSurviveDeactivationAndCancel) {
  Recorder* r = Make("r");
  Take();
  r->Invoke("Ping", 0.1f);
  r->gameObject()->SetActive(false);
  Take();
  // Five frames are about 0.083 s and the sixth reaches 0.1. The delay runs on while the object is
  // inactive, although SendMessage would not reach it.
  for (int i = 0; i < 5; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_TRUE(Take().empty());
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Ping"}));
  r->gameObject()->SetActive(true);
  r->InvokeRepeating("Ping", 0.0f, 0.05f);
  Engine::Frame(0.01f);
  Take();
  EXPECT_TRUE(r->IsInvoking("Ping"));
  r->CancelInvoke();
  EXPECT_FALSE(r->IsInvoking());
  // Ten frames of 0.05 would each be due a ping had the repeat survived the cancel.
  for (int i = 0; i < 10; ++i) Engine::Frame(0.05f);
  int pings = 0;
  // The object is active and logs its updates as well, so only the ping lines are counted.
  for (auto& l : Take()) pings += l == "r.Ping";
  EXPECT_EQ(pings, 0);
  LogCapture cap;
  r->Invoke("NoSuchOperation", 0.1f);
  // The warning comes from the Invoke call itself, since no frame has run in between.
  EXPECT_EQ(cap.Count(LogLevel::Warning, "NoSuchOperation"), 1);
}

}  // namespace
