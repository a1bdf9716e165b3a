/*
 * Turns the target registry's enemies and the static level around the player into a round,
 * camera-aligned map. After each frame's updates the view is worked out first: axes, player
 * position, arrow angle and dots, all kept in members. The same pass starts the ground picture
 * once a centre, a heading and a level exist, and a few rows of rays are then cast per frame until
 * it is done. Drawing only reads these members, painting from back to front: background, ground,
 * rings and cone, arrow, enemies. World x and z become the x and y of the 2D vectors throughout.
 */
#include "opponents/skMiniMap.h"

#include <algorithm>
#include <cmath>

#include "character/tHealthController.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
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

// The dot array gets its size only here, so a later change of maxDots has no effect on it. A
// negative maxDots gives an empty array and a map without dots.
void skMiniMap::Awake() {
  dots_.assign(size_t(std::max(0, maxDots)), Dot{});
  dotCount_ = 0;
}

void skMiniMap::LateUpdate() {
  // Refresh goes first because it may start the ground picture, whose first rows are then cast in
  // the same frame.
  Refresh();
  BakeGroundStep();
}

skTargetManager* skMiniMap::Manager() {
  if (manager_) return manager_.get();
  // Only a failed lookup sets lastLookup_, so the wait applies just while no registry is found;
  // the negative start value lets the first call look at once.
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
  // The main camera is asked for again only when the kept one is gone or switched off. The result
  // can still be null, which Refresh treats as having no view.
  if (!mainCamera_ || !mainCamera_->isActiveAndEnabled()) mainCamera_ = Camera::main();
  return mainCamera_.get();
}

void skMiniMap::Refresh() {
  // Both are cleared before the early return below, so a frame without a centre or heading shows
  // no stale dots, arrow or ground.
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
  up_ = up;
  right_ = right;
  here_ = Vector2(here.x, here.z);
  // The picture is started once; while no level is found the state stays NotStarted and the search
  // over all colliders is repeated only every 60 frames.
  if (groundState_ == GroundState::NotStarted && showGround &&
      (lastGroundTry_ < 0 || Time::frameCount - lastGroundTry_ >= kLookupFrames))
    StartGround(here);

  Vector2 facing;
  arrowAngle_ = 0;
  if (GroundForward(centre, facing))
    arrowAngle_ = std::atan2(facing.x * right.x + facing.y * right.y, facing.x * up.x + facing.y * up.y) *
                  Mathf::Rad2Deg;

  // With the player set directly, the arrow and the ground work without a registry; only the dots
  // need it.
  if (!manager) return;
  const float reach = range > 0 ? range : 1.0f;
  for (const Ref<skTarget>& ref : manager->enemyList) {
    // Slots are filled in list order, not by distance, so when the array is full the enemies later
    // in the list are left out, even near ones.
    if (dotCount_ >= int(dots_.size())) break;
    skTarget* t = ref.get();
    if (!t || !t->isActiveAndEnabled()) continue;
    if (t->healthController && t->healthController->isDead()) continue;
    const Transform* body = t->trRoot ? t->trRoot.get() : t->transform();
    const Vector3 there = body->position();
    const Vector2 d(there.x - here.x, there.z - here.z);
    // Projects the ground offset onto the map axes. With the camera facing +x, up is (1, 0) and
    // right is (0, -1), so an enemy 15 m along +x gives (0, 15), and with a range of 30 the dot
    // lands at (0, 0.5), halfway to the top.
    Vector2 p(d.x * right.x + d.y * right.y, d.x * up.x + d.y * up.y);
    p /= reach;
    const float len = std::sqrt(p.x * p.x + p.y * p.y);
    Dot& dot = dots_[size_t(dotCount_++)];
    // An enemy at twice the range has length 2 and is scaled back to length 1, which keeps its
    // direction but not its distance.
    dot.atRim = len > 1.0f;
    dot.position = dot.atRim ? p / len : p;
    dot.locked = t->isLocked;
  }
}

