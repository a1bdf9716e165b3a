// Text layout with the default font: line breaks, wrap, truncation, alignment and best fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

using namespace engine;

namespace {

// Expected widths and heights are measured with the loaded font instead of being written down as
// constants, so the tests check layout rules and not the metrics of one font.
class TextLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    font = Font::Default();
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with a
    // null font.
    ASSERT_TRUE(font && font->loaded()) << "the default font comes from fonts-dejavu-core";
  }
  TextGenerationSettings Settings(Rect rect, int size = 20) const {
    TextGenerationSettings s;
    // The settings hold a raw pointer; the fixture's shared_ptr keeps the font alive while they
    // are in use.
    s.font = font.get();
    s.fontSize = size;
    s.rect = rect;
    return s;
  }
  /// Width of a string on one line.
  float Width(const std::string& text, int size = 20) {
    // The huge rectangle together with horizontal overflow rules out wrapping and truncation, so
    // the content width is that of the whole string.
    TextGenerationSettings s = Settings(Rect(0, 0, 1e6f, 1e6f), size);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextGenerator g;
    g.Populate(text, s);
    return g.contentWidth();
  }
  // The text must be the one passed to Populate, since each line is only a range of offsets into
  // it. The end is exclusive, and the newline or space at a break belongs to neither line.
  static std::vector<std::string> Lines(const TextGenerator& g, const std::string& text) {
    std::vector<std::string> out;
    for (const TextLine& l : g.lines()) out.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
  }
  std::shared_ptr<Font> font;
};

using Strings = std::vector<std::string>;

