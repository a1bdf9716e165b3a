#pragma once
/// A scripted input timeline: JSON lines {"t": seconds, ...} with one of
///   "tap": PATH                       press and release on the UI object at PATH
///   "touch": {"id", "phase": "down"|"move"|"up", "x", "y"}   reference-canvas pixels, top left
///   "key": NAME, "down": bool         keyboard
///   "pad": NAME, "down": bool         gamepad button
///   "axis": NAME, "value": v          gamepad axis
///   "invoke": "PATH:Component.Operation", "arg": v   a direct call (not an input device)
///   "focus": bool                     the window regains (true) or loses (false) the focus
///   "network": bool                   the device is online (true) or offline (false)
/// Everything but invoke goes through the real input paths.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct TimedInput {
  double t = 0;
  nlohmann::json event;
  int line = 0;
};

class InputTimeline {
public:
  /// Parses timeline lines; blank lines and lines starting with "//" are skipped.
  bool Parse(const std::vector<std::string>& lines, int firstLineNumber, const std::string& file, std::string& error);
  bool Load(const std::string& file, std::string& error);
  /// Applies every event due by `time` (seconds) that was not applied yet.
  void ApplyDue(double time);
  bool empty() const { return events_.empty(); }

private:
  void Apply(const TimedInput& e);
  std::vector<TimedInput> events_;
  size_t next_ = 0;
  std::string file_;
  // Taps release on the frame after they press.
  std::vector<int> pendingTapUps_;
};

}  // namespace app
