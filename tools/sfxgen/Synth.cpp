/*
 * Computes the raw material of the sounds sample by sample. Tone, Bass and Kick advance a phase
 * per sample and scale the wave by a level over time; Noise does the same with random values.
 * Filter then reshapes a finished buffer in place, as the drum voices do with their noise. All
 * noise draws on the one state_, so the order of calls on a Synth decides the samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {
namespace {
constexpr double kPi = 3.14159265358979323846;

double Oscillator(Shape shape, double phase) {  // phase in cycles
  double p = phase - std::floor(phase);
  switch (shape) {
    case Shape::Sine: return std::sin(2.0 * kPi * p);
    case Shape::Square: return p < 0.5 ? 1.0 : -1.0;
    case Shape::Saw: return 2.0 * p - 1.0;
    case Shape::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
  }
  return 0.0;
}
}  // namespace

double Envelope::At(double t) const {
  if (t < 0.0) return 0.0;
  // A zero attack never reaches this division, since t is at least 0 here.
  if (t < attack) return t / attack;
  t -= attack;
  if (t < hold) return 1.0;
  return std::exp(-(t - hold) / std::max(1e-4, decay));
}

float Synth::Random() {
  // Xorshift never leaves a zero state, which is why the constructor turns seed 0 into 1.
  state_ ^= state_ << 13;  // xorshift32
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return float(double(state_) / 2147483647.5 - 1.0);
}

Wave Synth::Tone(Shape shape, double f0, double f1, double seconds, Envelope env, double vibratoHz,
                 double vibratoDepth) {
  Wave w(rate_, seconds);
  double phase = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate_;
    // Equal times give equal pitch ratios: 280 to 720 Hz passes 449 halfway. Both ends must be
    // above 0.
    double f = f0 * std::pow(f1 / f0, t / seconds);
    if (vibratoHz > 0.0) f *= 1.0 + vibratoDepth * std::sin(2.0 * kPi * vibratoHz * t);
    w[i] = float(Oscillator(shape, phase) * env.At(t));
    // Summing the phase keeps the wave continuous while the pitch moves; computing it from f * t
    // would bend the glide.
    phase += f / rate_;
  }
  return w;
}

Wave Synth::Bass(double hz, double seconds, double cutoff, Envelope env) {
  Wave w(rate_, seconds);
  double a = 0.0, b = 0.0, sub = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate_;
    // For 55 Hz the saws run at 110.66 and 109.34 Hz and drift slowly against each other, over a
    // sine at 55. The sum can pass 1, so the caller has to bring the level down.
    double v = 0.5 * (Oscillator(Shape::Saw, a) + Oscillator(Shape::Saw, b)) * 0.6 + std::sin(2.0 * kPi * sub);
    w[i] = float(v * env.At(t));
    a += 2.0 * hz * 1.006 / rate_;
    b += 2.0 * hz * 0.994 / rate_;
    sub += hz / rate_;
  }
  Filter(w, Pass::Low, cutoff * 2.0, cutoff, 0.9);
  return w;
}

Wave Synth::Noise(double seconds, Envelope env) {
  Wave w(rate_, seconds);
  for (size_t i = 0; i < w.size(); ++i) w[i] = float(Random() * env.At(double(i) / rate_));
  return w;
}

void Synth::Filter(Wave& w, Pass pass, double from, double to, double q) {
  // Trapezoidal state-variable filter: stable for every cutoff below half the rate.
  double ic1 = 0.0, ic2 = 0.0, k = 1.0 / q;
  double n = double(std::max<size_t>(1, w.size()));
  for (size_t i = 0; i < w.size(); ++i) {
    // The cap, 9922.5 Hz at a rate of 22050, keeps the tangent below away from its pole at half
    // the rate.
    double fc = std::min(from * std::pow(to / from, double(i) / n), 0.45 * w.rate());
    double g = std::tan(kPi * fc / w.rate());
    double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v0 = w[i];
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    // The high output is what remains of the input once the low and the damped band parts are
    // taken away.
    w[i] = float(pass == Pass::Low ? v2 : pass == Pass::Band ? v1 : v0 - k * v1 - v2);
  }
}

Wave Synth::Kick(double seconds) {
  Wave w(rate_, seconds);
  double phase = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / rate_;
    // From 165 Hz towards 45 Hz; after 25 ms it is at about 89.
    double f = 45.0 + 120.0 * std::exp(-t / 0.025);  // fast pitch drop: the punch
    double amp = std::exp(-t / 0.16) * std::min(1.0, t / 0.001);
    w[i] = float(std::sin(2.0 * kPi * phase) * amp);
    phase += f / rate_;
  }
  Wave click = Noise(0.01, {0.0005, 0.0, 0.002});
  Filter(click, Pass::Band, 3000, 3000, 1.0);
  w.Mix(click, 0, 0.6f);
  return w;
}

Wave Synth::Snare(double seconds) {
  Wave body = Tone(Shape::Triangle, 210, 170, seconds, {0.001, 0.0, 0.05});
  Wave rattle = Noise(seconds, {0.001, 0.0, 0.09});
  Filter(rattle, Pass::High, 1200, 1200);
  body.Scale(0.6f);
  body.Mix(rattle, 0, 0.9f);
  return body;
}

Wave Synth::Hat(double seconds) {
  // The decay follows the length, so one voice serves both hats: 15 ms for 0.05 s, 60 ms for 0.2
  // s.
  Wave w = Noise(seconds, {0.0005, 0.0, seconds * 0.3});
  Filter(w, Pass::High, 7000, 7000, 0.8);
  return w;
}

}  // namespace sfxgen
