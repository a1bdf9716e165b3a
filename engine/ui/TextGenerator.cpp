/*
 * Turns a UTF-8 string into glyph quads in two stages. Break measures the characters at one font
 * size and cuts them into raw lines whose x positions start at 0; Populate runs it, for best fit
 * once per size tried, then places the shown lines in the rectangle. Both work on chars_, raw_ and
 * the line metrics, which hold what the last Break left, so placement must follow a Break at the
 * final size.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-3f;

// Decodes one UTF-8 code point at `i` and moves past it; a bad byte reads as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return uint32_t(uint8_t(s[k])); };
  uint32_t c = byte(i);
  // The lead byte tells how many bytes follow: 0xC3 is 110xxxxx, so one. A stray continuation byte
  // such as 0x80 matches no case and gives -1.
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  if (extra < 0 || i + size_t(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint32_t b = byte(i + size_t(k));
    // A bad sequence moves `i` by one byte only, so a valid character right after the bad lead
    // byte is still read.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

}  // namespace

float TextGenerator::Break(std::string_view text, const TextGenerationSettings& s, int fontSize) {
  chars_.clear();
  raw_.clear();
  float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
  float inv = 1.0f / scale;
  // Glyphs are measured in whole pixels and divided back to units: size 15 at scale 1.5 is 22.5,
  // rounded to 23 px, so the text is laid out as if at about 15.33 units.
  int px = std::max(1, int(std::lround(float(fontSize) * scale)));
  Font::Metrics m = s.font->GetMetrics(px);
  ascent_ = m.ascent * inv;
  descent_ = m.descent * inv;
  lineHeight_ = (m.ascent - m.descent + m.lineGap) * inv * s.lineSpacing;
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  float maxWidth = s.rect.width;

  auto widthOf = [&](int first, int count) {
    float w = 0.0f;
    // Spaces do not count, so those at the end of a line do not push centred or right-aligned text
    // aside.
    for (int k = first; k < first + count; ++k)
      if (!chars_[size_t(k)].space) w = std::max(w, chars_[size_t(k)].x + chars_[size_t(k)].advance);
    return w;
  };
  auto endLine = [&](RawLine line, uint32_t endByte, int charEnd) {
    line.end = endByte;
    line.charCount = charEnd - line.firstChar;
    line.width = widthOf(line.firstChar, line.charCount);
    raw_.push_back(line);
  };

  RawLine cur{0, 0, 0, 0, 0.0f};
  float pen = 0.0f;
  int lastSpace = -1;  // a space of the current line where it may break
  size_t i = 0;
  while (i < text.size()) {
    uint32_t byte = uint32_t(i);
    uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      endLine(cur, byte, int(chars_.size()));
      cur = RawLine{uint32_t(i), 0, int(chars_.size()), 0, 0.0f};
      pen = 0.0f;
      lastSpace = -1;
      continue;
    }
    if (cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    Font::Glyph glyph;
    if (!s.font->GetGlyph(cp, px, glyph)) continue;
    const Font::Glyph* g = &glyph;
    float advance = g->advance * inv;
    bool space = cp == ' ';
    // A space may hang past the edge without wrapping. The last test keeps at least one character
    // on a line, so a rectangle narrower than a letter gives one letter per line and no empty
    // ones.
    if (wrap && !space && pen + advance > maxWidth + kEpsilon && int(chars_.size()) > cur.firstChar) {
      if (lastSpace >= 0) {
        // Break at the last space: it ends the line; the word after it moves down.
        int next = lastSpace + 1;
        endLine(cur, chars_[size_t(lastSpace)].byte, lastSpace);
        uint32_t nextByte = next < int(chars_.size()) ? chars_[size_t(next)].byte : byte;
        // With advances of 10 and a width of 45, "ab cd" overflows at "d" (40 + 10). "c" stood at
        // 30, so the shift is 30: "c" moves to 0 and "d" goes to 10. When the space was the last
        // character, the pen is the shift.
        float shift = next < int(chars_.size()) ? chars_[size_t(next)].x : pen;
        for (size_t k = size_t(next); k < chars_.size(); ++k) chars_[k].x -= shift;
        pen -= shift;
        cur = RawLine{nextByte, 0, next, 0, 0.0f};
      } else {
        // A word longer than the line breaks between letters.
        endLine(cur, byte, int(chars_.size()));
        cur = RawLine{byte, 0, int(chars_.size()), 0, 0.0f};
        pen = 0.0f;
      }
      lastSpace = -1;
    }
    Char c{};
    c.byte = byte;
    c.x = pen;
    c.advance = advance;
    c.space = space;
    c.visible = g->x1 > g->x0 && g->y1 > g->y0;
    c.q.min = Vector2(g->x0 * inv, -g->y1 * inv);
    c.q.max = Vector2(g->x1 * inv, -g->y0 * inv);
    c.q.uv0 = g->uv0;
    c.q.uv1 = g->uv1;
    if (space) lastSpace = int(chars_.size());
    chars_.push_back(c);
    pen += advance;
  }
  // Empty text gets here too, so it counts as one line, ascent - descent high.
  endLine(cur, uint32_t(text.size()), int(chars_.size()));
  size_t n = raw_.size();
  return n ? float(n - 1) * lineHeight_ + (ascent_ - descent_) : 0.0f;
}

void TextGenerator::ReserveShortText() {
  constexpr size_t kChars = 32, kLines = 4;
  chars_.reserve(kChars);
  quads_.reserve(kChars);
  raw_.reserve(kLines);
  lines_.reserve(kLines);
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
  quads_.clear();
  lines_.clear();
  totalLines_ = 0;
  contentWidth_ = contentHeight_ = 0.0f;
  fontSizeUsed_ = s.fontSize;
  if (!s.font || !s.font->loaded()) return;

  int size = std::max(1, s.fontSize);
  if (s.bestFit) {
    // The largest size at which every line fits the rectangle.
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize), best = lo;
    // Binary search, which takes it that a size below a fitting one fits too. If 20 is the largest
    // fit in 10..40, it tries 25, 17, 21, 19, 20. When nothing fits, the minimum stays.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      float h = Break(text, s, mid);
      float w = 0.0f;
      for (const RawLine& l : raw_) w = std::max(w, l.width);
      if (h <= s.rect.height + kEpsilon && w <= s.rect.width + kEpsilon) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  // Runs again after best fit, because the last size tried need not be the one chosen.
  float blockAll = Break(text, s, size);
  fontSizeUsed_ = size;
  totalLines_ = int(raw_.size());
  contentHeight_ = blockAll;
  for (const RawLine& l : raw_) contentWidth_ = std::max(contentWidth_, l.width);

  // Vertical truncation: only lines that fit entirely.
  size_t shown = raw_.size();
  if (s.verticalOverflow == VerticalWrapMode::Truncate || s.bestFit) {
    shown = 0;
    // With ascent - descent 10, line height 12 and a rectangle 30 high, the lines need 10, 22 and
    // 34, so two show. A rectangle lower than one line shows none.
    while (shown < raw_.size() && float(shown) * lineHeight_ + (ascent_ - descent_) <= s.rect.height + kEpsilon)
      ++shown;
  }
  float block = shown ? float(shown - 1) * lineHeight_ + (ascent_ - descent_) : 0.0f;
  // Relies on the order of TextAnchor's values: MiddleRight is 5, so row 1 and column 2.
  int row = int(s.alignment) / 3, col = int(s.alignment) % 3;
  const Rect& r = s.rect;
  float top = row == 0 ? r.yMax() : row == 1 ? r.yMax() - (r.height - block) * 0.5f : r.y + block;

  for (size_t li = 0; li < shown; ++li) {
    const RawLine& l = raw_[li];
    float baseline = top - ascent_ - float(li) * lineHeight_;
    float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.xMax() - l.width;
    lines_.push_back(TextLine{l.begin, l.end, l.width, baseline});
    for (int k = l.firstChar; k < l.firstChar + l.charCount; ++k) {
      const Char& c = chars_[size_t(k)];
      if (!c.visible) continue;
      TextGlyphQuad q = c.q;
      Vector2 pen(x0 + c.x, baseline);
      q.min += pen;
      q.max += pen;
      quads_.push_back(q);
    }
  }
}

}  // namespace engine
