/*
 * Builds WAV data in memory, loads it into an AudioClip and checks either the decoded 16-bit
 * samples or the error text. Wav puts together a whole file from a format and a first frame, while
 * unusual layouts are chained by hand from WavBytes. Three tests load straight from memory; the
 * last one goes through real files in the temporary directory, where the path is put in front of
 * the error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "WavBytes.h"
#include "engine/audio/AudioClip.h"

using namespace engine;
using testing_support::WavBytes;

namespace {

// Gives the float's bytes in the machine's own order, which is the order WAV uses only on a
// little-endian machine.
std::vector<uint8_t> Float32(float f) {
  std::vector<uint8_t> b(4);
  std::memcpy(b.data(), &f, 4);
  return b;
}
std::vector<uint8_t> Float64(double d) {
  std::vector<uint8_t> b(8);
  std::memcpy(b.data(), &d, 8);
  return b;
}

// A WAV whose first frame is `first` and whose other frames are silent (0 or 128 for 8 bits).
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& first, int frames,
                         bool extensible = false) {
  // An empty first frame is allowed and makes the whole clip silent.
  std::vector<uint8_t> data = first;
  size_t frameBytes = size_t(channels * bits / 8);
  // resize keeps the first frame and fills the rest. WAV samples of 8 bits are unsigned with their
  // middle at 128, so a fill of 0 would be the lowest value there instead of silence.
  data.resize(frameBytes * size_t(frames), bits == 8 ? 128 : 0);
  WavBytes w;
  w.Header();
  if (extensible)
    w.FmtExtensible(format, channels, rate, bits);
  else
    w.Fmt(format, channels, rate, bits);
  return w.Chunk("data", data).Finish().bytes;
}

TEST(AudioClipWav, ReadsEverySupportedFormatAsSixteenBits) {
  struct Case {
    const char* name;
    int format, channels, rate, bits;
    bool extensible;
    std::vector<uint8_t> firstFrame;
    std::vector<int16_t> expected;  // first frame after conversion
  } cases[] = {
      {"pcm16 mono", 1, 1, 22050, 16, false, {0x39, 0x30}, {12345}},
      {"pcm16 stereo", 1, 2, 44100, 16, false, {0x00, 0x80, 0xFF, 0x7F}, {-32768, 32767}},
      {"pcm8 is unsigned", 1, 2, 8000, 8, false, {255, 0}, {32512, -32768}},
      {"pcm24 keeps the top bits", 1, 1, 48000, 24, false, {0x00, 0x00, 0x80}, {-32768}},
      {"pcm32", 1, 2, 96000, 32, false, {0, 0, 0, 0x40, 0xFF, 0xFF, 0xFF, 0xFF}, {16384, -1}},
      {"float32", 3, 1, 44100, 32, false, Float32(-0.5f), {-16384}},
      {"float32 out of range clamps", 3, 1, 44100, 32, false, Float32(2.0f), {32767}},
      {"float64", 3, 1, 32000, 64, false, Float64(1.0), {32767}},
      {"extensible pcm16", 1, 2, 22050, 16, true, {0x01, 0x00, 0xFE, 0xFF}, {1, -2}},
      {"extensible float32", 3, 1, 22050, 32, true, Float32(0.25f), {8192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int frames = 441;
    auto bytes = Wav(c.format, c.channels, c.rate, c.bits, c.firstFrame, frames, c.extensible);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(clip.LoadFromMemory(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(clip.samples(), frames);
    EXPECT_EQ(clip.channels(), c.channels);
    EXPECT_EQ(clip.frequency(), c.rate);
    EXPECT_FLOAT_EQ(clip.length(), float(frames) / float(c.rate));
    // Samples are interleaved, so the count is frames times channels and the first entries are the
    // channels of frame 0.
    ASSERT_EQ(clip.pcm().size(), size_t(frames * c.channels));
    for (size_t ch = 0; ch < c.expected.size(); ++ch) EXPECT_EQ(clip.pcm()[ch], c.expected[ch]) << "channel " << ch;
    EXPECT_EQ(clip.pcm().back(), 0);  // silence stays silence, also for unsigned 8 bits
  }
}

// Chunks start at even offsets, so the 5 bytes of LIST take up 6; a reader that skipped only 5
// would look for fmt one byte early. The six data bytes are three little-endian samples: 0x10,
// 0x20 and 0x30.
TEST(AudioClipWav, SkipsOtherChunksAndTheirPadding) {
  std::vector<uint8_t> samples = {0x10, 0x00, 0x20, 0x00, 0x30, 0x00};
  auto bytes = WavBytes()
                   .Header()
                   .Chunk("LIST", {'I', 'N', 'F', 'O', 'x'})  // odd size: one pad byte follows
                   .Fmt(1, 1, 11025, 16)
                   .Chunk("fact", {3, 0, 0, 0})
                   .Chunk("data", samples)
                   .Chunk("cue ", {1, 2})
                   .Finish()
                   .bytes;
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(clip.LoadFromMemory(bytes.data(), bytes.size(), error)) << error;
  EXPECT_EQ(clip.samples(), 3);
  EXPECT_EQ(clip.pcm(), (std::vector<int16_t>{16, 32, 48}));
}

TEST(AudioClipWav, BadFilesAreRefusedWithAClearError) {
  auto good = Wav(1, 1, 22050, 16, {}, 100);
  auto truncated = good;
  // Only the end is cut off, so the data chunk still declares 100 x 2 = 200 bytes while 149 are
  // left.
  truncated.resize(good.size() - 51);
  auto text = std::string("this is plainly not a sound file at all");
  // The error is a fragment that is searched for inside the full message. The optional fifth
  // argument of Fmt in the rows is the block align, which lets a row give one that does not fit
  // its channels and bits.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "0 bytes is too short for a RIFF header"},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "no RIFF/WAVE header"},
      {"another RIFF kind", WavBytes().Tag("RIFF").U32(4).Tag("AVI ").bytes, "no RIFF/WAVE header"},
      {"cut short", truncated, "truncated: the data chunk declares 200 bytes but the file holds 149"},
      {"a chunk longer than the file", WavBytes().Header().Tag("LIST").U32(1000).U32(0).bytes,
       "truncated: the \"LIST\" chunk declares 1000 bytes"},
      {"no fmt", WavBytes().Header().Chunk("data", {0, 0}).Finish().bytes, "no fmt chunk"},
      {"no data", WavBytes().Header().Fmt(1, 1, 22050, 16).Finish().bytes, "no data chunk"},
      {"compressed", WavBytes().Header().Fmt(2, 1, 22050, 4, 256).Chunk("data", {0, 0}).Finish().bytes,
       "unsupported sample format 2 with 4 bits"},
      {"12-bit", WavBytes().Header().Fmt(1, 1, 22050, 12, 2).Chunk("data", {0, 0}).Finish().bytes,
       "unsupported sample format 1 with 12 bits"},
      {"surround", Wav(1, 6, 48000, 16, {}, 4), "unsupported channel count 6 (mono or stereo only)"},
      {"no rate", Wav(1, 1, 0, 16, {}, 4), "bad sample rate 0"},
      {"block align disagrees", WavBytes().Header().Fmt(1, 2, 22050, 16, 2).Chunk("data", {0, 0}).Finish().bytes,
       "inconsistent fmt chunk: block align 2 for 2 channels of 16 bits"},
      {"partial frame", WavBytes().Header().Fmt(1, 1, 22050, 16).Chunk("data", {0, 0, 0}).Finish().bytes,
       "data chunk of 3 bytes ends inside a frame of 2 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(clip.LoadFromMemory(c.bytes.data(), c.bytes.size(), error));
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    // A failed load must leave an empty clip, not a partly filled one.
    EXPECT_EQ(clip.samples(), 0);
    EXPECT_TRUE(clip.pcm().empty());
  }
}

TEST(AudioClipWav, FileErrorsNameTheFile) {
  std::string dir = ::testing::TempDir();
  std::string missing = dir + "no_such_sound.wav";
  std::string garbage = dir + "garbage_sound.wav";
  // The text starts with RIFF but has JUNK where WAVE belongs. The stream is a temporary, so the
  // file is flushed and closed before the load below opens it.
  std::ofstream(garbage, std::ios::binary) << "RIFF1234JUNKjunk and more junk";
  AudioClip clip;
  std::string error;
  EXPECT_FALSE(clip.LoadFromFile(missing, error));
  EXPECT_EQ(error, missing + ": cannot open");
  EXPECT_FALSE(clip.LoadFromFile(garbage, error));
  EXPECT_EQ(error, garbage + ": not a WAV file: no RIFF/WAVE header");
  std::remove(garbage.c_str());

  std::string good = dir + "Blip.wav";
  auto bytes = Wav(1, 1, 22050, 16, {}, 2205);
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The same clip object loads after two failures. Its name is the file name without folder and
  // extension, and 2205 frames at 22050 Hz make 0.1 s.
  ASSERT_TRUE(clip.LoadFromFile(good, error)) << error;
  EXPECT_EQ(clip.name, "Blip");
  EXPECT_FLOAT_EQ(clip.length(), 0.1f);
  std::remove(good.c_str());
}

}  // namespace
