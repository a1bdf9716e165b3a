#pragma once
/// An RGBA8 image in memory (sprites, font atlases). The renderer uploads it when `version`
/// changes; it never owns GPU state here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Texture2D : public Asset {
  ASSET(Texture2D, Asset)
public:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes, rows top to bottom
  uint32_t version = 1;         ///< bump after changing pixels
  bool linearFilter = true;

  /// Decodes a PNG (or any format stb_image reads); false with a message on failure.
  bool LoadFromMemory(const uint8_t* data, size_t size, std::string& error);
  bool LoadFromFile(const std::string& file, std::string& error);
  void Resize(int w, int h);
};

}  // namespace engine
