#pragma once
/// Lays a string out in a rectangle: line breaks at "\n", word wrap (a word longer than the line
/// breaks between letters), vertical truncation of lines that do not fit, alignment, line
/// spacing and best fit. The result is glyph quads in the rectangle's local units.
#include "engine/core/Reflect.h"
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
ENUM_NAMES(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
ENUM_NAMES(VerticalWrapMode, Truncate, Overflow)

struct TextGenerationSettings {
  Font* font = nullptr;
  int fontSize = 14;         ///< canvas units (em size)
  float scaleFactor = 1.0f;  ///< pixels per canvas unit: glyphs are baked at fontSize x this
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool bestFit = false;  ///< the largest size in [minSize, maxSize] at which everything fits
  int minSize = 10;
  int maxSize = 40;
  Rect rect;  ///< local units
  bool operator==(const TextGenerationSettings&) const = default;
};

/// One glyph: corners in local units and its atlas coordinates (v down).
struct TextGlyphQuad {
  Vector2 min{0.0f}, max{0.0f};
  Vector2 uv0{0.0f}, uv1{0.0f};
};

/// One laid-out line: the bytes of the string it shows and its width.
struct TextLine {
  uint32_t begin = 0, end = 0;
  float width = 0.0f;
  float baseline = 0.0f;  ///< local units
};

class TextGenerator {
public:
  /// Lays `text` (UTF-8) out; the previous result is replaced.
  void Populate(std::string_view text, const TextGenerationSettings& settings);
  /// Takes room for a short text (32 characters, 4 lines) now, so laying out one that fits (a
  /// name, a distance gaining a digit) never allocates, also the first time.
  void ReserveShortText();

  const std::vector<TextGlyphQuad>& quads() const { return quads_; }
  /// The lines shown (after truncation).
  const std::vector<TextLine>& lines() const { return lines_; }
  /// Lines before truncation.
  int totalLineCount() const { return totalLines_; }
  int fontSizeUsed() const { return fontSizeUsed_; }
  /// Width of the widest line and height of every line (units), as laid out.
  float contentWidth() const { return contentWidth_; }
  float contentHeight() const { return contentHeight_; }

private:
  struct Char {
    uint32_t byte;
    float x;
    float advance;
    bool space;
    int line;
    TextGlyphQuad q;  // relative to the pen on the baseline, before placement
    bool visible;
  };
  struct RawLine {
    uint32_t begin, end;
    int firstChar, charCount;
    float width;
  };
  // Breaks into lines at one size; returns the block height in units.
  float Break(std::string_view text, const TextGenerationSettings& s, int fontSize);

  std::vector<Char> chars_;
  std::vector<RawLine> raw_;
  std::vector<TextGlyphQuad> quads_;
  std::vector<TextLine> lines_;
  int totalLines_ = 0;
  int fontSizeUsed_ = 0;
  float contentWidth_ = 0.0f, contentHeight_ = 0.0f;
  float ascent_ = 0.0f, descent_ = 0.0f, lineHeight_ = 0.0f;
};

}  // namespace engine
