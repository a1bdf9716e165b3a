#pragma once
/// The windowed (or offscreen) loop: real frame times, the renderer, screenshots.
#include <functional>
#include <string>

#include "app/CommandLine.h"

namespace app {

/// The platform's preference folder.
std::string PlatformPrefsFolder();

class WindowedLoop {
public:
  bool Open(const Options& o, std::string& error);
  /// Runs until quit (or the length / screenshot time asked for). `beforeFrame(t)` gets the
  /// time the coming frame ends at; `afterFrame` runs after each frame.
  int Run(const Options& o, const std::function<void(double)>& beforeFrame, const std::function<void()>& afterFrame);
  void Close();

private:
  bool open_ = false;
};

}  // namespace app
