/*
 * Rasterises glyphs with stb_truetype into one coverage buffer and copies that into the alpha of a
 * texture. GetGlyph drives the baking: SizeFor finds or bakes the pixel size, BakeExtra adds code
 * points outside the basic range, and Upload publishes the new pixels. When the atlas is full,
 * Rebuild packs everything afresh, which moves glyphs, so the generation goes up and texture
 * coordinates taken earlier go stale. A font gives no glyphs until a load has succeeded.
 */
#include "engine/ui/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Texture2D.h"

namespace engine {

REGISTER_ASSET(Font)

namespace {
constexpr uint32_t kFirstBaked = 32;   // space
constexpr uint32_t kBakedCount = 224;  // up to U+00FF: ASCII and Latin-1
constexpr int kStartAtlas = 512;
constexpr int kMaxAtlas = 4096;
}  // namespace

struct Font::Impl {
  // stb_truetype keeps a pointer into these bytes, so they must stay in place while info is in
  // use.
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  bool ok = false;

  struct Size {
    int px = 0;
    std::vector<Glyph> baked;  // kFirstBaked.. kFirstBaked + kBakedCount - 1
    std::unordered_map<uint32_t, Glyph> extra;
  };
  std::vector<Size> sizes;
  size_t lastSize = 0;

  int atlasSize = kStartAtlas;
  std::vector<uint8_t> coverage;  // atlasSize^2 bytes
  stbtt_pack_context pack{};
  bool packing = false;
  std::shared_ptr<Texture2D> atlas = std::make_shared<Texture2D>();
  uint32_t generation = 1;

  ~Impl() {
    if (packing) stbtt_PackEnd(&pack);
  }

  // Empties the atlas. Glyphs baked before still hold coordinates of the old layout, so Rebuild
  // bakes the kept sizes straight after.
  void BeginAtlas() {
    if (packing) stbtt_PackEnd(&pack);
    coverage.assign(size_t(atlasSize) * size_t(atlasSize), 0);
    // The packer writes through this pointer, so coverage must not be resized before the next
    // BeginAtlas. The 1 leaves a pixel of padding between glyphs.
    stbtt_PackBegin(&pack, coverage.data(), atlasSize, atlasSize, 0, 1, nullptr);
    packing = true;
    ++generation;
  }

  static Glyph FromPacked(const stbtt_packedchar& c, float w, float h) {
    Glyph g;
    g.x0 = c.xoff;
    g.y0 = c.yoff;
    g.x1 = c.xoff2;
    g.y1 = c.yoff2;
    g.advance = c.xadvance;
    // Atlas pixels become fractions: x0 = 64 in a 512 atlas gives u = 0.125.
    g.uv0 = Vector2(float(c.x0) / w, float(c.y0) / h);
    g.uv1 = Vector2(float(c.x1) / w, float(c.y1) / h);
    return g;
  }

  // Packs code points into the atlas; false when they do not fit.
  bool Pack(int px, const int* codepoints, int count, int first, stbtt_packedchar* out) {
    // STBTT_POINT_SIZE makes px the em size, not the ascent-to-descent height, to match the scale
    // in GetMetrics.
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(float(px));
    range.first_unicode_codepoint_in_range = codepoints ? 0 : first;
    range.array_of_unicode_codepoints = const_cast<int*>(codepoints);
    range.num_chars = count;
    range.chardata_for_range = out;
    return stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1) != 0;
  }

  bool BakeSize(Size& s) {
    std::vector<stbtt_packedchar> chars(kBakedCount);
    if (!Pack(s.px, nullptr, int(kBakedCount), int(kFirstBaked), chars.data())) return false;
    s.baked.resize(kBakedCount);
    for (uint32_t i = 0; i < kBakedCount; ++i) s.baked[i] = FromPacked(chars[i], float(atlasSize), float(atlasSize));
    return true;
  }

  bool BakeExtra(Size& s, uint32_t cp) {
    int code = int(cp);
    stbtt_packedchar c{};
    if (!Pack(s.px, &code, 1, 0, &c)) return false;
    s.extra[cp] = FromPacked(c, float(atlasSize), float(atlasSize));
    return true;
  }

