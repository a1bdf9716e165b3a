/*
 * Draws numbers from one global state that each call advances, so an extra draw anywhere shifts
 * the results that follow it.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
// PCG-style 64-bit state stepped by splitmix64: portable and fast.
uint64_t g_state = 0x853c49e6748fea9bULL;
}  // namespace

void Random::InitState(uint64_t seed) { g_state = seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL; }

uint64_t Random::NextU64() {
  uint64_t z = (g_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly; dividing by 2^24 - 1 makes both 0 and 1
// reachable.
float Random::value() { return float(NextU64() >> 40) / float((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widening to 64 bits first keeps the span from overflowing when min is very negative and max
  // very large.
  uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  return int(int64_t(min) + int64_t(NextU64() % span));
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    float m2 = glm::dot(v, v);
    // Rejecting the cube's corners keeps directions even, and the lower bound avoids dividing by a
    // tiny length. The number of draws per call therefore varies.
    if (m2 > 1e-4f && m2 <= 1.0f) return v / std::sqrt(m2);
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Retrying, rather than scaling points inwards, keeps the density uniform through the ball.
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

}  // namespace engine