void skMiniMap::StartGround(const Vector3& start) {
  lastGroundTry_ = Time::frameCount;  // no level yet: looked for again a second later
  // The static, solid colliders around the start, once: their bounds are the picture's.
  std::vector<Collider*> colliders;
  World::FindObjectsOfType(colliders);
  const float reach = groundExtent > 0 ? groundExtent : 1.0f;
  bool any = false;
  Vector3 lo(0.0f), hi(0.0f);
  for (const Collider* c : colliders) {
    // Triggers and colliders on a rigidbody are left out, as they would stretch the bounds with
    // things that are not the fixed level.
    if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
    const Bounds b = c->bounds();
    lo = any ? glm::min(lo, b.min()) : b.min();
    hi = any ? glm::max(hi, b.max()) : b.max();
    any = true;
  }
  if (!any) return;
  // Only x and z are cut to the reach. The heights stay those of all the colliders found, so the
  // rays start above the tallest and end below the lowest of them.
  lo.x = std::max(lo.x, start.x - reach);
  lo.z = std::max(lo.z, start.z - reach);
  hi.x = std::min(hi.x, start.x + reach);
  hi.z = std::min(hi.z, start.z + reach);
  if (hi.x <= lo.x || hi.z <= lo.z) {
    groundState_ = GroundState::Done;  // the level lies beyond reach: no picture
    return;
  }
  // Square texels, one transparent texel all round (the picture ends where the level does).
  const int size = std::clamp(groundResolution, 16, 512);
  // Two texels of the longer side are kept for the border. A level of 180 by 90 m at 128 texels
  // gives cells of 180 / 126 = 1.43 m and a picture of 128 by 65. The clamps below catch a
  // rounding step past the size and leave at least one inner texel.
  groundCell_ = std::max(hi.x - lo.x, hi.z - lo.z) / float(size - 2);
  const int w = std::clamp(int(std::ceil((hi.x - lo.x) / groundCell_)) + 2, 3, size);
  const int h = std::clamp(int(std::ceil((hi.z - lo.z) / groundCell_)) + 2, 3, size);
  groundMin_ = Vector2(lo.x - groundCell_, lo.z - groundCell_);
  groundTop_ = hi.y + 1.0f;
  groundBottom_ = lo.y - 1.0f;
  // The floor height is fixed at the start, so the colours do not change when the player later
  // climbs or descends.
  floorY_ = start.y;
  ground_->Resize(w, h);
  std::fill(ground_->pixels.begin(), ground_->pixels.end(), uint8_t(0));
  ground_->linearFilter = true;
  ++ground_->version;
  groundRow_ = 1;
  groundState_ = GroundState::Baking;
  Physics::SyncTransforms();  // a level switched on this frame is where it stands
}

void skMiniMap::BakeGroundStep() {
  if (groundState_ != GroundState::Baking) return;
  Texture2D& t = *ground_;
  // At least one row is cast per call, so the picture gets finished even with a setting of zero.
  // With 8 rows a frame, the 126 inner rows of a 128-high picture take 16 frames.
  const int rows = std::max(1, groundRowsPerFrame);
  const int first = groundRow_;
  auto Put = [](uint8_t* px, const Color& k) {
    px[0] = uint8_t(Mathf::Clamp01(k.r) * 255.0f + 0.5f);
    px[1] = uint8_t(Mathf::Clamp01(k.g) * 255.0f + 0.5f);
    px[2] = uint8_t(Mathf::Clamp01(k.b) * 255.0f + 0.5f);
    px[3] = uint8_t(Mathf::Clamp01(k.a) * 255.0f + 0.5f);
  };
  constexpr int kHits = 8;
  RaycastHit hits[kHits];
  for (; groundRow_ < t.height - 1 && groundRow_ < first + rows; ++groundRow_) {
    // Row 0 is the picture's top: the far +z edge.
    const float z = groundMin_.y + (float(t.height - 1 - groundRow_) + 0.5f) * groundCell_;
    for (int col = 1; col < t.width - 1; ++col) {
      const float x = groundMin_.x + (float(col) + 0.5f) * groundCell_;
      const int n = Physics::RaycastNonAlloc(Vector3(x, groundTop_, z), Vector3(0, -1, 0), hits, kHits,
                                             groundTop_ - groundBottom_, Physics::DefaultRaycastLayers,
                                             QueryTriggerInteraction::Ignore);
      uint8_t* px = &t.pixels[(size_t(groundRow_) * size_t(t.width) + size_t(col)) * 4];
      // The first hit without a rigidbody, in buffer order, decides the colour. A column with no
      // such hit keeps the transparent fill.
      for (int i = 0; i < n; ++i) {
        if (hits[i].rigidbody) continue;  // characters and loose things are not the level
        // With a floor at 2 m and a step of 0.6, a hit at 2.5 m is still floor, one at 2.8 m is
        // higher and one at 1 m is lower.
        const float dy = hits[i].point.y - floorY_;
        Put(px, dy > groundStep ? higherColor : dy < -groundStep ? lowerColor : floorColor);
        break;
      }
    }
  }
  // Covers just the rows cast in this call; groundRow_ already points at the next one.
  t.MarkDirty(0, first, t.width, groundRow_ - first);
  if (groundRow_ >= t.height - 1) groundState_ = GroundState::Done;
}

