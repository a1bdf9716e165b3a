/*
 * Runs posted tasks one at a time on a single thread that starts on demand, earliest due time
 * first. Post files a task in `waiting`; once due it moves to `ready`, carried there by Pump when
 * running at frames or by the worker's own loop when async, and Loop takes it from there. One
 * mutex guards this state and is released while a task runs, so a task may itself post more work.
 */
#include "engine/sdk/AdWorker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Time.h"
#include "engine/sdk/MainThreadQueue.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDueEpsilon = 1e-6;  // frame times are summed floats

struct Key {
  double due;
  uint64_t seq;
  // The sequence number breaks ties, so tasks due at the same time keep their posting order and no
  // two keys collide in the map.
  bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
};

struct WorkerState {
  std::mutex mutex;
  std::condition_variable wake;  // the worker: work handed over, or stop
  std::condition_variable idle;  // the main thread: handed-over work done
  std::map<Key, std::function<void()>> waiting;  // not yet due
  std::deque<std::function<void()>> ready;       // due, handed to the worker
  bool running = false;                          // the worker runs a task
  bool stop = false;
  bool async = false;
  uint64_t seq = 0;
  double frameNow = 0;  // real time of the last Pump, for tasks posted off the main thread
  std::thread thread;
  std::thread::id threadId;

  ~WorkerState() { Shutdown(); }

  void Shutdown() {
    std::thread t;
    {
      std::lock_guard lock(mutex);
      stop = true;
      // The thread is moved out under the lock but joined without it, because Loop needs the mutex
      // to see `stop` and return.
      t = std::move(thread);
    }
    wake.notify_all();
    if (t.joinable()) t.join();
    std::lock_guard lock(mutex);
    waiting.clear();
    ready.clear();
    running = false;
    // Lowered again so that a later Post can start a new thread; EnsureThread refuses while it is
    // set.
    stop = false;
  }

  static double WallNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

  // Async: moves what is due on the wall clock to `ready`. Holds the lock.
  void ReleaseWallClock() {
    double now = WallNow();
    while (!waiting.empty() && waiting.begin()->first.due <= now + kDueEpsilon) {
      ready.push_back(std::move(waiting.begin()->second));
      waiting.erase(waiting.begin());
    }
  }

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (stop) return;
      if (async) ReleaseWallClock();
      if (!ready.empty()) {
        auto fn = std::move(ready.front());
        ready.pop_front();
        running = true;
        lock.unlock();
        fn();
        fn = nullptr;  // captures die on the worker, outside the lock
        lock.lock();
        running = false;
        if (ready.empty()) idle.notify_all();
        continue;
      }
      idle.notify_all();
      if (async && !waiting.empty()) {
        double wait = waiting.begin()->first.due - WallNow();
        // Sleeps no longer than the earliest due time; a Post, a mode change or a stop wakes it
        // sooner.
        wake.wait_for(lock, std::chrono::duration<double>(wait > 0 ? wait : 0));
      } else {
        wake.wait(lock);
      }
    }
  }

  void EnsureThread() {  // holds the lock
    if (thread.joinable() || stop) return;
    thread = std::thread([this] { Loop(); });
    threadId = thread.get_id();
  }
};

WorkerState& W() {
  static WorkerState w;
  return w;
}

}  // namespace

void AdWorker::Post(double delay, std::function<void()> fn) {
  if (!fn) return;
  if (delay < 0) delay = 0;
  auto& w = W();
  {
    std::lock_guard lock(w.mutex);
    double base = w.async ? WorkerState::WallNow()
                  : MainThreadQueue::IsMainThread() ? Time::unscaledTimeD
                                                    : w.frameNow;
    w.waiting.emplace(Key{base + delay, w.seq++}, std::move(fn));
    w.EnsureThread();
  }
  w.wake.notify_all();
}

void AdWorker::Pump(double now) {
  auto& w = W();
  std::unique_lock lock(w.mutex);
  w.frameNow = now;
  if (w.async) return;
  bool handed = false;
  while (!w.waiting.empty() && w.waiting.begin()->first.due <= now + kDueEpsilon) {
    w.ready.push_back(std::move(w.waiting.begin()->second));
    w.waiting.erase(w.waiting.begin());
    handed = true;
  }
  if (!handed) return;
  w.EnsureThread();
  w.wake.notify_all();
  // Waits only for what was handed over. A task posted with no delay by one of these goes to
  // `waiting` with this frame's time as its base, so it runs at the next Pump.
  w.idle.wait(lock, [&] { return (w.ready.empty() && !w.running) || !w.thread.joinable(); });
}

void AdWorker::SetAsync(bool async) {
  auto& w = W();
  {
    std::lock_guard lock(w.mutex);
    w.async = async;
  }
  w.wake.notify_all();
}

bool AdWorker::async() {
  auto& w = W();
  std::lock_guard lock(w.mutex);
  return w.async;
}

void AdWorker::WaitIdle() {
  auto& w = W();
  std::unique_lock lock(w.mutex);
  if (!w.thread.joinable()) return;
  // At frames, waiting tasks are left out of the condition: only Pump releases them, so waiting
  // for them here would block the main thread for good.
  w.idle.wait(lock, [&] { return w.ready.empty() && !w.running && (!w.async || w.waiting.empty()); });
}

size_t AdWorker::Pending() {
  auto& w = W();
  std::lock_guard lock(w.mutex);
  return w.waiting.size() + w.ready.size() + (w.running ? 1 : 0);
}

void AdWorker::Stop() { W().Shutdown(); }

bool AdWorker::IsWorkerThread() {
  auto& w = W();
  std::lock_guard lock(w.mutex);
  return w.thread.joinable() && std::this_thread::get_id() == w.threadId;
}

}  // namespace engine
