#pragma once
/// The soak: a restless player for a number of minutes of wall time. Every frame it may tap one
/// of the buttons the screen shows (whatever screen it is: found through the user interface,
/// not from a list, and only where nothing else is drawn over it — so an open full-screen ad or
/// the consent form gets its own buttons tapped), drag the stick corner, press fighting keys,
/// pause, or send the game to the background and back (the phone's own events). It stays for
/// a long session (90 minutes of play) before it may confirm leaving. It fails on an error line,
/// a scene load that never finishes, game time standing still, a full-screen ad or the consent
/// form open longer than the longest ad and the time a player needs to close it, resident
/// memory (sampled every 10 s of play) growing more than 5 % after its warm-up (the first third
/// of the launch, at least 10 minutes of play), or
/// (seen by the caller) a crash.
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
