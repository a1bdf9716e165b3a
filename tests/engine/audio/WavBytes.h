#pragma once
// Builds WAV files in memory, byte by byte, so tests can make good and broken ones. (Bytes go in
// one push_back at a time: g++ 12 under -fsanitize=thread wrongly flags range inserts into an
// empty vector as overflows, and warnings are errors.)
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct WavBytes {
  std::vector<uint8_t> bytes;

  WavBytes& Tag(const char* four) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(four[i]));
    return *this;
  }
  WavBytes& U16(uint32_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  WavBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  WavBytes& Raw(const std::vector<uint8_t>& b) {
    for (uint8_t x : b) bytes.push_back(x);
    return *this;
  }
  /// "RIFF" size "WAVE"; the size is patched by Finish().
  WavBytes& Header() { return Tag("RIFF").U32(0).Tag("WAVE"); }
  /// A 16-byte fmt chunk (block align from channels and bits unless given).
  WavBytes& Fmt(int format, int channels, int rate, int bits, int blockAlign = -1) {
    int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
    return Tag("fmt ").U32(16).U16(uint32_t(format)).U16(uint32_t(channels)).U32(uint32_t(rate))
        .U32(uint32_t(rate * align)).U16(uint32_t(align)).U16(uint32_t(bits));
  }
  /// A 40-byte extensible fmt chunk whose sub-format is `format`.
  WavBytes& FmtExtensible(int format, int channels, int rate, int bits) {
    int align = channels * bits / 8;
    Tag("fmt ").U32(40).U16(0xFFFE).U16(uint32_t(channels)).U32(uint32_t(rate)).U32(uint32_t(rate * align))
        .U16(uint32_t(align)).U16(uint32_t(bits)).U16(22).U16(uint32_t(bits)).U32(channels == 2 ? 3 : 4);
    U16(uint32_t(format));
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    for (uint8_t x : guidTail) bytes.push_back(x);
    return *this;
  }
  WavBytes& Chunk(const char* id, const std::vector<uint8_t>& body) {
    Tag(id).U32(uint32_t(body.size())).Raw(body);
    if (body.size() % 2) bytes.push_back(0);
    return *this;
  }
  WavBytes& Finish() {
    uint32_t riff = uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return *this;
  }
};

}  // namespace testing_support
