#pragma once
/// The SDKs' queue of work for the main thread. SDK callbacks arrive on a worker thread; what they
/// must not do there (touch scene objects, the preference store, the reward callback) they queue
/// here. The ad network drains it once per frame at FrameHook::PlatformEvents (see AdNetwork::Pump).
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
  /// Queues `fn` to run on the main thread at the next drain. Any thread.
  static void Enqueue(std::function<void()> fn);
  /// Runs, in order, what was queued before this call; work queued while draining waits for the
  /// next drain (the next frame). Main thread. Returns the number of functions run.
  static size_t Drain();
  /// Functions waiting for the next drain. Any thread.
  static size_t Pending();
  /// Drops everything queued (tests, fresh runs).
  static void Clear();
  /// True on the thread that loaded the engine (the main thread).
  static bool IsMainThread();
};

}  // namespace engine
