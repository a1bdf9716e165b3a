/*
 * Checks when coroutine routines resume, how they nest and what ends them. A Recorder on one host
 * object starts them; each runs at once up to its first wait and is then resumed from
 * Engine::Frame. Tests count ticks or note frame numbers, so the exact number of frames stepped
 * matters. Routines belong to their host: stopping them or deactivating its object ends them,
 * while disabling the component does not.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Recorder.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_support::CallLog;
using testing_support::Recorder;

namespace {

class Routines_ : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    CallLog().clear();
    // Equal to the default frame length, so that frames and fixed steps keep the same pace.
    Time::fixedDeltaTime = 1.0f / 60.0f;
    go = GameObject::Create("host");
    host = go->AddComponent<Recorder>();
    // The second clearing drops anything logged while the component was being added.
    CallLog().clear();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Engine::Frame(dt);
  }
  GameObject* go = nullptr;
  Recorder* host = nullptr;
};

Routine Mark(std::vector<int>* log, int v) {
  log->push_back(v);
  co_return;
}

TEST_F(Routines_, EachWaitEndsAtItsFrame) {
  std::vector<int> frames;
  auto note = [&] { frames.push_back(Time::frameCount); };
  // The lambda captures nothing and takes what it needs as parameters. Those are copied into the
  // coroutine frame, whereas captures live in the closure, a temporary that is gone at the end of
  // this statement.
  host->StartRoutine([](std::function<void()> note) -> Routine {
    note();                                   // at start: frame 0
    co_await Wait::NextFrame();
    note();                                   // frame 1
    co_await Wait::Seconds(0.5f);
    note();                                   // frame 31: 30 frames of 1/60 s
    Time::timeScale = 0.0f;
    co_await Wait::RealSeconds(0.1f);
    note();                                   // real time goes on while game time stands
    Time::timeScale = 1.0f;
    co_await Wait::FixedStep();
    note();
  }(note));
  Frames(45);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0], 0);
  EXPECT_EQ(frames[1], 1);
  EXPECT_EQ(frames[2], 31);
  // 0.1 s is 6 frames of 1/60 s, so 31 + 6 = 37: real time here adds up the unscaled dt given to
  // Frame, not the clock on the wall.
  EXPECT_EQ(frames[3], 37);
  EXPECT_EQ(frames[4], 38);
}

TEST_F(Routines_, UntilAndNestedRoutinesResumeInOrder) {
  std::vector<int> log;
  bool flag = false;
  host->StartRoutine([](std::vector<int>* log, bool* flag) -> Routine {
    co_await Wait::Until([flag] { return *flag; });
    log->push_back(1);
    co_await [](std::vector<int>* log) -> Routine {
      log->push_back(2);
      co_await Wait::NextFrame();
      log->push_back(3);
    }(log);
    log->push_back(4);
    co_await Mark(log, 5);  // ends without waiting: the parent goes straight on
    log->push_back(6);
  }(&log, &flag));
  Frames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  Frames(1);
  // The nested routine starts in the very frame in which the condition comes true, and runs to its
  // own wait.
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  Frames(1);
  // One frame finishes the nested routine and carries the parent to its end, since nothing after 3
  // waits.
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(engine::Routines::Count(), 0u);
}

TEST_F(Routines_, StoppingOneAllOrByDeactivation) {
  int ticks = 0;
  auto ticker = [](int* t) -> Routine {
    for (;;) {
      ++*t;
      co_await Wait::NextFrame();
    }
  };
  RoutineHandle h = host->StartRoutine(ticker(&ticks));
  host->StartRoutine(ticker(&ticks));
  Frames(2);
  // Two ticks at the two starts, then two in each of two frames: 2 + 4 = 6.
  EXPECT_EQ(ticks, 6);
  host->StopRoutine(h);
  Frames(1);
  EXPECT_EQ(ticks, 7);
  go->SetActive(false);
  Frames(3);
  EXPECT_EQ(ticks, 7) << "switching the object off ends its routines";
  go->SetActive(true);
  Frames(3);
  EXPECT_EQ(ticks, 7) << "and they do not come back";
  host->StartRoutine(ticker(&ticks));
  host->StartRoutine(ticker(&ticks));
  host->StopAllRoutines();
  Frames(2);
  // The two new routines tick once as they start, 7 + 2 = 9, and are stopped before a frame can
  // resume them.
  EXPECT_EQ(ticks, 9);
  EXPECT_EQ(engine::Routines::Count(), 0u);
}

TEST_F(Routines_, DisablingTheBehaviourKeepsRoutinesButStartOnInactiveIsRefused) {
  int ticks = 0;
  host->StartRoutine([](int* t) -> Routine {
    for (;;) {
      ++*t;
      co_await Wait::NextFrame();
    }
  }(&ticks));
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  go->SetActive(false);
  LogCapture cap;
  // The null log is never touched, because a refused routine does not run its body; had it
  // started, Mark would write through the pointer.
  EXPECT_FALSE(host->StartRoutine(Mark(nullptr, 0)));
  EXPECT_EQ(cap.Count(LogLevel::Warning, "inactive"), 1);
}

TEST_F(Routines_, ARoutineThatStopsItselfEndsCleanly) {
  int after = 0;
  host->StartRoutine([](Recorder* h, int* after) -> Routine {
    co_await Wait::NextFrame();
    // The routine is running at this moment, so its frame has to outlive the call: the next line
    // still uses it. The wait after that is where it ends, which leaves the count at 1.
    h->StopAllRoutines();
    ++*after;  // still runs to its next suspension point
    co_await Wait::NextFrame();
    ++*after;
  }(host, &after));
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine::Routines::Count(), 0u);
}

TEST_F(Routines_, EndOfFrameRunsAfterLateUpdateTheSameFrame) {
  host->StartRoutine([](Recorder* h) -> Routine {
    co_await Wait::EndOfFrame();
    CallLog().push_back(h->label + ".eof");
  }(host));
  Frames(1);
  auto log = CallLog();
  ASSERT_GE(log.size(), 2u);
  // Looking at the last two entries ignores whatever the Recorder logged earlier in the frame.
  EXPECT_EQ(log[log.size() - 2], "r.LateUpdate");
  EXPECT_EQ(log.back(), "r.eof");
}

// Says so on stderr when the frame holding it is destroyed.
struct SaysGone {
  ~SaysGone() { std::fputs("routine frame destroyed\n", stderr); }
};

TEST_F(Routines_, ARoutineStillWaitingWhenTheProgramEndsIsDestroyedWithIt) {
  // In a fresh copy of the program, so the end is a real end (static destruction).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit destroys static objects but not locals on the stack, so the message shows that the
  // waiting routine's frame was destroyed during static destruction. The wait of 1000 s cannot end
  // within two frames.
  EXPECT_EXIT(
      {
        host->StartRoutine([]() -> Routine {
          SaysGone sentinel;
          co_await Wait::Seconds(1000.0f);  // a fade or a shake that never got to its end
        }());
        Frames(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "routine frame destroyed");
}

}  // namespace
