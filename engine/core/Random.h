#pragma once
/// The game's seeded random numbers: the same seed gives the same sequence on every machine.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
  /// Restarts the sequence from `seed`.
  static void InitState(uint64_t seed);
  /// A float in [0, 1].
  static float value();
  /// A float in [min, max] (inclusive).
  static float Range(float min, float max);
  /// An integer in [min, max) (max exclusive); returns min when max <= min.
  static int Range(int min, int max);
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static uint64_t NextU64();
};

}  // namespace engine
