#pragma once
/// Named output groups ("Music", "SFX" ...), each with its own volume. A source sends to the
/// group named by its `outputAudioMixerGroup`; an unnamed source goes straight to the master.
#include <cstdint>
#include <string_view>

namespace engine {

class AudioMixer {
public:
  /// Sets a group's volume (0..1), creating the group when it is new.
  static void SetGroupVolume(std::string_view group, float volume);
  /// A group's volume; 1 for "" and for groups never set.
  static float GetGroupVolume(std::string_view group);
  /// Forgets every group (tests, fresh runs).
  static void Reset();

  /// Index of a group for fast per-frame reads (created at volume 1 when new); -1 for "".
  static int GroupIndex(std::string_view group);
  static float VolumeAt(int index);
  /// Changes when Reset invalidates the indices handed out.
  static uint32_t generation();
};

}  // namespace engine
