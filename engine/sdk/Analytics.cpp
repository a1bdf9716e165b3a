/*
 * Records events as JSON lines in a file or in memory, and runs the dependency check on a thread
 * of its own. The state sits in one static object behind a mutex; LogEvent and the collection
 * switch both go through Append, which drops events while collection is off. Starting a check
 * takes the output folder from the preference path unless one was set explicitly. Events recorded
 * while there is no folder stay in memory and are not moved to the file later.
 */
#include "engine/sdk/Analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"

namespace engine {
namespace {

struct AnalyticsState {
  std::mutex mutex;  // everything below: events come from any thread
  bool enabled = false;
  std::string folder;
  bool folderSet = false;
  std::vector<nlohmann::json> memory;
  uint64_t seq = 0;
  bool writeFailed = false;
  std::thread worker;

  ~AnalyticsState() { Join(); }
  void Join() {
    std::thread t;
    {
      std::lock_guard lock(mutex);
      // Taken under the lock but joined outside it, since the continuation may log events and
      // would need the same mutex to finish.
      t = std::move(worker);
    }
    if (t.joinable()) t.join();
  }
};

AnalyticsState& A() {
  static AnalyticsState a;
  return a;
}

std::string FolderOfPrefs() {
  std::string p = Prefs::Path();
  return p.empty() ? std::string() : std::filesystem::path(p).parent_path().string();
}

// Holds the lock.
void Append(AnalyticsState& a, const std::string& name, const nlohmann::json& params) {
  if (!a.enabled) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  // The number advances only for recorded events, so the first is 1 and dropped ones leave no gap.
  nlohmann::json line = {{"seq", ++a.seq}, {"utc_ms", ms}, {"event", name}, {"params", params}};
  if (a.folder.empty()) {
    a.memory.push_back(std::move(line));
    return;
  }
  std::filesystem::path file = std::filesystem::path(a.folder) / "analytics.jsonl";
  std::ofstream out(file, std::ios::app);
  out << line.dump() << "\n";
  out.flush();
  if (!out && !a.writeFailed) {
    a.writeFailed = true;  // once until a write succeeds again
    Debug::LogError("Could not write analytics events to " + file.string());
  } else if (out) {
    a.writeFailed = false;
  }
}

}  // namespace

void Analytics::CheckAndFixDependenciesAsync(Continuation then) {
  auto& a = A();
  a.Join();  // one check at a time
  // Settings are read here on the calling thread and captured by value, so the worker does not
  // touch them.
  DependencyStatus result = DependencyStatus(AdNetwork::settings().analytics.dependencyStatus);
  float delay = AdNetwork::settings().analytics.checkDelay;
  {
    std::lock_guard lock(a.mutex);
    if (!a.folderSet) a.folder = FolderOfPrefs();
    a.worker = std::thread([then = std::move(then), result, delay] {
      if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<float>(delay));
      if (then) then(result);
    });
  }
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  auto& a = A();
  std::lock_guard lock(a.mutex);
  bool was = a.enabled;
  a.enabled = enabled;
  // Only a change from off to on starts a session. The flag is already set by now, as Append would
  // otherwise drop the event.
  if (enabled && !was) Append(a, "session_start", nlohmann::json::object());
}

bool Analytics::collectionEnabled() {
  auto& a = A();
  std::lock_guard lock(a.mutex);
  return a.enabled;
}

void Analytics::LogEvent(const std::string& name, const nlohmann::json& params) {
  auto& a = A();
  std::lock_guard lock(a.mutex);
  Append(a, name, params);
}

void Analytics::SetOutputFolder(const std::string& folder) {
  auto& a = A();
  std::lock_guard lock(a.mutex);
  a.folder = folder;
  // Kept apart from the folder itself because "" is a valid choice, memory, which a later check
  // must not replace.
  a.folderSet = true;
}

std::string Analytics::outputFile() {
  auto& a = A();
  std::lock_guard lock(a.mutex);
  return a.folder.empty() ? std::string() : (std::filesystem::path(a.folder) / "analytics.jsonl").string();
}

std::vector<nlohmann::json> Analytics::memoryEvents() {
  auto& a = A();
  std::lock_guard lock(a.mutex);
  return a.memory;
}

void Analytics::WaitIdle() { A().Join(); }

void Analytics::Reset() {
  auto& a = A();
  // Comes before the lock because Join takes the same mutex.
  a.Join();
  std::lock_guard lock(a.mutex);
  a.enabled = false;
  a.folder.clear();
  a.folderSet = false;
  a.memory.clear();
  a.seq = 0;
  a.writeFailed = false;
}

}  // namespace engine
