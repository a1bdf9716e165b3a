#pragma once
/// A TrueType font whose glyphs are baked once, as signed distance fields, into one atlas texture
/// that serves every size: a glyph is added (and only its rectangle uploaded) the first time any
/// text shows it, and drawing scales it to the size asked for. Content names a font as a JSON asset {"type": "Font", "file": "/path/to/font.ttf"}; text
/// without a font uses the default sans (DejaVu, from the fonts-dejavu-core package).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Texture2D;

class Font : public Asset {
  ASSET(Font, Asset)
public:
  std::string file;  ///< TrueType file: absolute, or relative to the working folder
  FIELDS(file)

  Font();
  ~Font() override;

  bool OnLoaded(std::string& error) override { return LoadFromFile(file, error); }
  bool LoadFromFile(const std::string& path, std::string& error);
  bool LoadFromMemory(std::vector<uint8_t> data, std::string& error);
  bool loaded() const;

  /// The default fonts: DejaVuSans and DejaVuSans-Bold. nullptr (logged once) when missing.
  static std::shared_ptr<Font> Default(bool bold = false);

  /// A glyph at a pixel size: box relative to the pen on the baseline (pixels, y down), advance,
  /// and its place in the atlas (0..1, v down).
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    Vector2 uv0{0.0f}, uv1{0.0f};
  };
  /// Vertical metrics at a pixel size (descent is negative).
  struct Metrics {
    float ascent = 0, descent = 0, lineGap = 0;
  };

  /// The glyph of a code point at an em size in pixels, baked into the atlas the first time it is
  /// asked for at any size. Code points the font lacks give its '?'; false when there is no glyph.
  bool GetGlyph(uint32_t codepoint, int pixelSize, Glyph& out);
  Metrics GetMetrics(int pixelSize) const;
  /// The atlas every glyph of this font is drawn from: white, the distance to the glyph's outline
  /// in alpha (0.5 on the outline, more inside).
  const Texture2D* atlas() const;
  /// Changes whenever the atlas grows (its texture coordinates change); layouts made before must
  /// be made again.
  uint32_t atlasGeneration() const;
  /// Glyphs baked so far.
  size_t bakedGlyphs() const;

  static constexpr int kBakeSize = 40;  ///< em size in pixels the distance fields are baked at
  static constexpr int kSpread = 5;     ///< pixels of distance around each outline, at the bake size

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
