#pragma once
/// Easing helpers of the street-fight routines (blink speed, push curve). Each limits its
/// factor to 0..1.
#include <algorithm>
#include <cmath>

struct MathUtilities {
  static constexpr float kHalfPi = 1.5707963267948966f;

  /// Linear interpolation with the factor limited to 0..1.
  static float Lerp(float s, float e, float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return s + (e - s) * v;
  }
  /// Eases out: fast at the start, slow at the end (a quarter sine).
  static float Sinerp(float s, float e, float v) { return Lerp(s, e, std::sin(v * kHalfPi)); }
  /// Eases in: slow at the start, fast at the end.
  static float Coserp(float s, float e, float v) { return Lerp(s, e, 1.0f - std::cos(v * kHalfPi)); }
  /// Eases in and out (smoothstep).
  static float CoSinLerp(float s, float e, float v) { return Lerp(s, e, v * v * (3.0f - 2.0f * v)); }
};