// The inverse of the texel positions used for the rays, with v flipped because row 0 is the far +z
// edge. Points off the picture give values outside 0..1, which the clipping in Populate relies on;
// before the picture has a size the result is (0, 0).
Vector2 skMiniMap::GroundUV(float x, float z) const {
  const Texture2D& t = *ground_;
  if (t.width <= 0 || t.height <= 0) return Vector2(0.0f);
  return Vector2((x - groundMin_.x) / (groundCell_ * float(t.width)),
                 1.0f - (z - groundMin_.y) / (groundCell_ * float(t.height)));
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

  // A fan around a middle vertex; the modulo joins the last segment to the first rim vertex.
  auto Disc = [&](Vector2 at, float r, const Color& k, int segments) {
    const uint32_t mid = out.Vertex(ctx.Point(at.x, at.y), uv, k);
    for (int i = 0; i < segments; ++i) {
      float a = float(i) / float(segments) * 2.0f * Mathf::PI;
      out.Vertex(ctx.Point(at.x + std::cos(a) * r, at.y + std::sin(a) * r), uv, k);
    }
    for (int i = 0; i < segments; ++i) out.Triangle(mid, mid + 1 + uint32_t(i), mid + 1 + uint32_t((i + 1) % segments));
  };
  // Each step adds an inner and then an outer vertex, so pair i starts at first + 2 * i. This
  // needs Vertex to hand out consecutive indices.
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

  // Background, the level's picture, range rings and the camera's view cone.
  Disc(c, radius, ctx.color, kRingSegments);
  // The picture is drawn while it is still being made, so it fills in row by row.
  if (hasView_ && groundState_ != GroundState::NotStarted && ground_->width > 0) {
    // A disc whose corners carry where they lie in the level: the picture turns and moves with the map.
    const float inner = radius - rimWidth, reach = range > 0 ? range : 1.0f;
    auto UV = [&](float dx, float dy) {  // canvas units from the centre
      // Scales canvas units to metres: with an inner radius of 97 and a range of 30, a corner 97
      // units out lies 30 m from the player.
      const float mx = dx / inner * reach, my = dy / inner * reach;
      return GroundUV(here_.x + right_.x * mx + up_.x * my, here_.y + right_.y * mx + up_.y * my);
    };
    // The disc cut to the picture (a convex polygon): nothing is sampled beyond the picture's edge.
    constexpr int kMax = kRingSegments + 8;
    struct Corner {
      Vector2 at, uv;
    };
    Corner poly[kMax], next[kMax];
    int n = 0;
    for (int i = 0; i < kRingSegments; ++i) {
      float a = float(i) / float(kRingSegments) * 2.0f * Mathf::PI;
      float dx = std::cos(a) * inner, dy = std::sin(a) * inner;
      poly[n++] = {Vector2(c.x + dx, c.y + dy), UV(dx, dy)};
    }
    // Cuts the polygon against one picture edge after another, each pass working on the result of
    // the one before. Fewer than three corners means the map lies wholly off the picture, and
    // nothing is drawn.
    for (int edge = 0; edge < 4 && n >= 3; ++edge) {
      // Inside: u >= 0, u <= 1, v >= 0, v <= 1 in turn; signed distance from the edge.
      auto D = [edge](const Corner& k) {
        switch (edge) {
          case 0: return k.uv.x;
          case 1: return 1.0f - k.uv.x;
          case 2: return k.uv.y;
          default: return 1.0f - k.uv.y;
        }
      };
      int m = 0;
      for (int i = 0; i < n && m < kMax - 1; ++i) {
        const Corner& p = poly[i];
        const Corner& q = poly[(i + 1) % n];
        const float dp = D(p), dq = D(q);
        if (dp >= 0.0f) next[m++] = p;
        if ((dp >= 0.0f) != (dq >= 0.0f) && m < kMax) {
          // The two distances have different signs here, so the divisor is not zero. With 0.3 and
          // -0.1 the crossing lies at t = 0.75. Blending position and uv by the same t is exact,
          // since uv depends linearly on the position.
          const float t = dp / (dp - dq);
          next[m++] = {p.at + (q.at - p.at) * t, p.uv + (q.uv - p.uv) * t};
        }
      }
      std::copy(next, next + m, poly);
      n = m;
    }
    if (n >= 3) {
      const Color white = Faded(Color(1.0f, 1.0f, 1.0f, 1.0f));
      out.SetTexture(ground_.get());
      uint32_t first = 0;
      for (int i = 0; i < n; ++i) {
        uint32_t v = out.Vertex(ctx.Point(poly[i].at.x, poly[i].at.y), poly[i].uv, white);
        if (i == 0) first = v;
      }
      for (int i = 1; i + 1 < n; ++i) out.Triangle(first, first + uint32_t(i), first + uint32_t(i + 1));
      // The shapes that follow are plain colours, so the texture must be taken off again.
      out.SetTexture(nullptr);
    }
  }
  const Color rim = Faded(rimColor);
  Ring(radius, rimWidth, rim);
  Ring(radius * 0.5f, rimWidth * 0.6f, Faded(Color(rimColor.r, rimColor.g, rimColor.b, rimColor.a * 0.6f)));
  {
    Color cone = Faded(Color(rimColor.r, rimColor.g, rimColor.b, rimColor.a * 0.35f));
    // A fixed 70 degree wedge, not the camera's real field of view. It needs no angle, as the
    // camera's heading is up on this map.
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
  // The angle runs clockwise from up, so 90 degrees gives fwd (1, 0) and side (0, -1), the arrow's
  // own right.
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
    // For a size of 30 the tip is 16.5 units ahead and the tail corners 13.5 behind, 30 in all.
    // The notch, 6 behind, makes the shape concave, so it is split there into two triangles.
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
      // With reach 89, arrow size 30 and dot radius 8, clear is 23; an enemy 3 m off at range 30
      // would sit at 8.9 and is pushed out to 23. One exactly on the player has no direction and
      // goes straight up.
      if (len * reach < clear) at = len > 1e-4f ? c + dot.position * (clear / len) : Vector2(c.x, c.y + clear);
      Color k = Faded(enemyColor);
      if (dot.atRim) k.a *= 0.7f;
      if (dot.locked) {  // a red dot in a gold ring
        // Drawn from largest to smallest, each disc covering the middle of the last: dark edge,
        // ring, then the enemy colour.
        Disc(at, r + 2.5f, Faded(Color(0.0f, 0.0f, 0.0f, 0.6f)), kDotSegments);
        Disc(at, r, Faded(lockedColor), kDotSegments);
        Disc(at, r * 0.55f, k, kDotSegments);
      } else {
        Disc(at, r, k, kDotSegments);
      }
    }
}

}  // namespace com::skelmor::games
