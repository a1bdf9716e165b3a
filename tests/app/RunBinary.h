#pragma once
// Runs the real `brawler` program as a child process, with a time limit, and keeps what it said.
#include <string>
#include <vector>

namespace apptest {

struct Run {
  int exitCode = -1;   ///< the exit status, or 128 + signal when a signal ended it
  bool timedOut = false;
  std::string out, err;
};

/// Runs `brawler args...` with extra environment entries ("NAME=value") and kills it after
/// `seconds`. Output beyond a few megabytes is dropped.
Run RunBrawler(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, double seconds = 60);

/// A fresh empty folder under the system's temporary folder.
std::string FreshFolder(const std::string& stem);

}  // namespace apptest
