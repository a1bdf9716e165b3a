#pragma once
/// The SDKs' worker thread: SDK results and events are posted here with a delay and run on it.
///
/// Two clocks:
/// - at frames (default): a task is due `delay` seconds of the engine's real time after it was
///   posted; each frame's Pump hands the due tasks to the worker in order (due time, then posting
///   order) and waits until it has run them. Same input, same frames: same results.
/// - async: a task is due `delay` wall-clock seconds after posting and runs whenever it is due,
///   while the frames go on.
#include <cstddef>
#include <functional>

namespace engine {

class AdWorker {
public:
  /// Runs `fn` on the worker thread once `delay` seconds have passed. Any thread.
  static void Post(double delay, std::function<void()> fn);
  /// At frames: hands over what is due at real time `now` and waits until it ran. Main thread.
  static void Pump(double now);
  /// Switches between the two clocks; tasks already posted keep their due time on the old clock.
  static void SetAsync(bool async);
  static bool async();
  /// Waits until no task is running or waiting (async: also waits for the delays). Main thread.
  static void WaitIdle();
  /// Tasks posted and not yet run.
  static size_t Pending();
  /// Stops the thread and drops every task (tests, shutdown). The next Post starts it again.
  static void Stop();
  /// True on the worker thread.
  static bool IsWorkerThread();
};

}  // namespace engine
