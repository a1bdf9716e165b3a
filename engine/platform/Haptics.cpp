/*
 * Pulse drops the request when the player's vibration option is off; otherwise it looks up a
 * strength and duration and hands them to the device held in Current, or to SDL controller rumble
 * while that device is empty.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/prefs/GameOptions.h"

namespace engine {
namespace {

// Every open game controller rumbles (both motors, the strength on each).
void RumbleControllers(float strength, float seconds) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // Clamped first because converting an out-of-range float to Uint16 is undefined; 0.45 becomes
  // 29490.
  const auto amount = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  const auto ms = Uint32(std::max(0.0f, seconds) * 1000.0f);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // SDL finds a controller by instance ID only once it has been opened, so plugged-in but
    // unopened ones are skipped.
    if (SDL_GameController* gc = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
      SDL_GameControllerRumble(gc, amount, amount, ms);
  }
}

Haptics::Device& Current() {
  static Haptics::Device device;
  return device;
}

}  // namespace

Haptics::Shape Haptics::ShapeOf(HapticPulse pulse) {
  switch (pulse) {
    case HapticPulse::HitTaken:
      return {0.45f, 0.08f};
    case HapticPulse::KnockDown:
      return {0.9f, 0.25f};
    case HapticPulse::LevelEnd:
      return {0.7f, 0.4f};
  }
  return {0.0f, 0.0f};
}

void Haptics::Pulse(HapticPulse pulse) {
  if (!GameOptions::Vibration()) return;
  Shape s = ShapeOf(pulse);
  if (Current()) Current()(s.strength, s.seconds);
  else RumbleControllers(s.strength, s.seconds);
}

void Haptics::SetDevice(Device device) { Current() = std::move(device); }

}  // namespace engine
