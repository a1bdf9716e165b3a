/*
 * Finds the first key at or after the time and interpolates from its predecessor, so keys must be
 * sorted.
 */
#include "streetfight/AnimationCurve.h"

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const CurveKey& b = keys[i];
    if (t <= b.time) {
      const CurveKey& a = keys[i - 1];
      float span = b.time - a.time;
      if (span <= 0.0f) return b.value;
      // Keys (0, 0) and (2, 10) give 2.5 at 0.5.
      return a.value + (b.value - a.value) * ((t - a.time) / span);
    }
  }
  return keys.back().value;
}
