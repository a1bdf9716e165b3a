/*
 * Turns code points into pen-relative boxes and atlas coordinates with stb_truetype. GetGlyph asks
 * Find, which returns a cached glyph or has Bake make its distance field; Bake gets room from
 * Place, which opens shelves and calls Grow when the atlas runs out. Glyphs are cached at the bake
 * size and scaled on each request. Nothing is baked or measured until a load has succeeded, and a
 * load replaces the whole Impl, so an atlas pointer taken earlier must be fetched again.
 */
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Texture2D.h"

namespace engine {

REGISTER_ASSET(Font)

namespace {
constexpr int kStartAtlas = 512;
constexpr int kMaxAtlas = 2048;
constexpr unsigned char kOnEdge = 128;  // distance-field value on the outline
}  // namespace

struct Font::Impl {
  // stb_truetype keeps a pointer into these bytes instead of copying them, so they must stay
  // unchanged while info is in use.
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  bool ok = false;
  float bakeScale = 0.0f;  // font units to bake pixels

  /// A baked glyph: its rectangle in the atlas (texels) and its box at the bake size.
  struct Baked {
    int x = 0, y = 0, w = 0, h = 0;
    int xoff = 0, yoff = 0;  // box corner relative to the pen on the baseline (bake pixels, y down)
    int advance = 0;         // font units
  };
  std::unordered_map<uint32_t, Baked> glyphs;
  int question = -1;  // '?' baked: 1, missing: 0, not tried: -1

  int atlasSize = kStartAtlas;
  int shelfX = 1, shelfY = 1, shelfH = 0;  // a texel of margin all round keeps filtering in
  bool full = false;
  std::shared_ptr<Texture2D> atlas = std::make_shared<Texture2D>();
  uint32_t generation = 1;

  void StartAtlas() {
    Texture2D& t = *atlas;
    t.width = t.height = atlasSize;
    t.pixels.assign(size_t(atlasSize) * size_t(atlasSize) * 4, 255);
    // Clearing alpha alone leaves empty texels white and far outside any outline; Bake later
    // writes only alpha.
    for (size_t i = 3; i < t.pixels.size(); i += 4) t.pixels[i] = 0;
    t.distanceField = true;
    ++t.version;
  }

  // Twice the size, the glyphs kept where they are (their texture coordinates change).
  bool Grow() {
    if (atlasSize >= kMaxAtlas) return false;
    Texture2D& t = *atlas;
    // Taken out first, because StartAtlas refills t.pixels at the new size. The rows are then
    // copied one by one since the stride changes: row 3 starts at texel 1536 in a 512 atlas and at
    // 3072 in a 1024 one.
    std::vector<uint8_t> old = std::move(t.pixels);
    int oldSize = atlasSize;
    atlasSize *= 2;
    StartAtlas();
    for (int y = 0; y < oldSize; ++y)
      std::memcpy(&t.pixels[size_t(y) * size_t(atlasSize) * 4], &old[size_t(y) * size_t(oldSize) * 4], size_t(oldSize) * 4);
    // The shelves continue below the old square, over the whole new width.
    shelfX = 1;
    shelfY = oldSize;
    shelfH = 0;
    ++generation;
    return true;
  }

  // Fills shelves from left to right, each as high as its tallest glyph, with one texel between
  // neighbours. In a 512 atlas with shelfX 480, a glyph 40 wide needs 521, so a new shelf starts
  // below. After Grow the test runs again on the new space; false means the atlas is at kMaxAtlas
  // and still has no room.
  bool Place(int w, int h, int& x, int& y) {
    for (;;) {
      if (shelfX + w + 1 > atlasSize) {
        shelfY += shelfH + 1;
        shelfX = 1;
        shelfH = 0;
      }
      if (shelfY + h + 1 <= atlasSize && w + 2 <= atlasSize) break;
      if (!Grow()) return false;
    }
    x = shelfX;
    y = shelfY;
    shelfX += w + 1;
    shelfH = std::max(shelfH, h);
    return true;
  }

