/*
 * Passes trace messages to one optional listener, with a mutex guarding both its replacement and
 * its use.
 */
#include "ads/Logging.h"

#include <mutex>

namespace {
struct TraceState {
  std::mutex mutex;  // traces come from SDK callbacks too
  std::function<void(std::string_view)> listener;
};
// Built on first use, so tracing also works during static initialisation.
TraceState& T() {
  static TraceState t;
  return t;
}
}  // namespace

void Logging::Log(std::string_view message) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  // Runs under the lock, so a listener must not call Log or SetListener: the mutex is not
  // recursive.
  if (t.listener) t.listener(message);
}

void Logging::SetListener(std::function<void(std::string_view)> listener) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  t.listener = std::move(listener);
}
