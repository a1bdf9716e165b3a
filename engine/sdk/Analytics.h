#pragma once
/// The local analytics service this build runs on: an asynchronous dependency check on a
/// background worker, the collection switch, and events appended as JSON lines to
/// analytics.jsonl in the preference folder (kept in memory when the preference store is).
/// One line per event: {"seq": n, "utc_ms": time, "event": name, "params": {...}}.
/// Switching collection on records a "session_start" event.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// What the dependency check reports.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdaterequired = 6,
  UnavailableOther = 7,
};

class Analytics {
public:
  using Continuation = std::function<void(DependencyStatus)>;
  /// Checks (and would fix) the platform dependencies on a background worker, then calls
  /// `then` on that worker with the result. The result comes from the ad network settings
  /// (`analytics.dependencyStatus`, `--ads-analytics-status`). Main thread.
  static void CheckAndFixDependenciesAsync(Continuation then);
  /// Switches collection on or off. Any thread.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool collectionEnabled();
  /// Records an event while collection is on (dropped otherwise). Any thread.
  static void LogEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
  /// Where events go: "" keeps them in memory. Set from the preference folder when the check
  /// starts; main thread.
  static void SetOutputFolder(const std::string& folder);
  static std::string outputFile();
  /// Events recorded in memory (when there is no folder).
  static std::vector<nlohmann::json> memoryEvents();
  /// Waits for the dependency worker to finish.
  static void WaitIdle();
  /// Collection off, no events, no worker (tests, fresh runs).
  static void Reset();
};

}  // namespace engine
