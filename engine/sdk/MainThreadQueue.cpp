#include "engine/sdk/MainThreadQueue.h"

#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {
struct QueueState {
  std::mutex mutex;
  std::deque<std::function<void()>> items;
  std::thread::id mainThread = std::this_thread::get_id();
};
QueueState& Q() {
  static QueueState q;
  return q;
}
// The library is loaded by the main thread before main() runs: remember it.
[[maybe_unused]] const bool g_mainThreadKnown = (Q(), true);
}  // namespace

void MainThreadQueue::Enqueue(std::function<void()> fn) {
  if (!fn) return;
  auto& q = Q();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
  auto& q = Q();
  {
    std::lock_guard lock(q.mutex);
    if (q.items.empty()) return 0;  // the usual frame: nothing queued, nothing allocated
  }
  // Calls queued by the calls themselves run at the next drain. Main thread only, so one batch
  // buffer is enough; it keeps its storage between frames.
  static std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.items);
  }
  size_t n = batch.size();
  for (auto& fn : batch) fn();
  batch.clear();
  return n;
}

size_t MainThreadQueue::Pending() {
  auto& q = Q();
  std::lock_guard lock(q.mutex);
  return q.items.size();
}

void MainThreadQueue::Clear() {
  std::deque<std::function<void()>> dropped;
  auto& q = Q();
  {
    std::lock_guard lock(q.mutex);
    dropped.swap(q.items);
  }
}

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == Q().mainThread; }

}  // namespace engine