// Wrap widths come from Width plus a small margin: enough for the expected line despite rounding,
// too little for another character. The long word gets room for "abcde" and half a unit, so "f"
// has to start a new line.
TEST_F(TextLayoutTest, LinesBreakAtNewLinesAndWrapAtSpacesOrInsideLongWords) {
  struct Case {
    const char* what;
    std::string text;
    float width;  // of the rectangle
    HorizontalWrapMode wrap;
    Strings lines;
  } cases[] = {
      {"new lines", "a\nb\n\nc", 1000, HorizontalWrapMode::Wrap, {"a", "b", "", "c"}},
      {"wraps at the last space that fits",
       "aaaa bbbb cccc dddd",
       std::max(Width("aaaa bbbb"), Width("cccc dddd")) + 1,
       HorizontalWrapMode::Wrap,
       {"aaaa bbbb", "cccc dddd"}},
      {"a word longer than the line",
       "abcdefghij",
       Width("abcde") + 0.5f,
       HorizontalWrapMode::Wrap,
       {"abcde", "fghij"}},
      {"overflow keeps one line",
       "aaaa bbbb cccc dddd",
       Width("aaaa"),
       HorizontalWrapMode::Overflow,
       {"aaaa bbbb cccc dddd"}},
      {"wrap and new line together",
       "aaaa bbbb\ncc",
       std::max(Width("aaaa"), Width("bbbb")) + 1,
       HorizontalWrapMode::Wrap,
       {"aaaa", "bbbb", "cc"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TextGenerationSettings s = Settings(Rect(0, 0, k.width, 1000));
    s.horizontalOverflow = k.wrap;
    TextGenerator g;
    g.Populate(k.text, s);
    EXPECT_EQ(Lines(g, k.text), k.lines);
    // The overflow row is left out because its line is meant to be wider than the rectangle.
    if (k.wrap == HorizontalWrapMode::Wrap) {
      for (const TextLine& l : g.lines()) EXPECT_LE(l.width, k.width + 1e-3f);
    }
  }
}

TEST_F(TextLayoutTest, LinesThatDoNotFitAreTruncatedUnlessVerticalOverflow) {
  TextGenerationSettings s = Settings(Rect(0, 0, 500, 1000));
  TextGenerator one;
  one.Populate("a\nb", s);
  // y points up, so the first baseline has the larger value and the difference is positive.
  float pitch = one.lines()[0].baseline - one.lines()[1].baseline;  // line height
  float first = one.contentHeight() - pitch;                        // one line's ascent to descent
  s.rect = Rect(0, 0, 500, first + pitch + pitch * 0.5f);           // room for two and a half lines
  TextGenerator g;
  g.Populate("a\nb\nc", s);
  // The total counts the lines before truncation, while lines() holds only those kept. Three lines
  // need first + 2 * pitch, half a pitch more than the rectangle has.
  EXPECT_EQ(g.totalLineCount(), 3);
  EXPECT_EQ(Lines(g, "a\nb\nc"), (Strings{"a", "b"}));
  s.verticalOverflow = VerticalWrapMode::Overflow;
  g.Populate("a\nb\nc", s);
  EXPECT_EQ(g.lines().size(), 3u);
  // Line spacing multiplies the distance between baselines.
  s.lineSpacing = 2.0f;
  // Vertical overflow is still on. At double spacing two lines span first + 2 * pitch, which is
  // taller than the rectangle, and both baselines are needed below.
  g.Populate("a\nb", s);
  EXPECT_NEAR(g.lines()[0].baseline - g.lines()[1].baseline, 2.0f * pitch, 1e-3f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheRectangle) {
  // The origin is away from zero, so a layout that ignored the rectangle's position would fail.
  const Rect r(100, 50, 400, 200);
  struct Case {
    TextAnchor anchor;
    // These index the left and top arrays computed below.
    int col, row;  // 0 left/top, 1 centre, 2 right/bottom
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::MiddleCenter, 1, 1},
      {TextAnchor::MiddleRight, 2, 1}, {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerRight, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.anchor));
    TextGenerationSettings s = Settings(r, 24);
    s.alignment = k.anchor;
    TextGenerator g;
    g.Populate("Hello", s);
    // Fatal, because the code below reads the first line and the first quad.
    ASSERT_EQ(g.lines().size(), 1u);
    const TextLine& line = g.lines()[0];
    float x0 = g.quads().front().min.x;
    float left[3] = {r.x, r.x + (r.width - line.width) / 2, r.xMax() - line.width};
    EXPECT_NEAR(x0, left[k.col], 3.0f);  // the first glyph's box starts at its pen, give or take its bearing
    // The block (ascent to descent) sits at the top, the middle or the bottom.
    float top[3] = {r.yMax(), r.yMax() - (r.height - g.contentHeight()) / 2, r.y + g.contentHeight()};
    // A second layout at the upper left yields the ascent: its block starts at yMax, so the
    // distance down to its baseline is the ascent. Subtracting that from a row's block top gives
    // the expected baseline.
    TextGenerationSettings upper = s;
    upper.alignment = TextAnchor::UpperLeft;
    TextGenerator u;
    u.Populate("Hello", upper);
    float ascentOf = r.yMax() - u.lines()[0].baseline;
    EXPECT_NEAR(line.baseline, top[k.row] - ascentOf, 1e-3f);
  }
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  const std::string text = "Press any key to continue";
  TextGenerationSettings s = Settings(Rect(0, 0, 300, 60));
  s.bestFit = true;
  s.minSize = 8;
  s.maxSize = 60;
  TextGenerator g;
  g.Populate(text, s);
  int size = g.fontSizeUsed();
  // A size strictly between the limits shows that the fit decided it, not minSize or maxSize.
  EXPECT_GT(size, 8);
  EXPECT_LT(size, 60);
  EXPECT_EQ(g.totalLineCount(), int(g.lines().size()));  // nothing truncated
  EXPECT_LE(g.contentHeight(), 60.0f);
  // One size up no longer fits.
  TextGenerationSettings bigger = s;
  // The next size is laid out without best fit and with vertical overflow, so lines that are too
  // tall still count in the content height instead of being cut. Failing in either dimension is
  // enough.
  bigger.bestFit = false;
  bigger.fontSize = size + 1;
  bigger.verticalOverflow = VerticalWrapMode::Overflow;
  TextGenerator h;
  h.Populate(text, bigger);
  EXPECT_TRUE(h.contentHeight() > 60.0f || h.contentWidth() > 300.0f);
  // A larger box takes a larger size.
  s.rect = Rect(0, 0, 600, 200);
  g.Populate(text, s);
  EXPECT_GT(g.fontSizeUsed(), size);
}

TEST_F(TextLayoutTest, GlyphsComeFromTheAtlasAndScaleWithTheCanvas) {
  TextGenerationSettings s = Settings(Rect(0, 0, 1000, 200), 20);
  TextGenerator g;
  g.Populate("Hi \xC3\xA9t\xC3\xA9", s);  // "Hi été": Latin-1 accents; the space has no quad
  // The accented letters take two bytes each but give one quad each: H, i, é, t, é.
  EXPECT_EQ(g.quads().size(), 5u);
  for (const TextGlyphQuad& q : g.quads()) {
    EXPECT_GT(q.max.x, q.min.x);
    EXPECT_GE(q.uv0.x, 0.0f);
    EXPECT_LE(q.uv1.y, 1.0f);
  }
  float unscaled = g.contentWidth();
  s.scaleFactor = 2.0f;  // baked at 40 px, laid out in the same canvas units
  g.Populate("Hi \xC3\xA9t\xC3\xA9", s);
  // Glyphs baked at another pixel size may have slightly different advances, so the widths only
  // have to agree within 5 percent. A result still in pixels would be about twice as wide.
  EXPECT_NEAR(g.contentWidth(), unscaled, unscaled * 0.05f);
}

TEST_F(TextLayoutTest, ARunawayStringIsCutAtACharacterAndLaysOutNoMoreThanTheLimit) {
  engine::Engine::Reset();
  auto* text = GameObject::Create("label")->AddComponent<Text>();
  std::string e = "\xC3\xA9";  // "é": two bytes, so a cut in the wrong place would split it
  text->text = "x";
  for (int i = 0; i < 22; ++i) text->text += e + e;  // odd length: cuts fall between bytes of "é"
  text->text.reserve(4u << 20);
  while (text->text.size() < (4u << 20)) text->text += text->text.substr(0, 4096);
  std::string_view shown = text->drawnText();
  EXPECT_LE(shown.size(), Text::kMaxDrawnBytes);
  EXPECT_GE(shown.size(), Text::kMaxDrawnBytes - 3);
  EXPECT_NE(static_cast<unsigned char>(text->text[shown.size()]) & 0xC0, 0x80) << "the cut is between characters";
  const TextGenerator& g = text->Layout(Rect(0, 0, 1920, 1080), 1.0f);
  EXPECT_LE(g.quads().size(), Text::kMaxDrawnBytes);
  text->text = "short";
  EXPECT_EQ(text->drawnText(), "short");
  engine::Engine::Reset();
}

// One distance-field bake serves every size: new sizes add nothing to the atlas, a new glyph adds
// only its own rectangle, and a code point the font lacks shows as its '?'.
TEST_F(TextLayoutTest, GlyphsAreBakedOnceForEverySizeAndAddedOneByOne) {
  auto fresh = std::make_shared<Font>();
  std::string error;
  ASSERT_TRUE(fresh->LoadFromFile(font->file, error)) << error;
  TextGenerationSettings s = Settings(Rect(0, 0, 2000, 400), 10);
  s.font = fresh.get();
  TextGenerator g;
  g.Populate("Hello", s);
  size_t baked = fresh->bakedGlyphs();
  uint32_t version = fresh->atlas()->version, generation = fresh->atlasGeneration();
  EXPECT_EQ(baked, 4u) << "H, e, l, o";
  float width10 = g.contentWidth();
  for (int size = 11; size <= 120; size += 3) {
    s.fontSize = size;
    g.Populate("Hello", s);
    EXPECT_NEAR(g.contentWidth(), width10 * float(size) / 10.0f, width10 * float(size) / 10.0f * 0.02f) << size;
  }
  EXPECT_EQ(fresh->bakedGlyphs(), baked);
  EXPECT_EQ(fresh->atlas()->version, version) << "no pixel changed for a new size";
  EXPECT_EQ(fresh->atlasGeneration(), generation);

  const Texture2D& atlas = *fresh->atlas();
  atlas.ClearDirty();  // as the renderer does once it has the pixels
  g.Populate("HelloW", s);
  EXPECT_EQ(fresh->bakedGlyphs(), baked + 1);
  ASSERT_TRUE(atlas.HasDirtyRect());
  EXPECT_EQ(atlas.dirtySince, version) << "the renderer's copy is one rectangle behind";
  int w = atlas.dirtyX1 - atlas.dirtyX0, h = atlas.dirtyY1 - atlas.dirtyY0;
  EXPECT_LT(w * h, 80 * 80) << "only the new glyph's rectangle";
  int inside = 0;
  for (int y = atlas.dirtyY0; y < atlas.dirtyY1; ++y)
    for (int x = atlas.dirtyX0; x < atlas.dirtyX1; ++x) inside += atlas.pixels[(size_t(y) * size_t(atlas.width) + size_t(x)) * 4 + 3] > 128;
  EXPECT_GT(inside, 50) << "the W's inside is in the rectangle";

  Font::Glyph missing, question;
  ASSERT_TRUE(fresh->GetGlyph(0x4E00, 30, missing));  // a CJK ideograph: not in DejaVu Sans
  ASSERT_TRUE(fresh->GetGlyph('?', 30, question));
  EXPECT_EQ(missing.uv0, question.uv0);
  EXPECT_EQ(missing.advance, question.advance);
}

// A short label keeps the layout storage it was made with when it is first laid out and as it
// grows (a distance gaining digits, a name above it): no allocation in the frame it is shown or
// changes. (A vector that grew would have moved: its new storage is taken while the old is held.)
TEST_F(TextLayoutTest, AShortLabelIsLaidOutInTheStorageItWasMadeWith) {
  engine::Engine::Reset();
  auto* label = GameObject::Create("distance")->AddComponent<Text>();
  label->fontSize = 22;
  const TextGlyphQuad* quads = label->cachedLayout().quads().data();
  const TextLine* lines = label->cachedLayout().lines().data();
  struct Case {
    const char* text;
    size_t glyphs, lines;
  } cases[] = {{"9 m", 2, 1},         {"10 m", 3, 1},          {"100 m", 4, 1},
               {"1000 m", 5, 1},      {"GRUNT\n12 m", 8, 2}, {"BRUTE CAPTAIN 12345 m", 18, 1}};
  for (const Case& c : cases) {
    label->text = c.text;
    const TextGenerator& g = label->Layout(Rect(0, 0, 400, 200), 1.0f);
    EXPECT_EQ(g.quads().size(), c.glyphs) << c.text;
    EXPECT_EQ(g.lines().size(), c.lines) << c.text;
    EXPECT_EQ(g.quads().data(), quads) << c.text << ": the glyphs were reallocated";
    EXPECT_EQ(g.lines().data(), lines) << c.text << ": the lines were reallocated";
  }
  engine::Engine::Reset();
}

}  // namespace
