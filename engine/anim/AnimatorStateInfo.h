#pragma once
/// What an animator reports about one playing state of one layer, and the name hash it is keyed
/// by (the same hash for state names, full paths, tags and parameters).
#include <cstdint>
#include <string_view>

namespace engine {

/// Stable 32-bit hash of a name (FNV-1a), the same in every run and on every platform.
constexpr int AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  return int(h);
}

/// A snapshot of one playing state (current or next) of one layer.
struct AnimatorStateInfo {
  /// Hash of "Layer Name.State Name".
  int fullPathHash = 0;
  /// Hash of the state name alone.
  int shortNameHash = 0;
  /// Same as fullPathHash.
  int nameHash = 0;
  int tagHash = 0;
  /// Time in loops of the state: 0..1 is the first loop, 2.3 is 30% into the third. Keeps
  /// growing past 1 for states that do not loop.
  float normalizedTime = 0;
  /// Seconds of one loop at speed 1 (blend trees: the weighted length of their clips).
  float length = 0;
  /// The state's own speed.
  float speed = 1;
  /// Value of the state's speed parameter (1 when it has none).
  float speedMultiplier = 1;
  bool loop = false;

  /// True for the state's short name or its full path ("Base Layer.Punch").
  bool IsName(std::string_view name) const {
    int h = AnimatorHash(name);
    return fullPathHash != 0 && (h == fullPathHash || h == shortNameHash);
  }
  bool IsTag(std::string_view tag) const { return fullPathHash != 0 && AnimatorHash(tag) == tagHash; }
};

}  // namespace engine
