#pragma once
/// Short vibration pulses for what the player feels: a hit taken, a knock-down, a level's end.
/// On a desktop they rumble every open game controller (SDL); a phone build puts its vibrator
/// behind the same call. Nothing happens while the player's vibration option is off.
#include <functional>

namespace engine {

enum class HapticPulse { HitTaken = 0, KnockDown = 1, LevelEnd = 2 };

class Haptics {
public:
  struct Shape {
    float strength;  ///< 0..1
    float seconds;
  };
  /// What each pulse feels like.
  static Shape ShapeOf(HapticPulse pulse);
  /// Plays a pulse when vibration is on.
  static void Pulse(HapticPulse pulse);

  /// The device behind the pulses: (strength 0..1, seconds).
  using Device = std::function<void(float strength, float seconds)>;
  /// Replaces the device (tests record the calls); an empty one puts the platform's back.
  static void SetDevice(Device device);
};

}  // namespace engine
