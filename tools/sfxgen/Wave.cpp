/*
 * Holds the sample buffer that the sounds are built in, and saves it. Samples are floats and may
 * go beyond -1..1 while layers are added; Normalize brings the peak to a chosen level, and
 * WriteWav clips what is still outside. Mix adds by sample index and does not convert between
 * rates, so both waves must share one.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sfxgen {

// Rounds to the nearest sample; a negative length gives an empty wave.
Wave::Wave(int rate, double seconds) : rate_(rate), s_(size_t(std::max(0.0, seconds) * rate + 0.5), 0.0f) {}

Wave Wave::OfSamples(int rate, size_t count) {
  Wave w;
  w.rate_ = rate;
  w.s_.assign(count, 0.0f);
  return w;
}

void Wave::Mix(const Wave& other, size_t offset, float gain, bool wrap) {
  // Also protects the modulo below from a zero size.
  if (s_.empty()) return;
  for (size_t i = 0; i < other.s_.size(); ++i) {
    size_t at = offset + i;
    if (at >= s_.size()) {
      if (!wrap) break;
      // With 10 samples and offset 8, five samples land on 8, 9, 0, 1 and 2.
      at %= s_.size();
    }
    s_[at] += other.s_[i] * gain;
  }
}

void Wave::Scale(float gain) {
  for (float& v : s_) v *= gain;
}

void Wave::Saturate(float drive) {
  // Dividing by this keeps full scale at full scale while quieter samples are raised. A drive of 0
  // would divide by zero.
  float norm = std::tanh(drive);
  for (float& v : s_) v = std::tanh(v * drive) / norm;
}

float Wave::Peak() const {
  float p = 0.0f;
  for (float v : s_) p = std::max(p, std::fabs(v));
  return p;
}

void Wave::Normalize(float peak) {
  float p = Peak();
  // Silence has no peak to scale from and is left as it is.
  if (p > 0.0f) Scale(peak / p);
}

void Wave::FadeEdges(double inSeconds, double outSeconds) {
  size_t in = std::min(s_.size(), size_t(inSeconds * rate_));
  size_t out = std::min(s_.size(), size_t(outSeconds * rate_));
  for (size_t i = 0; i < in; ++i) s_[i] *= float(i) / float(in);
  // Counts back from the end, so the very last sample becomes 0, like the first one above.
  for (size_t i = 0; i < out; ++i) s_[s_.size() - 1 - i] *= float(i) / float(out);
}

namespace {
void Put16(std::ofstream& f, uint16_t v) {
  // Low byte first, as WAV requires, whatever the machine's own byte order.
  char b[2] = {char(v & 0xff), char(v >> 8)};
  f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v) {
  char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
  f.write(b, 4);
}
}  // namespace

bool Wave::WriteWav(const std::string& file, std::string& error) const {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + file;
    return false;
  }
  uint32_t bytes = uint32_t(s_.size() * 2);
  f.write("RIFF", 4);
  // 36 is the header after this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
  // head.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, uint32_t(rate_));
  Put32(f, uint32_t(rate_) * 2);
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  for (float v : s_) {
    // Clamping first keeps loud samples from wrapping round in 16 bits; -1 becomes -32767.
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(f, uint16_t(int16_t(q)));
  }
  // A stream stays failed after an error, so one test covers the writes above.
  if (!f) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace sfxgen
