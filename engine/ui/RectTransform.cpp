/*
 * Keeps two descriptions of one place in step: the anchors with an anchored position, and the
 * Transform's local position. Push computes the local position from the anchors and writes it out;
 * Pull notices that the Transform has moved since then and turns the move into a new anchored
 * position. Setters of position, anchors and pivot run Pull, change the field, then Push, so a
 * move made from outside is kept. Sizes are not cached: rect() works them out through the parents
 * on each call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(RectTransform)

RectTransform* RectTransform::Find(const GameObject* go) {
  if (!go) return nullptr;
  // Fast path: added right after the Transform, as every UI object does.
  size_t n = go->componentCount();
  if (n > 1 && &go->componentAt(1)->type() == &StaticType()) return static_cast<RectTransform*>(go->componentAt(1));
  for (size_t i = 0; i < n; ++i) {
    Component* c = go->componentAt(i);
    if (&c->type() == &StaticType()) return static_cast<RectTransform*>(c);
  }
  return nullptr;
}

RectTransform* RectTransform::Of(GameObject* go) {
  if (RectTransform* rt = Find(go)) return rt;
  return go ? go->AddComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform()->parent();
  return p ? Find(p->gameObject()) : nullptr;
}

void RectTransform::VisitFields(FieldVisitor& v) {
  Super::VisitFields(v);
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("anchoredPosition", anchoredPosition_);
  v.Field("sizeDelta", sizeDelta_);
  v.Field("pivot", pivot_);
}

// ---- geometry ----

Rect RectTransform::LocalRect(const Rect* parentRect) const {
  // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of 100, the width is 100 +
  // 800 * 0.5 = 500; a pivot of 0.5 then puts the left edge at -250.
  Vector2 size = sizeDelta_;
  if (parentRect && !drivenByCanvas) size += parentRect->size() * (anchorMax_ - anchorMin_);
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

// The pivot picks the point between the two anchors, in the parent's local units. A parent
// spanning -400 to 400 with anchors 0.25 and 0.75 gives -200 for pivot 0 and 0 for pivot 0.5.
Vector2 RectTransform::AnchorReference(const Rect* parentRect) const {
  if (!parentRect) return Vector2(0.0f);
  return parentRect->min() + parentRect->size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// Recurses upwards until it meets a canvas-driven rectangle or a parent without a RectTransform,
// so the cost grows with depth.
Rect RectTransform::rect() const {
  if (drivenByCanvas) return LocalRect(nullptr);
  if (RectTransform* p = parentRectTransform()) {
    Rect pr = p->rect();
    return LocalRect(&pr);
  }
  return LocalRect(nullptr);
}

void RectTransform::Pull(const Rect* parentRect) const {
  // Before the first Push, lastLocal_ means nothing, and reading back would overwrite the anchored
  // position with whatever the Transform happens to hold.
  if (!synced_ || drivenByCanvas) return;
  Vector3 lp = transform()->localPosition();
  // Exact comparison works because lastLocal_ is the very value Push wrote; a change in z alone
  // does not count as a move.
  if (lp.x == lastLocal_.x && lp.y == lastLocal_.y) return;
  anchoredPosition_ = Vector2(lp) - AnchorReference(parentRect);
  lastLocal_ = Vector2(lp);
}

void RectTransform::Push(const Rect* parentRect) {
  if (drivenByCanvas) return;
  Vector2 want = AnchorReference(parentRect) + anchoredPosition_;
  Vector3 lp = transform()->localPosition();
  // Only x and y belong to the anchors, so z is carried over. A Transform already in place is not
  // written again.
  if (!synced_ || lp.x != want.x || lp.y != want.y) transform()->SetLocalPosition(Vector3(want, lp.z));
  lastLocal_ = want;
  synced_ = true;
}

Rect RectTransform::Sync(const Rect* parentRect) {
  // Pull has to come first, or Push would undo a move made by code. When nothing moved, Pull does
  // nothing and Push makes the object follow a parent whose rectangle changed.
  Pull(parentRect);
  Push(parentRect);
  return LocalRect(parentRect);
}

void RectTransform::EnsureSynced() {
  if (synced_ || drivenByCanvas) return;
  if (RectTransform* p = parentRectTransform()) {
    // Push without Pull: on the first sync the anchored position wins over the Transform's own
    // position.
    Rect pr = p->rect();
    Push(&pr);
  } else {
    Push(nullptr);
  }
}

// ---- accessors; each keeps the Transform in line at once ----

namespace {
template <class F>
void WithParentRect(const RectTransform* rt, F f) {
  if (RectTransform* p = rt->parentRectTransform()) {
    Rect pr = p->rect();
    f(&pr);
  } else {
    f(nullptr);
  }
}
}  // namespace

Vector2 RectTransform::anchoredPosition() const {
  WithParentRect(this, [&](const Rect* pr) { Pull(pr); });
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  WithParentRect(this, [&](const Rect* pr) {
    Pull(pr);
    anchoredPosition_ = v;
    Push(pr);
  });
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  WithParentRect(this, [&](const Rect* pr) {
    // Must run while the old anchors still hold, since the read-back depends on them. The anchored
    // position then stays the same and the object moves with its reference point.
    Pull(pr);
    anchorMin_ = min;
    anchorMax_ = max;
    Push(pr);
  });
}

void RectTransform::SetPivot(Vector2 v) {
  WithParentRect(this, [&](const Rect* pr) {
    Pull(pr);
    pivot_ = v;
    Push(pr);
  });
}

// Needs no Push: the size delta plays no part in the anchor reference, so the pivot stays where it
// is.
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  // Taken before sizeDelta_ changes, because offsetMin() depends on it. The opposite corner stays
  // put: with size 100, pivot 0.5 and position 0, moving the minimum from -50 to -30 gives size 80
  // and position 10, so the maximum is still 10 + 40 = 50.
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  SetAnchoredPosition(anchoredPosition() + offset * (Vector2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  SetAnchoredPosition(anchoredPosition() + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  int a = int(axis);
  Vector2 parentSize(0.0f);
  if (RectTransform* p = parentRectTransform()) parentSize = p->rect().size();
  // Solves LocalRect's size formula for the delta: a width of 600 in a parent of 800 with anchors
  // 0 and 1 stores -200.
  sizeDelta_[a] = size - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  const Matrix4x4& m = transform()->localToWorldMatrix();
  out[0] = Vector3(m * Vector4(r.x, r.y, 0.0f, 1.0f));
  out[1] = Vector3(m * Vector4(r.x, r.y + r.height, 0.0f, 1.0f));
  out[2] = Vector3(m * Vector4(r.x + r.width, r.y + r.height, 0.0f, 1.0f));
  out[3] = Vector3(m * Vector4(r.x + r.width, r.y, 0.0f, 1.0f));
}

Rect RectTransform::screenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // All four corners are compared because rotation can make any of them the outermost.
  float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