  // Bakes every known size again into a larger atlas (or a fresh one of the largest size).
  void Rebuild() {
    // Something has just failed to fit, so a 512 atlas goes to 1024 before the first attempt.
    if (atlasSize < kMaxAtlas) atlasSize *= 2;
    for (;;) {
      BeginAtlas();
      bool fits = true;
      for (Size& s : sizes) {
        // Copied out first, because BakeExtra writes into the map that is cleared here.
        std::vector<uint32_t> extras;
        for (auto& [cp, g] : s.extra) extras.push_back(cp);
        s.extra.clear();
        fits = fits && BakeSize(s);
        for (uint32_t cp : extras) fits = fits && BakeExtra(s, cp);
        if (!fits) break;
      }
      if (fits) return;
      if (atlasSize < kMaxAtlas) {
        atlasSize *= 2;
      } else if (sizes.size() > 1) {
        // SizeFor appends, so the newest size is last. A dropped size is baked again when next
        // asked for.
        sizes.erase(sizes.begin(), sizes.end() - 1);  // keep only the newest size
      } else {
        // One size alone overflows the largest atlas: keep its basic glyphs only.
        BeginAtlas();
        sizes[0].extra.clear();
        if (!BakeSize(sizes[0])) sizes[0].baked.clear();
        return;
      }
    }
  }

  void Upload() {
    Texture2D& t = *atlas;
    if (t.width != atlasSize || t.height != atlasSize) {
      t.width = t.height = atlasSize;
      t.pixels.assign(size_t(atlasSize) * size_t(atlasSize) * 4, 255);
    }
    // Colour bytes stay 255 from the assign, so only alpha is rewritten.
    for (size_t i = 0; i < coverage.size(); ++i) t.pixels[i * 4 + 3] = coverage[i];
    ++t.version;
  }

  Size* SizeFor(int px) {
    // Rebuild can shrink sizes and leave lastSize past the end, hence the bounds check.
    if (lastSize < sizes.size() && sizes[lastSize].px == px) return &sizes[lastSize];
    for (size_t i = 0; i < sizes.size(); ++i)
      if (sizes[i].px == px) {
        lastSize = i;
        return &sizes[i];
      }
    if (!packing) BeginAtlas();
    sizes.push_back(Size{});
    sizes.back().px = px;
    if (!BakeSize(sizes.back())) Rebuild();
    Upload();
    // Search again, since Rebuild may have erased sizes and moved the new one to another index.
    for (size_t i = 0; i < sizes.size(); ++i)
      if (sizes[i].px == px) {
        lastSize = i;
        return &sizes[i];
      }
    return nullptr;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) { impl_->atlas->name = "FontAtlas"; }
Font::~Font() = default;

bool Font::loaded() const { return impl_->ok; }

bool Font::LoadFromMemory(std::vector<uint8_t> bytes, std::string& error) {
  // A fresh Impl drops the old atlas and sizes, so glyph and atlas pointers from before a reload
  // are dead. After a failed load ok stays false.
  impl_ = std::make_unique<Impl>();
  impl_->atlas->name = "FontAtlas";
  impl_->data = std::move(bytes);
  int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
    error = "not a TrueType font";
    return false;
  }
  impl_->ok = true;
  return true;
}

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
  // Marked before loading, so a missing file is tried and logged once per weight.
  if (!tried[i]) {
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

// Use the result before asking for another glyph: a later call may run Rebuild, which can clear or
// erase its storage.
const Font::Glyph* Font::GetGlyph(uint32_t cp, int px) {
  Impl& m = *impl_;
  if (!m.ok || px <= 0) return nullptr;
  Impl::Size* s = m.SizeFor(px);
  if (!s || s->baked.empty()) return nullptr;
  if (cp >= kFirstBaked && cp < kFirstBaked + kBakedCount) return &s->baked[cp - kFirstBaked];
  if (auto it = s->extra.find(cp); it != s->extra.end()) return &it->second;
  // Index 0 means the font has no such glyph; testing here avoids baking an empty box for it.
  if (stbtt_FindGlyphIndex(&m.info, int(cp)) == 0) return &s->baked['?' - kFirstBaked];
  if (!m.BakeExtra(*s, cp)) {
    // Rebuild may erase this size, so s is fetched again before the second try.
    m.Rebuild();
    s = m.SizeFor(px);
    if (!s || s->baked.empty()) return nullptr;
    if (!m.BakeExtra(*s, cp)) return &s->baked['?' - kFirstBaked];
  }
  m.Upload();
  auto it = s->extra.find(cp);
  return it != s->extra.end() ? &it->second : nullptr;
}

Font::Metrics Font::GetMetrics(int px) const {
  Metrics out;
  if (!impl_->ok) return out;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  // With 2048 units per em and an ascent of 1536, 32 pixels give 24.
  float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(px));
  out.ascent = float(ascent) * scale;
  out.descent = float(descent) * scale;
  out.lineGap = float(gap) * scale;
  return out;
}

const Texture2D* Font::atlas() const { return impl_->atlas.get(); }
uint32_t Font::atlasGeneration() const { return impl_->generation; }

}  // namespace engine
