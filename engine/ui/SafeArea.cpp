/*
 * Moves or shrinks a rectangle by the screen insets in canvas units and remembers exactly how much
 * it added. Each pass of Apply takes the remembered amount off the current placement before adding
 * the new one, so other code's moves survive and nothing piles up. OnEnable looks up the root
 * canvas before the first Apply, which needs its scale. OnDisable takes the amounts off again,
 * while Rebase forgets them without undoing them.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(SafeArea)

namespace {
Canvas* RootCanvasOf(const RectTransform* rt) {
  Canvas* root = nullptr;
  // Climbs to the top instead of stopping at the first hit, so with nested canvases the outermost
  // one wins.
  for (const Transform* t = rt ? rt->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  return root;
}
}  // namespace

Screen::Insets SafeArea::CanvasInsets(const RectTransform* rt, bool withBannerStrip) {
  return CanvasInsets(RootCanvasOf(rt), withBannerStrip);
}

Screen::Insets SafeArea::CanvasInsets(const Canvas* root, bool withBannerStrip) {
  // The scale of the root canvas: pixels per canvas unit.
  float scale = root ? root->ComputeScaleFactor(Screen::width, Screen::height) : 1.0f;
  if (scale <= 0.0f) scale = 1.0f;
  const Screen::Insets& px = Screen::safeInsets;
  Screen::Insets u{px.left / scale, px.top / scale, px.right / scale, px.bottom / scale};
  // The strip is already in canvas units, so it is added after the division: at scale 2, an 88
  // pixel top inset gives 44 + 196 = 240.
  if (withBannerStrip) u.top += kBannerStrip;
  return u;
}

Vector2 SafeArea::Shift(Vector2 anchorMin, Vector2 anchorMax, const Screen::Insets& in) {
  Vector2 s(0.0f);
  if (anchorMin.x == anchorMax.x) {
    if (anchorMin.x <= 0.0f) s.x = in.left;
    else if (anchorMin.x >= 1.0f) s.x = -in.right;
  }
  if (anchorMin.y == anchorMax.y) {
    if (anchorMin.y <= 0.0f) s.y = in.bottom;
    else if (anchorMin.y >= 1.0f) s.y = -in.top;
  }
  return s;
}

void SafeArea::OnEnable() {
  root_ = RootCanvasOf(gameObject()->GetComponent<RectTransform>());
  Apply();
}

void SafeArea::OnDisable() {
  // Back to the authored place, so a later enable starts from it.
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  if (applied_ != Vector2(0.0f)) rt->SetAnchoredPosition(rt->anchoredPosition() - applied_);
  if (appliedMin_ != Vector2(0.0f)) rt->SetOffsetMin(rt->offsetMin() - appliedMin_);
  if (appliedMax_ != Vector2(0.0f)) rt->SetOffsetMax(rt->offsetMax() - appliedMax_);
  applied_ = appliedMin_ = appliedMax_ = Vector2(0.0f);
}

void SafeArea::LateUpdate() { Apply(); }

void SafeArea::Rebase() {
  // Cleared before Apply, because subtracting the old shift from a fresh base place would leave
  // the element off by that amount.
  applied_ = appliedMin_ = appliedMax_ = Vector2(0.0f);
  if (enabled() && gameObject()->activeInHierarchy()) Apply();
}

void SafeArea::Apply() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Vector2 aMin = rt->anchorMin(), aMax = rt->anchorMax();
  Screen::Insets in = CanvasInsets(root_.get(), keepBannerStrip);
  // Point-anchored axes move.
  Vector2 shift = Shift(aMin, aMax, in);
  if (shift != applied_) {
    rt->SetAnchoredPosition(rt->anchoredPosition() - applied_ + shift);
    applied_ = shift;
  }
  // Stretched axes pull their edges in.
  Vector2 wantMin(aMin.x != aMax.x && aMin.x <= 0.0f ? in.left : 0.0f, aMin.y != aMax.y && aMin.y <= 0.0f ? in.bottom : 0.0f);
  Vector2 wantMax(aMin.x != aMax.x && aMax.x >= 1.0f ? -in.right : 0.0f, aMin.y != aMax.y && aMax.y >= 1.0f ? -in.top : 0.0f);
  // With anchors 0 to 1 vertically and a bottom inset of 34, offsetMin.y rises by 34; a later
  // inset of 20 gives -34 + 20, lowering it by 14.
  if (wantMin != appliedMin_) {
    rt->SetOffsetMin(rt->offsetMin() - appliedMin_ + wantMin);
    appliedMin_ = wantMin;
  }
  if (wantMax != appliedMax_) {
    rt->SetOffsetMax(rt->offsetMax() - appliedMax_ + wantMax);
    appliedMax_ = wantMax;
  }
}

}  // namespace engine
