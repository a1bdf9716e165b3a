/*
 * Turns an image's settings into triangles for the mesh writer. Populate picks one of three paths:
 * a fan for Filled, nine quads for Sliced with usable borders, and otherwise one quad. The fan
 * comes from ComputeFill, which works in a 0..1 box and leaves the angular fills to Radial.
 * Positions are worked out in local units and pass through the context's Point to reach the
 * screen, while texture v runs downwards, opposite to y.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UIMeshWriter.h"

namespace engine {

REGISTER_COMPONENT(Image)

namespace {

// Where a ray from the origin of a box that holds the origin leaves it.
Vector2 RayExit(Vector2 lo, Vector2 hi, float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  Vector2 u(std::cos(a), std::sin(a));
  float t = 1e30f;
  // Near-zero components are skipped. At 90 degrees the cosine rounds to about -4e-8, and with
  // lo.x = 0 the left edge would give t = 0 and collapse the point onto the centre.
  if (u.x > 1e-6f) t = std::min(t, hi.x / u.x);
  if (u.x < -1e-6f) t = std::min(t, lo.x / u.x);
  if (u.y > 1e-6f) t = std::min(t, hi.y / u.y);
  if (u.y < -1e-6f) t = std::min(t, lo.y / u.y);
  return u * std::max(0.0f, t);
}

float Wrap360(float d) {
  d = std::fmod(d, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}

// Builds the fan as centre, start point, corners passed, end point: at most seven points, within
// kMaxPoints. Radial360 from the bottom, clockwise at 0.5, starts at -90 degrees and sweeps 180.
// It passes the bottom-left corner at 45 and the top-left at 135, then ends at the top middle,
// which fills the left half.
FillShape Radial(Vector2 centre, Vector2 k, float start, float sweep, float amount, bool clockwise) {
  FillShape s;
  float total = amount * sweep;
  float dir = clockwise ? -1.0f : 1.0f;
  // Work in a space where the box around the centre is square, so equal angles fill equal shares.
  Vector2 lo((0.0f - centre.x) * k.x, (0.0f - centre.y) * k.y);
  Vector2 hi((1.0f - centre.x) * k.x, (1.0f - centre.y) * k.y);
  auto back = [&](Vector2 q) { return Vector2(centre.x + q.x / k.x, centre.y + q.y / k.y); };
  s.points[s.count++] = centre;
  s.points[s.count++] = back(RayExit(lo, hi, start));
  // Box corners passed on the way, in sweep order.
  float rel[4];
  Vector2 corner[4];
  int n = 0;
  const Vector2 corners[4] = {lo, Vector2(lo.x, hi.y), hi, Vector2(hi.x, lo.y)};
  for (const Vector2& q : corners) {
    if (std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f) continue;  // the centre itself
    // Degrees travelled from the start in the sweep's own direction, so one range test serves both
    // directions.
    float r = Wrap360((std::atan2(q.y, q.x) * Mathf::Rad2Deg - start) * dir);
    // Corners at either end of the sweep are left out, as the start and end points already cover
    // them.
    if (r > 1e-3f && r < total - 1e-3f) {
      rel[n] = r;
      corner[n] = q;
      ++n;
    }
  }
  // Insertion sort by angle; a fan with its corners out of order would fold over itself.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && rel[j - 1] > rel[j]; --j) {
      std::swap(rel[j - 1], rel[j]);
      std::swap(corner[j - 1], corner[j]);
    }
  for (int i = 0; i < n; ++i) s.points[s.count++] = back(corner[i]);
  s.points[s.count++] = back(RayExit(lo, hi, start + dir * total));
  return s;
}

}  // namespace

FillShape Image::ComputeFill(FillMethod method, int origin, bool clockwise, float amount) {
  amount = Mathf::Clamp01(amount);
  FillShape s;
  if (amount <= 0.0f) return s;
  // The origin indexes four-entry tables below, so other values are clamped.
  origin = std::clamp(origin, 0, 3);
  switch (method) {
    case FillMethod::Horizontal: {
      // From the right at 0.25, the bar spans x 0.75 to 1.
      float x0 = origin == FillOrigin::Right ? 1.0f - amount : 0.0f, x1 = x0 + amount;
      s.count = 4;
      s.points[0] = {x0, 0.0f};
      s.points[1] = {x0, 1.0f};
      s.points[2] = {x1, 1.0f};
      s.points[3] = {x1, 0.0f};
      return s;
    }
    case FillMethod::Vertical: {
      float y0 = origin == FillOrigin::Top ? 1.0f - amount : 0.0f, y1 = y0 + amount;
      s.count = 4;
      s.points[0] = {0.0f, y0};
      s.points[1] = {0.0f, y1};
      s.points[2] = {1.0f, y1};
      s.points[3] = {1.0f, y0};
      return s;
    }
    case FillMethod::Radial90: {
      static constexpr Vector2 kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kLow[4] = {0.0f, -90.0f, 180.0f, 90.0f};  // counter-clockwise start
      // Clockwise sweeps begin at the far end of the same quarter: origin 0 covers 0 to 90
      // degrees, or 90 down to 0.
      float start = clockwise ? kLow[origin] + 90.0f : kLow[origin];
      return Radial(kCentre[origin], Vector2(1.0f), start, 90.0f, amount, clockwise);
    }
    case FillMethod::Radial180: {
      static constexpr Vector2 kCentre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kLow[4] = {0.0f, -90.0f, 180.0f, 90.0f};
      // Doubling the halved axis gives a box from (-1, 0) to (1, 1) for origin 0. Its corner then
      // lies at 45 degrees, which is exactly a quarter of the sweep.
      Vector2 k = (origin % 2 == 0) ? Vector2(2.0f, 1.0f) : Vector2(1.0f, 2.0f);
      float start = clockwise ? kLow[origin] + 180.0f : kLow[origin];
      return Radial(kCentre[origin], k, start, 180.0f, amount, clockwise);
    }
    case FillMethod::Radial360: {
      static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // Bottom, Right, Top, Left
      return Radial(Vector2(0.5f), Vector2(1.0f), kStart[origin], 360.0f, amount, clockwise);
    }
  }
  return s;
}

Rect Image::DrawRect(const Rect& r) const {
  if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  float aspect = float(sprite->width) / float(sprite->height);
  // A square sprite in a 200 by 100 rectangle becomes 100 wide, with 50 left free on each side.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
  }
  float h = r.width / aspect;
  return Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
}

void Image::SetNativeSize() {
  if (!sprite) return;
  float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
  // A 128 by 64 sprite with a multiplier of 2 gives 64 by 32.
  rectTransform()->SetSizeDelta(Vector2(float(sprite->width), float(sprite->height)) / ppu);
}

void Image::Populate(UIMeshWriter& out, const GraphicContext& ctx) {
  const Texture2D* tex = sprite.get();
  out.SetTexture(tex);
  Rect r = (imageType == ImageType::Sliced) ? ctx.rect : DrawRect(ctx.rect);
  const Color& c = ctx.color;

  if (imageType == ImageType::Filled) {
    FillShape shape = ComputeFill(fillMethod, fillOrigin, fillClockwise, fillAmount);
    // An amount of 0 yields no points, so nothing is drawn.
    if (shape.count < 3) return;
    uint32_t first = 0;
    for (int i = 0; i < shape.count; ++i) {
      Vector2 n = shape.points[i];
      uint32_t v = out.Vertex(ctx.Point(r.x + n.x * r.width, r.y + n.y * r.height), Vector2(n.x, 1.0f - n.y), c);
      if (i == 0) first = v;
    }
    // Indices count on from the first vertex, so no other vertices may be written between those of
    // the fan. Five points give three triangles.
    for (int i = 1; i + 1 < shape.count; ++i) out.Triangle(first, first + uint32_t(i), first + uint32_t(i + 1));
    return;
  }

  bool sliced = imageType == ImageType::Sliced && tex && tex->width > 0 && tex->height > 0 &&
                (spriteBorder.x > 0 || spriteBorder.y > 0 || spriteBorder.z > 0 || spriteBorder.w > 0);
  // Also taken by a Sliced image that has no sprite or no positive border.
  if (!sliced) {
    const Vector2 p[4] = {ctx.Point(r.x, r.y), ctx.Point(r.x, r.yMax()), ctx.Point(r.xMax(), r.yMax()),
                          ctx.Point(r.xMax(), r.y)};
    static constexpr Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    out.Quad(p, uv, c);
    return;
  }

  // Nine quads: the borders keep their size (shrunk together when the rectangle is smaller).
  float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
  float bl = spriteBorder.x / ppu, bb = spriteBorder.y / ppu, br = spriteBorder.z / ppu, bt = spriteBorder.w / ppu;
  // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, which leaves the middle column
  // no width.
  float sx = (bl + br) > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
  float sy = (bb + bt) > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
  bl *= sx;
  br *= sx;
  bb *= sy;
  bt *= sy;
  const float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
  const float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
  float w = float(tex->width), h = float(tex->height);
  // Taken from the unshrunk border, so a squeezed border still shows all its art. A 16 pixel
  // border on a 64 pixel sprite ends at 0.25.
  const float us[4] = {0.0f, spriteBorder.x / w, 1.0f - spriteBorder.z / w, 1.0f};
  const float vs[4] = {1.0f, 1.0f - spriteBorder.y / h, spriteBorder.w / h, 0.0f};  // v runs down
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Drops columns and rows without extent, such as a zero border or a middle squeezed away.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const Vector2 p[4] = {ctx.Point(xs[i], ys[j]), ctx.Point(xs[i], ys[j + 1]), ctx.Point(xs[i + 1], ys[j + 1]),
                            ctx.Point(xs[i + 1], ys[j])};
      const Vector2 uv[4] = {{us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
      out.Quad(p, uv, c);
    }
}

}  // namespace engine
