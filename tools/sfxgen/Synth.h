#pragma once
// Sound building blocks: oscillators with pitch sweeps, shaped noise, filters and drum voices.
// Deterministic: the same seed gives the same samples.
#include <cstdint>

#include "Wave.h"

namespace sfxgen {

enum class Shape { Sine, Square, Saw, Triangle };

/// Linear attack, a hold at full level, then an exponential fall with time constant `decay` (s).
struct Envelope {
  double attack = 0.002;
  double hold = 0.0;
  double decay = 0.1;
  double At(double t) const;
};

/// Which output of the state-variable filter to take.
enum class Pass { Low, Band, High };

class Synth {
public:
  Synth(int rate, uint32_t seed) : rate_(rate), state_(seed ? seed : 1u) {}
  int rate() const { return rate_; }

  /// A tone gliding exponentially from f0 to f1 Hz; optional vibrato (Hz, fraction of pitch).
  Wave Tone(Shape shape, double f0, double f1, double seconds, Envelope env, double vibratoHz = 0.0,
            double vibratoDepth = 0.0);
  /// Two detuned saws an octave over a sine sub: a thick bass note.
  Wave Bass(double hz, double seconds, double cutoff, Envelope env);
  /// White noise under an envelope.
  Wave Noise(double seconds, Envelope env);

  /// State-variable filter whose cutoff glides exponentially from `from` to `to` Hz.
  static void Filter(Wave& w, Pass pass, double from, double to, double q = 0.707);

  /// Drum voices.
  Wave Kick(double seconds);
  Wave Snare(double seconds);
  Wave Hat(double seconds);

  /// Uniform in [-1, 1].
  float Random();

private:
  int rate_;
  uint32_t state_;
};

}  // namespace sfxgen
