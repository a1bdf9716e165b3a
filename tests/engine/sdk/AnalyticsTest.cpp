/*
 * Runs the analytics dependency check on its worker thread and reads back the logged events, first
 * from memory and then from a file. Collection is switched on inside the check's callback, so
 * WaitIdle has to come before anything that depends on it.
 */
#include <fstream>

#include "SdkFixture.h"

using namespace engine;

namespace {

class AnalyticsTest : public sdk_testing::SdkTest {};

TEST_F(AnalyticsTest, DependencyCheckContinuesOnABackgroundWorkerWithTheConfiguredStatus) {
  for (int status : {0, 3}) {
    SCOPED_TRACE(status);
    AdNetwork::settings().analytics.dependencyStatus = status;
    std::atomic<int> seen{-1};
    std::atomic<bool> onMain{true};
    // The lambda writes to locals of this loop pass from another thread, hence the atomics, and
    // WaitIdle must return before they go out of scope.
    Analytics::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      seen = int(s);
      onMain = MainThreadQueue::IsMainThread();
    });
    Analytics::WaitIdle();
    EXPECT_EQ(seen, status);
    EXPECT_FALSE(onMain);
  }
}

TEST_F(AnalyticsTest, EventsAreWrittenWhileCollectionIsOn) {
  // In memory while the preference store is.
  Analytics::LogEvent("dropped");
  EXPECT_TRUE(Analytics::memoryEvents().empty()) << "collection starts off";
  Analytics::CheckAndFixDependenciesAsync([](DependencyStatus) { Analytics::SetAnalyticsCollectionEnabled(true); });
  Analytics::WaitIdle();
  EXPECT_TRUE(Analytics::collectionEnabled());
  Analytics::LogEvent("level_start", {{"level", 2}});
  auto events = Analytics::memoryEvents();
  // Two events: session_start comes without a LogEvent call here, and the first "dropped" was
  // discarded, not held until collection began.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "session_start");
  EXPECT_EQ(events[1]["event"], "level_start");
  EXPECT_EQ(events[1]["params"]["level"], 2);
  Analytics::SetAnalyticsCollectionEnabled(false);
  Analytics::LogEvent("dropped");
  EXPECT_EQ(Analytics::memoryEvents().size(), 2u);

  // Appended to analytics.jsonl in the preference folder.
  Analytics::Reset();
  std::string folder = TempFolder();
  ASSERT_TRUE(Prefs::Open(folder));
  Analytics::CheckAndFixDependenciesAsync([](DependencyStatus) { Analytics::SetAnalyticsCollectionEnabled(true); });
  Analytics::WaitIdle();
  Analytics::LogEvent("a");
  Analytics::LogEvent("b");
  EXPECT_EQ(Analytics::outputFile(), (std::filesystem::path(folder) / "analytics.jsonl").string());
  std::ifstream in(Analytics::outputFile());
  std::vector<std::string> names;
  // Each line must be a complete JSON object, since parse throws on a broken one.
  for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["event"]);
  EXPECT_EQ(names, (std::vector<std::string>{"session_start", "a", "b"}));
}

}  // namespace
