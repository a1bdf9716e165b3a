#pragma once
/// The bot's own random numbers (seeded from --seed), kept apart from the game's stream so a bot
/// run draws the same game numbers as any other run with that seed.
#include <cstdint>

namespace app {

class BotRandom {
public:
  explicit BotRandom(uint64_t seed = 1) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A float in [0, 1).
  float Value() { return float(Next() >> 40) / float(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  bool Chance(float p) { return Value() < p; }

private:
  uint64_t state_;
};

}  // namespace app