  // Bakes one glyph's distance field into the atlas; nullptr when the font lacks it.
  const Baked* Bake(uint32_t cp) {
    // Index 0 is the font's missing-glyph entry, so it counts as not found.
    int index = stbtt_FindGlyphIndex(&info, int(cp));
    if (index == 0) return nullptr;
    Baked b;
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &b.advance, &lsb);
    int w = 0, h = 0;
    // The field falls by 128 / 5 = 25.6 per bake pixel outwards, so it reaches 0 at kSpread pixels
    // from the outline; the returned box includes that padding.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, bakeScale, index, kSpread, kOnEdge, float(kOnEdge) / float(kSpread),
                                           &w, &h, &b.xoff, &b.yoff);
    if (sdf && w > 0 && h > 0) {
      if (Place(w, h, b.x, b.y)) {
        b.w = w;
        b.h = h;
        Texture2D& t = *atlas;
        for (int row = 0; row < h; ++row) {
          // Worked out after Place, which may have grown the atlas and so changed both the stride
          // and the pixel buffer.
          uint8_t* dst = &t.pixels[(size_t(b.y + row) * size_t(atlasSize) + size_t(b.x)) * 4];
          for (int col = 0; col < w; ++col) dst[size_t(col) * 4 + 3] = sdf[row * w + col];
        }
        t.MarkDirty(b.x, b.y, w, h);
      } else if (!full) {
        full = true;
        Debug::LogWarning("Font " + atlas->name + ": the glyph atlas is full; new glyphs show as spaces");
      }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    // Stored even without a bitmap: w stays 0 for a space or a glyph that found no room, and it is
    // not baked again. Later inserts into an unordered_map do not move its elements, so the
    // returned pointer stays valid.
    return &(glyphs[cp] = b);
  }

  const Baked* Find(uint32_t cp) {
    if (auto it = glyphs.find(cp); it != glyphs.end()) return &it->second;
    if (const Baked* b = Bake(cp)) return b;
    // Missing from the font: its '?' stands in.
    if (question < 0) question = Bake('?') ? 1 : 0;
    return question ? &glyphs['?'] : nullptr;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) { impl_->atlas->name = "FontAtlas"; }
Font::~Font() = default;

bool Font::loaded() const { return impl_->ok; }

bool Font::LoadFromMemory(std::vector<uint8_t> bytes, std::string& error) {
  impl_ = std::make_unique<Impl>();
  impl_->atlas->name = "FontAtlas";
  impl_->data = std::move(bytes);
  int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
    error = "not a TrueType font";
    return false;
  }
  impl_->bakeScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(kBakeSize));
  impl_->glyphs.reserve(256);
  impl_->StartAtlas();
  impl_->ok = true;
  return true;
}

// A file that cannot be opened leaves the current font in place, while bytes that fail to parse
// have already replaced it with an unloaded one.
bool Font::LoadFromFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!LoadFromMemory(std::move(bytes), error)) {
    error = path + ": " + error;
    return false;
  }
  file = path;
  return true;
}

std::shared_ptr<Font> Font::Default(bool bold) {
  static std::shared_ptr<Font> fonts[2];
  static bool tried[2] = {false, false};
  int i = bold ? 1 : 0;
  if (!tried[i]) {
    // Set before loading, so a failure is logged once per weight and later calls return nullptr
    // without trying again.
    tried[i] = true;
    auto f = std::make_shared<Font>();
    std::string error;
    const char* path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (f->LoadFromFile(path, error)) {
      f->name = bold ? "DejaVuSans-Bold" : "DejaVuSans";
      fonts[i] = f;
    } else {
      Debug::LogError("Default font missing (install fonts-dejavu-core): " + error);
    }
  }
  return fonts[i];
}

bool Font::GetGlyph(uint32_t cp, int px, Glyph& out) {
  Impl& m = *impl_;
  if (!m.ok || px <= 0) return false;
  const Impl::Baked* b = m.Find(cp);
  if (!b) return false;
  // At px 20, k is 0.5 and a box 24 bake pixels wide is drawn 12 wide. The advance is scaled from
  // font units instead.
  float k = float(px) / float(kBakeSize);
  out.advance = float(b->advance) * stbtt_ScaleForMappingEmToPixels(&m.info, float(px));
  if (b->w == 0) {  // nothing to draw (a space)
    out.x0 = out.y0 = out.x1 = out.y1 = 0.0f;
    out.uv0 = out.uv1 = Vector2(0.0f);
    return true;
  }
  out.x0 = float(b->xoff) * k;
  out.y0 = float(b->yoff) * k;
  out.x1 = float(b->xoff + b->w) * k;
  out.y1 = float(b->yoff + b->h) * k;
  // Uses the current atlas size on every call: a glyph at x 100 has u 0.195 in a 512 atlas and
  // 0.098 after growth to 1024.
  float inv = 1.0f / float(m.atlasSize);
  out.uv0 = Vector2(float(b->x), float(b->y)) * inv;
  out.uv1 = Vector2(float(b->x + b->w), float(b->y + b->h)) * inv;
  return true;
}

Font::Metrics Font::GetMetrics(int px) const {
  Metrics out;
  // Without a loaded font, info is not set up, so all metrics stay zero.
  if (!impl_->ok) return out;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(px));
  out.ascent = float(ascent) * scale;
  out.descent = float(descent) * scale;
  out.lineGap = float(gap) * scale;
  return out;
}

const Texture2D* Font::atlas() const { return impl_->atlas.get(); }
uint32_t Font::atlasGeneration() const { return impl_->generation; }
size_t Font::bakedGlyphs() const { return impl_->glyphs.size(); }

}  // namespace engine
