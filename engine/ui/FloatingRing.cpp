/*
 * Moves a ring by its centre in its parent's local units: a screen point is projected onto the
 * parent's plane, kept inside the parent's rectangle and turned back into a world position. Land
 * stores the resting place and sets landed_, which Follow and Return need before they do anything;
 * Return clears it again.
 */
#include "engine/ui/FloatingRing.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// A screen point in the parent's local units, false when it is not on the parent's plane.
bool ParentLocal(RectTransform* ring, Vector2 screenPoint, Vector2& out) {
  RectTransform* parent = ring ? ring->parentRectTransform() : nullptr;
  Vector3 world;
  if (!parent || !RectTransformUtility::ScreenPointToWorldPointInRectangle(parent, screenPoint, world)) return false;
  out = Vector2(parent->transform()->InverseTransformPoint(world));
  return true;
}

Vector2 CentreInParent(RectTransform* ring) {
  Vector3 world = ring->transform()->TransformPoint(Vector3(ring->rect().center(), 0.0f));
  return Vector2(ring->parentRectTransform()->transform()->InverseTransformPoint(world));
}

}  // namespace

void FloatingRing::PlaceCentre(RectTransform* ring, Vector2 local) {
  RectTransform* parent = ring->parentRectTransform();
  Rect r = ring->rect();
  Rect area = parent->rect();
  Vector2 half = r.size() * 0.5f;
  // The centre stays half a ring from each edge: a ring 40 wide in a parent spanning 0 to 100 gets
  // 20..80. An axis where the ring is not smaller is left alone, as its limits would cross.
  if (area.width > r.width) local.x = Mathf::Clamp(local.x, area.xMin() + half.x, area.xMax() - half.x);
  if (area.height > r.height) local.y = Mathf::Clamp(local.y, area.yMin() + half.y, area.yMax() - half.y);
  Vector3 centreOffset = ring->transform()->TransformVector(Vector3(r.center(), 0.0f));
  ring->transform()->SetPosition(parent->transform()->TransformPoint(Vector3(local, 0.0f)) - centreOffset);
}

bool FloatingRing::Land(RectTransform* ring, Vector2 screenPoint) {
  Vector2 local;
  if (!ParentLocal(ring, screenPoint, local)) return false;
  // A second Land without a Return keeps the first resting place.
  if (!landed_) rest_ = ring->anchoredPosition();
  landed_ = true;
  PlaceCentre(ring, local);
  return true;
}

void FloatingRing::Follow(RectTransform* ring, Vector2 screenPoint, float radius) {
  Vector2 local;
  if (!landed_ || !ParentLocal(ring, screenPoint, local)) return;
  Vector2 centre = CentreInParent(ring);
  Vector2 offset = local - centre;
  float len = glm::length(offset);
  if (len <= radius || len <= 0.0f) return;
  // With radius 50 and the thumb 80 away, the centre moves 30 towards it.
  PlaceCentre(ring, local - offset * (radius / len));
}

void FloatingRing::Return(RectTransform* ring) {
  if (!landed_) return;
  landed_ = false;
  if (ring) ring->SetAnchoredPosition(rest_);
}

}  // namespace engine
