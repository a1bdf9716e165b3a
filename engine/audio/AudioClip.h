#pragma once
/// A sound held in memory: 16-bit samples, mono or stereo, at any rate. Loaded from WAV files
/// (PCM 8, 16, 24 or 32 bits, or 32-bit float); other sample formats are converted to 16 bits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

struct AudioInternal;

class AudioClip : public Asset {
  ASSET(AudioClip, Asset)
public:
  AudioClip() = default;
  ~AudioClip() override;

  /// A clip of `samples` silent frames (tests, sounds made in code).
  static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);

  /// Reads a WAV file from memory; false with a message naming what is wrong.
  bool LoadFromMemory(const uint8_t* data, size_t size, std::string& error);
  /// Reads a WAV file; the message starts with the file name.
  bool LoadFromFile(const std::string& file, std::string& error);

  /// Seconds of sound.
  float length() const { return frequency_ > 0 ? float(double(samples_) / frequency_) : 0.0f; }
  /// Frames (one sample per channel) of sound.
  int samples() const { return samples_; }
  /// Frames per second.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  /// Interleaved 16-bit samples, samples() * channels() of them.
  const std::vector<int16_t>& pcm() const { return pcm_; }

private:
  friend class Audio;
  friend struct AudioInternal;
  std::vector<int16_t> pcm_;
  int samples_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  // The device's copy, made at the first play (owned by Audio; 0 when none).
  unsigned deviceBuffer_ = 0;
};

}  // namespace engine
