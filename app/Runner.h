#pragma once
/// Runs the game: windowed from the splash screen, or headless with a fixed frame time, scripted
/// input, a trace of log lines, scene changes and watched values, and scenario checks.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
  std::vector<std::string> traceLines_;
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
  int sink_ = -1;
  std::unique_ptr<Bot> bot_;
};

/// Reads a scenario file and runs it; prints each failed check.
int RunScenario(const std::string& file);

}  // namespace app
