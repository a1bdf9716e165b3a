/*
 * Decodes WAV data into interleaved 16-bit samples and registers that decoder for ".wav" content.
 * Data runs from the registered loader through LoadFromFile, which reads the whole file, to
 * LoadFromMemory, which finds the format and data chunks, checks them and only then converts. The
 * clip's sound changes only after the last check, so a failed reload leaves the earlier samples in
 * place. Audio's copy of the samples is released before they are replaced and when the clip is
 * destroyed.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/Audio.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxFrequency = 768000;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened to uint32_t before the shift, so a top byte of 0x80 or more does not run
// into the sign bit of an int.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

int16_t FromFloat(double v) {
  // NaN must be caught before the clamp: fmin(1.0, NaN) yields 1.0, which would turn it into a
  // full-scale 32767.
  if (!(v == v)) return 0;  // NaN
  v = std::fmax(-1.0, std::fmin(1.0, v));
  // The scale is 32767 on both sides, so 1.0 gives 32767 and -1.0 gives -32767, never -32768.
  return int16_t(std::lrint(v * 32767.0));
}

// One sample of the file's format as 16 bits.
int16_t Convert(const uint8_t* p, uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      return FromFloat(f);
    }
    double d;
    std::memcpy(&d, p, 8);
    return FromFloat(d);
  }
  switch (bits) {
    // Shifting the midpoint from 128 to 0 gives 0 -> -32768, 128 -> 0 and 255 -> 32512.
    case 8: return int16_t((int(p[0]) - 128) * 256);  // 8-bit WAV is unsigned
    case 16: return int16_t(U16(p));
    case 24: return int16_t(U16(p + 1));               // keep the top 16 bits
    default: return int16_t(U16(p + 2));               // 32
  }
}

std::string FourCC(const uint8_t* p) {
  std::string s(reinterpret_cast<const char*>(p), 4);
  for (char& c : s)
    if (c < 32 || c > 126) c = '?';
  return s;
}

}  // namespace

AudioClip::~AudioClip() { Audio::ReleaseClipBuffer(*this); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->samples_ = samples > 0 ? samples : 0;
  // Any count other than 2 becomes mono, so asking for 6 channels gives 1.
  c->channels_ = channels == 2 ? 2 : 1;
  c->frequency_ = frequency > 0 ? frequency : 44100;
  c->pcm_.assign(size_t(c->samples_) * size_t(c->channels_), 0);
  return c;
}

bool AudioClip::LoadFromMemory(const uint8_t* data, size_t size, std::string& error) {
  if (size < 12) {
    error = "not a WAV file: " + std::to_string(size) + " bytes is too short for a RIFF header";
    return false;
  }
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a WAV file: no RIFF/WAVE header";
    return false;
  }
  // Walk the chunks; only "fmt " and "data" matter, the rest (LIST, fact, cue ...) is skipped.
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* body = nullptr;
  uint32_t bodySize = 0;
  size_t at = 12;
  // The walk ends once both chunks are found, so damage after them goes unnoticed. They may come
  // in either order.
  while (at + 8 <= size && !(fmt && body)) {
    const uint8_t* chunk = data + at;
    uint32_t chunkSize = U32(chunk + 4);
    size_t left = size - at - 8;
    bool isData = std::memcmp(chunk, "data", 4) == 0;
    // The loop condition keeps `left` from wrapping below zero. Past this check the whole chunk
    // lies inside the buffer, which the reads through fmt and body rely on.
    if (chunkSize > left) {
      error = isData ? "truncated: the data chunk declares " + std::to_string(chunkSize) + " bytes but the file holds " +
                           std::to_string(left)
                     : "truncated: the \"" + FourCC(chunk) + "\" chunk declares " + std::to_string(chunkSize) +
                           " bytes but the file holds " + std::to_string(left);
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      fmt = chunk + 8;
      fmtSize = chunkSize;
    } else if (isData) {
      body = chunk + 8;
      bodySize = chunkSize;
    }
    // A 5-byte chunk moves on by 8 + 5 + 1 = 14. If the file's last chunk lacks its pad byte, `at`
    // ends one past size and the loop just stops.
    at += 8 + size_t(chunkSize) + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (!fmt) {
    error = "no fmt chunk";
    return false;
  }
  if (fmtSize < 16) {
    error = "fmt chunk too short (" + std::to_string(fmtSize) + " bytes)";
    return false;
  }
  uint16_t format = U16(fmt);
  int channels = U16(fmt + 2);
  uint32_t rate = U32(fmt + 4);
  int blockAlign = U16(fmt + 12);
  int bits = U16(fmt + 14);
  // The extensible header keeps the actual format code in its sub-format field, so it is swapped
  // in here and goes through the same checks as a plain one.
  if (format == kFormatExtensible) {
    if (fmtSize < 40) {
      error = "extensible fmt chunk too short (" + std::to_string(fmtSize) + " bytes)";
      return false;
    }
    format = U16(fmt + 24);  // first two bytes of the sub-format GUID
  }
  bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
  if (!pcm && !flt) {
    error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) +
            " bits (PCM 8/16/24/32 or float 32/64 only)";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
    return false;
  }
  if (rate == 0 || rate > uint32_t(kMaxFrequency)) {
    error = "bad sample rate " + std::to_string(rate);
    return false;
  }
  int bytesPerSample = bits / 8;
  // Stereo 24-bit needs 2 * 3 = 6. Since channels and bytes are at least 1 here, passing also
  // means blockAlign is not zero for the divisions below.
  if (blockAlign != channels * bytesPerSample) {
    error = "inconsistent fmt chunk: block align " + std::to_string(blockAlign) + " for " + std::to_string(channels) +
            " channels of " + std::to_string(bits) + " bits";
    return false;
  }
  if (!body) {
    error = "no data chunk";
    return false;
  }
  if (bodySize % uint32_t(blockAlign) != 0) {
    error = "data chunk of " + std::to_string(bodySize) + " bytes ends inside a frame of " +
            std::to_string(blockAlign) + " bytes";
    return false;
  }

  Audio::ReleaseClipBuffer(*this);  // reloading: the device copy is out of date
  // 176400 bytes at block align 4 (16-bit stereo) make 44100 frames and 88200 entries in pcm_. A
  // data chunk of zero bytes is accepted and gives an empty clip.
  samples_ = int(bodySize / uint32_t(blockAlign));
  channels_ = channels;
  frequency_ = int(rate);
  pcm_.resize(size_t(samples_) * size_t(channels_));
  for (size_t i = 0; i < pcm_.size(); ++i) pcm_[i] = Convert(body + i * size_t(bytesPerSample), format, bits);
  return true;
}

bool AudioClip::LoadFromFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot open";
    return false;
  }
  // An empty file arrives as size 0 and is turned down by the length check before a byte is read.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!LoadFromMemory(bytes.data(), bytes.size(), error)) {
    error = file + ": " + error;
    return false;
  }
  // A name set beforehand is kept; otherwise "sounds/hit.wav" gives "hit".
  if (name.empty()) {
    size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    name = base.substr(0, base.find_last_of('.'));
  }
  return true;
}

}  // namespace engine

#include "engine/content/Assets.h"
#include "engine/content/Content.h"

namespace engine {
namespace {
// Content loads .wav files as clips.
[[maybe_unused]] const bool g_wavLoader = [] {
  // Runs during static initialization, before any load can ask for ".wav". The lambda captures
  // nothing because Assets::Loader is a plain function pointer.
  Assets::RegisterLoader(".wav", [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
    auto clip = std::make_shared<AudioClip>();
    if (!clip->LoadFromFile(Content::PathOf(path), error)) {
      error = "content/" + path + ": " + error;
      return nullptr;
    }
    return clip;
  });
  return true;
}();
}  // namespace
}  // namespace engine
