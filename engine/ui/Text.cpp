/*
 * Turns a string into glyph quads, caches them and writes them to the mesh in screen space.
 * Populate calls Layout, which reuses the stored quads while the settings, the drawn text and the
 * font's atlas generation all stay the same. The preferred sizes use a generator of their own, so
 * measuring leaves that cache untouched.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIMeshWriter.h"

namespace engine {

REGISTER_COMPONENT(Text)

Font* Text::resolvedFont() const {
  if (font && font->loaded()) return font.get();
  return Font::Default(fontStyle == FontStyle::Bold).get();
}

TextGenerationSettings Text::Settings(const Rect& rect, float scaleFactor) const {
  TextGenerationSettings s;
  s.font = resolvedFont();
  s.fontSize = fontSize;
  s.scaleFactor = scaleFactor;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  s.rect = rect;
  return s;
}

std::string_view Text::drawnText() const {
  if (text.size() <= kMaxDrawnBytes) return text;
  size_t n = kMaxDrawnBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
  return std::string_view(text).substr(0, n);
}

const TextGenerator& Text::Layout(const Rect& rect, float scaleFactor) {
  TextGenerationSettings s = Settings(rect, scaleFactor);
  uint32_t generation = s.font ? s.font->atlasGeneration() : 0;
  std::string_view shown = drawnText();
  if (cached_ && s == cachedSettings_ && generation == cachedGeneration_ && shown == cachedText_) return gen_;
  gen_.Populate(shown, s);
  // Baking glyphs may have rebuilt the atlas: the generation after the layout is the one it used.
  cachedGeneration_ = s.font ? s.font->atlasGeneration() : 0;
  // Quads made before a rebuild may point at old atlas places, so the layout runs again against
  // the new atlas.
  if (cachedGeneration_ != generation) gen_.Populate(shown, s);
  cachedSettings_ = s;
  cachedText_ = shown;
  cached_ = true;
  return gen_;
}

float Text::CanvasScale() {
  for (Transform* t = transform(); t; t = t->parent()) {
    RectTransform* rt = RectTransform::Find(t->gameObject());
    // The nearest enabled canvas decides the scale, not the root one.
    if (rt && rt->slots.canvas) return rt->slots.canvas->scaleFactor;
  }
  return 1.0f;
}

float Text::preferredWidth() {
  TextGenerationSettings s = Settings(Rect(0, 0, 1e6f, 1e6f), CanvasScale());
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  TextGenerator g;
  g.Populate(drawnText(), s);
  return g.contentWidth();
}

float Text::preferredHeight() {
  Rect r = rectTransform()->rect();
  // The real width is kept so that lines wrap as they do when drawn; only the height is opened up.
  TextGenerationSettings s = Settings(Rect(0, 0, r.width, 1e6f), CanvasScale());
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  TextGenerator g;
  g.Populate(drawnText(), s);
  return g.contentHeight();
}

void Text::Populate(UIMeshWriter& out, const GraphicContext& ctx) {
  const TextGenerator& g = Layout(ctx.rect, ctx.scaleFactor);
  if (g.quads().empty()) return;
  // Layout has just filled cachedSettings_, so this is the font the quads were made with.
  out.SetTexture(cachedSettings_.font->atlas());
  // The local-to-screen map of a user-interface object is affine in x and y.
  Vector2 origin = ctx.Point(0.0f, 0.0f);
  // The first two matrix columns are the screen steps for one local unit in x and y. With origin
  // (100, 50) and steps (2, 0) and (0, 2), the local corner (10, 5) lands on (120, 60).
  Vector2 ex = Vector2(ctx.toScreen[0]), ey = Vector2(ctx.toScreen[1]);
  for (const TextGlyphQuad& q : g.quads()) {
    const Vector2 p[4] = {origin + ex * q.min.x + ey * q.min.y, origin + ex * q.min.x + ey * q.max.y,
                          origin + ex * q.max.x + ey * q.max.y, origin + ex * q.max.x + ey * q.min.y};
    // Same corner order as p: lower left, upper left, upper right, lower right. The top edge takes
    // uv0.y and the bottom uv1.y; changing one array alone would distort the glyphs.
    const Vector2 uv[4] = {{q.uv0.x, q.uv1.y}, {q.uv0.x, q.uv0.y}, {q.uv1.x, q.uv0.y}, {q.uv1.x, q.uv1.y}};
    out.Quad(p, uv, ctx.color);
  }
}

}  // namespace engine
