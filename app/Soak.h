#pragma once
/// The soak: a restless player for a number of minutes of wall time. Every frame it may tap one
/// of the buttons the screen shows (whatever screen it is: found through the user interface,
/// not from a list), drag the stick corner, press fighting keys, pause, or send the game to the
/// background and back. It fails on an error line, a scene load that never finishes, resident
/// memory growing more than 5 % after the warm-up, or (seen by the caller) a crash.
#include <cstdint>
#include <functional>

namespace app {

struct SoakSettings {
  double minutes = 5;
  double dt = 1.0 / 60.0;
  uint64_t seed = 1;
};

/// Runs the soak; `afterFrame` is the runner's end-of-frame work. Returns 0 when it held, 1 when not.
int RunSoak(const SoakSettings& settings, const std::function<void()>& afterFrame);

}  // namespace app
