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
  uint32_t version = 1;         ///< bump after changing pixels (or call MarkDirty)
  bool linearFilter = true;
  /// Alpha holds a distance to an outline (0.5 on it) to be drawn sharp at any scale (font atlases).
  bool distanceField = false;

  /// Records that a rectangle of pixels changed, and bumps the version: a renderer that has the
  /// version before the first such change may upload just the rectangle around them all.
  void MarkDirty(int x, int y, int w, int h);
  /// The changed rectangle since `dirtySince` (empty: none), while `version` is still `dirtyVersion`.
  mutable int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
  mutable uint32_t dirtySince = 0, dirtyVersion = 0;
  bool HasDirtyRect() const { return dirtyX1 > dirtyX0 && dirtyY1 > dirtyY0 && dirtyVersion == version; }
  /// Called by the one that uploaded the pixels: later changes start a new rectangle.
  void ClearDirty() const;

  /// Decodes a PNG (or any format stb_image reads); false with a message on failure.
  bool LoadFromMemory(const uint8_t* data, size_t size, std::string& error);
  bool LoadFromFile(const std::string& file, std::string& error);
  void Resize(int w, int h);
};

}  // namespace engine
