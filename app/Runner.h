#pragma once
/// Runs the game: windowed from the splash screen, or headless with a fixed frame time, scripted
/// input, a trace of log lines, scene changes and watched values, and scenario checks.
#include <fstream>
#include <functional>
#include <istream>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

#include "app/CommandLine.h"

namespace app {

class Bot;

class Runner {
public:
  explicit Runner(Options options);
  ~Runner();
  /// The whole program; returns the exit code (0 ok, 1 content or check failure, 2 bad arguments).
  int Run();

  /// For scenarios: the timeline lines after the header and the checks to verify at exit.
  void SetScenario(std::string name, std::vector<std::string> timeline, int firstLine, std::vector<nlohmann::json> checks);

private:
  bool Setup(std::string& error);
  int RunHeadless();
  int RunWindowed();
  void AfterFrame();
  int Finish(int code);
  void TraceLine(nlohmann::ordered_json body);

  Options o_;
  std::string scenarioName_;
  std::vector<std::string> scenarioTimeline_;
  int scenarioFirstLine_ = 2;
  std::vector<nlohmann::json> checks_;
  void FlushTrace();
  std::vector<std::string> traceLines_;  ///< trace lines not yet written
  std::ofstream trace_;
  struct Watch {
    std::string expr;
    nlohmann::ordered_json last;
    bool seen = false;
    std::vector<nlohmann::ordered_json> values;
    std::vector<int> frames;  ///< the frame each value was first seen at
  };
  std::vector<Watch> watches_;
  struct Logged {
    std::string level, text;
  };
  std::vector<Logged> logs_;
  void Logged(engine::LogLevel level, std::string_view text);
  void TakeOffThreadLines();
  int sink_ = -1;
  std::thread::id mainThread_;
  std::mutex offThreadMutex_;
  std::vector<std::pair<engine::LogLevel, std::string>> offThread_;  ///< lines from SDK threads
  int setupCode_ = 1;  ///< exit code when Setup fails: 2 for a bad argument, 1 for bad content
  std::unique_ptr<Bot> bot_;
};

/// A scenario file: its first line names it, gives the arguments and the checks; the rest is
/// the input timeline.
struct Scenario {
  std::string name;
  Options options;
  std::vector<nlohmann::json> checks;
  std::vector<std::string> timeline;
};
/// Reads a scenario; false with "FILE:1: why" when its first line is not one. `tmpFolder` makes
/// the folder "{tmp}" in an argument stands for (asked for once, only if used).
bool ParseScenario(std::istream& in, const std::string& file, const std::function<std::string()>& tmpFolder,
                   Scenario& out, std::string& error);
/// Reads a scenario file and runs it; prints each failed check.
int RunScenario(const std::string& file);

}  // namespace app
