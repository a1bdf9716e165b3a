#include "opponents/skMiniMap.h"

#include <algorithm>
#include <cmath>

#include "character/tHealthController.h"
#include "engine/core/Time.h"
#include "engine/ui/UIMeshWriter.h"
#include "opponents/skTarget.h"
#include "opponents/skTargetManager.h"

namespace com::skelmor::games {

using namespace engine;

REGISTER_COMPONENT(skMiniMap)

namespace {

constexpr int kLookupFrames = 60;  // frames between lookups of a missing registry
constexpr int kRingSegments = 48;
constexpr int kDotSegments = 12;

// The ground-plane direction of a transform's forward, or false when it looks straight up or down.
bool GroundForward(const Transform* t, Vector2& out) {
  Vector3 f = t->forward();
  float len = std::sqrt(f.x * f.x + f.z * f.z);
  if (len < 1e-4f) return false;
  out = Vector2(f.x / len, f.z / len);
  return true;
}

}  // namespace

void skMiniMap::Awake() {
  dots_.assign(size_t(std::max(0, maxDots)), Dot{});
  dotCount_ = 0;
}

void skMiniMap::LateUpdate() { Refresh(); }

skTargetManager* skMiniMap::Manager() {
  if (manager_) return manager_.get();
  if (lastLookup_ >= 0 && Time::frameCount - lastLookup_ < kLookupFrames) return nullptr;
  skTargetManager* m = skTargetManager::Instance();
  if (m)
    manager_ = m;
  else
    lastLookup_ = int(Time::frameCount);
  return m;
}

Camera* skMiniMap::HeadingCamera(skTargetManager* manager) {
  if (mapCamera && mapCamera->isActiveAndEnabled()) return mapCamera.get();
  if (manager && manager->LockOnCamera() && manager->LockOnCamera()->isActiveAndEnabled())
    return manager->LockOnCamera();
  return Camera::main();
}

void skMiniMap::Refresh() {
  dotCount_ = 0;
  hasView_ = false;
  skTargetManager* manager = Manager();
  Transform* centre = player ? player->transform() : manager ? manager->playerTransform.get() : nullptr;
  Camera* camera = HeadingCamera(manager);
  Vector2 up;
  if (!centre || !camera || !GroundForward(camera->transform(), up)) return;
  hasView_ = true;
  // Map axes on the ground: up is the camera's heading, right a quarter turn clockwise of it.
  const Vector2 right(up.y, -up.x);
  const Vector3 here = centre->position();

  Vector2 facing;
  arrowAngle_ = 0;
  if (GroundForward(centre, facing))
    arrowAngle_ = std::atan2(facing.x * right.x + facing.y * right.y, facing.x * up.x + facing.y * up.y) *
                  Mathf::Rad2Deg;

  if (!manager) return;
  const float reach = range > 0 ? range : 1.0f;
  for (const Ref<skTarget>& ref : manager->enemyList) {
    if (dotCount_ >= int(dots_.size())) break;
    skTarget* t = ref.get();
    if (!t || !t->isActiveAndEnabled()) continue;
    if (t->healthController && t->healthController->isDead()) continue;
    const Transform* body = t->trRoot ? t->trRoot.get() : t->transform();
    const Vector3 there = body->position();
    const Vector2 d(there.x - here.x, there.z - here.z);
    Vector2 p(d.x * right.x + d.y * right.y, d.x * up.x + d.y * up.y);
    p /= reach;
    const float len = std::sqrt(p.x * p.x + p.y * p.y);
    Dot& dot = dots_[size_t(dotCount_++)];
    dot.atRim = len > 1.0f;
    dot.position = dot.atRim ? p / len : p;
    dot.locked = t->isLocked;
  }
}

void skMiniMap::Populate(UIMeshWriter& out, const GraphicContext& ctx) {
  out.SetTexture(nullptr);
  const Vector2 c = ctx.rect.center();
  const float radius = std::max(0.0f, std::min(ctx.rect.width, ctx.rect.height) * 0.5f);
  if (radius <= 0.0f) return;
  // The group alpha the background carries, for the other colours.
  const float fade = color.a > 0.0f ? ctx.color.a / color.a : 1.0f;
  auto Faded = [fade](Color k) {
    k.a *= fade;
    return k;
  };
  const Vector2 uv(0.0f, 0.0f);

  auto Disc = [&](Vector2 at, float r, const Color& k, int segments) {
    const uint32_t mid = out.Vertex(ctx.Point(at.x, at.y), uv, k);
    for (int i = 0; i < segments; ++i) {
      float a = float(i) / float(segments) * 2.0f * Mathf::PI;
      out.Vertex(ctx.Point(at.x + std::cos(a) * r, at.y + std::sin(a) * r), uv, k);
    }
    for (int i = 0; i < segments; ++i) out.Triangle(mid, mid + 1 + uint32_t(i), mid + 1 + uint32_t((i + 1) % segments));
  };
  auto Ring = [&](float r, float w, const Color& k) {
    const float r0 = std::max(0.0f, r - w), r1 = r;
    uint32_t first = 0;
    for (int i = 0; i < kRingSegments; ++i) {
      float a = float(i) / float(kRingSegments) * 2.0f * Mathf::PI;
      float cs = std::cos(a), sn = std::sin(a);
      uint32_t v = out.Vertex(ctx.Point(c.x + cs * r0, c.y + sn * r0), uv, k);
      out.Vertex(ctx.Point(c.x + cs * r1, c.y + sn * r1), uv, k);
      if (i == 0) first = v;
    }
    for (int i = 0; i < kRingSegments; ++i) {
      uint32_t a0 = first + uint32_t(2 * i), a1 = a0 + 1;
      uint32_t b0 = first + uint32_t(2 * ((i + 1) % kRingSegments)), b1 = b0 + 1;
      out.Triangle(a0, a1, b1);
      out.Triangle(a0, b1, b0);
    }
  };

  // Background, range rings and the camera's view cone.
  Disc(c, radius, ctx.color, kRingSegments);
  const Color rim = Faded(rimColor);
  Ring(radius, rimWidth, rim);
  Ring(radius * 0.5f, rimWidth * 0.6f, Faded(Color(rimColor.r, rimColor.g, rimColor.b, rimColor.a * 0.6f)));
  {
    Color cone = Faded(Color(rimColor.r, rimColor.g, rimColor.b, rimColor.a * 0.35f));
    const float half = 35.0f * Mathf::Deg2Rad, r = radius - rimWidth;
    uint32_t a = out.Vertex(ctx.Point(c.x, c.y), uv, cone);
    Color edge = cone;
    edge.a = 0.0f;
    uint32_t b = out.Vertex(ctx.Point(c.x - std::sin(half) * r, c.y + std::cos(half) * r), uv, edge);
    uint32_t m = out.Vertex(ctx.Point(c.x, c.y + r), uv, edge);
    uint32_t d = out.Vertex(ctx.Point(c.x + std::sin(half) * r, c.y + std::cos(half) * r), uv, edge);
    out.Triangle(a, b, m);
    out.Triangle(a, m, d);
  }

  if (!hasView_) return;
  // The player: an arrow at the centre, pointing where the player faces.
  const float a = arrowAngle_ * Mathf::Deg2Rad;
  const Vector2 fwd(std::sin(a), std::cos(a)), side(fwd.y, -fwd.x);
  const float s = arrowSize;
  auto P = [&](float along, float across) {
    Vector2 q = c + fwd * along + side * across;
    return ctx.Point(q.x, q.y);
  };
  const Color outline = Faded(Color(0.0f, 0.0f, 0.0f, 0.7f));
  const Color body = Faded(playerColor);
  for (int layer = 0; layer < 2; ++layer) {
    const float g = layer == 0 ? 3.0f : 0.0f;  // the outline is the arrow grown a little
    const Color& k = layer == 0 ? outline : body;
    uint32_t tip = out.Vertex(P(s * 0.55f + g, 0.0f), uv, k);
    uint32_t l = out.Vertex(P(-s * 0.45f - g, -s * 0.38f - g), uv, k);
    uint32_t notch = out.Vertex(P(-s * 0.2f - g * 0.5f, 0.0f), uv, k);
    uint32_t rr = out.Vertex(P(-s * 0.45f - g, s * 0.38f + g), uv, k);
    out.Triangle(tip, l, notch);
    out.Triangle(tip, notch, rr);
  }

  // Enemies, over the arrow: the plain ones first, the locked one on top.
  const float inner = radius - rimWidth;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < dotCount_; ++i) {
      const Dot& dot = dots_[size_t(i)];
      if (dot.locked != (pass == 1)) continue;
      const float r = (dot.locked ? lockedDotSize : dotSize) * 0.5f;
      // An enemy beside the player is drawn just clear of the arrow, in its direction.
      const float reach = std::max(0.0f, inner - r);
      const float clear = std::min(reach, arrowSize * 0.5f + r);
      const float len = std::sqrt(dot.position.x * dot.position.x + dot.position.y * dot.position.y);
      Vector2 at = c + dot.position * reach;
      if (len * reach < clear) at = len > 1e-4f ? c + dot.position * (clear / len) : Vector2(c.x, c.y + clear);
      Color k = Faded(enemyColor);
      if (dot.atRim) k.a *= 0.7f;
      if (dot.locked) {  // a red dot in a gold ring
        Disc(at, r + 2.5f, Faded(Color(0.0f, 0.0f, 0.0f, 0.6f)), kDotSegments);
        Disc(at, r, Faded(lockedColor), kDotSegments);
        Disc(at, r * 0.55f, k, kDotSegments);
      } else {
        Disc(at, r, k, kDotSegments);
      }
    }
}

}  // namespace com::skelmor::games
