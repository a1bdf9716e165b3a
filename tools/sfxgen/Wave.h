#pragma once
// A mono sound being built: float samples at one rate, mixed, shaped and written as 16-bit WAV.
#include <string>
#include <vector>

namespace sfxgen {

class Wave {
public:
  Wave() = default;
  Wave(int rate, double seconds);
  static Wave OfSamples(int rate, size_t count);

  int rate() const { return rate_; }
  size_t size() const { return s_.size(); }
  double seconds() const { return double(s_.size()) / rate_; }
  float& operator[](size_t i) { return s_[i]; }
  float operator[](size_t i) const { return s_[i]; }
  const std::vector<float>& samples() const { return s_; }

  /// Adds `other` x `gain` starting at `offset` samples; past the end it is cut, or with `wrap`
  /// it continues at the start (seamless loops).
  void Mix(const Wave& other, size_t offset, float gain = 1.0f, bool wrap = false);
  /// Adds `other` at a time in seconds.
  void MixAt(const Wave& other, double seconds, float gain = 1.0f) { Mix(other, size_t(seconds * rate_ + 0.5), gain); }
  void Scale(float gain);
  /// Soft saturation (tanh) with the given drive.
  void Saturate(float drive);
  /// Scales so that the loudest sample is `peak` (0..1).
  void Normalize(float peak);
  /// Short linear fades at both ends against clicks.
  void FadeEdges(double inSeconds, double outSeconds);
  float Peak() const;

  /// 16-bit PCM mono; false with a message when the file cannot be written.
  bool WriteWav(const std::string& file, std::string& error) const;

private:
  int rate_ = 22050;
  std::vector<float> s_;
};

}  // namespace sfxgen
