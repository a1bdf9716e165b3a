/*
 * Fits root canvases to the screen and keeps the list that gives their draw order. An enabled
 * canvas puts itself into its rectangle's slots and into one static list; the root test reads
 * those slots up the parent chain, so a canvas nested under an enabled one is left out of the
 * ordered result. Fitting stores the computed scale first, then sizes the rectangle in canvas
 * units so that size times scale covers the screen in pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(Canvas)

namespace {
std::vector<Ref<Canvas>>& Enabled() {
  static std::vector<Ref<Canvas>> v;
  return v;
}
}  // namespace

RectTransform* Canvas::rectTransform() {
  if (!rect_) rect_ = RectTransform::Of(gameObject());
  return rect_.get();
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    RectTransform* rt = RectTransform::Find(t->gameObject());
    if (rt && rt->slots.canvas) return false;
  }
  return true;
}

float Canvas::ComputeScaleFactor(int w, int h) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0 || h <= 0) return 1.0f;
  float logW = std::log2(float(w) / referenceResolution.x);
  float logH = std::log2(float(h) / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // Blending logarithms makes doubling one side and halving the other cancel out at 0.5. A
  // 3840x1080 screen against 1920x1080 gives logW 1 and logH 0, so 0.5 yields 2^0.5, about 1.414.
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::FitToScreen(int w, int h) {
  float s = ComputeScaleFactor(w, h);
  if (s <= 0.0f) s = 1.0f;
  scaleFactor = s;
  RectTransform* rt = rectTransform();
  rt->drivenByCanvas = true;
  Vector2 size(float(w) / s, float(h) / s);
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->pivot() != Vector2(0.5f)) rt->SetPivot(Vector2(0.5f));
  Transform* t = transform();
  Vector3 centre(float(w) * 0.5f, float(h) * 0.5f, 0.0f);
  Vector3 scale(s);
  if (Transform* p = t->parent()) {  // a canvas placed under a plain object still covers the screen
    Vector3 ps = p->lossyScale();
    // Local scale is multiplied by the parent's, so the parent's is divided out; a zero axis
    // counts as 1 to avoid dividing by zero.
    scale = Vector3(s / (ps.x != 0 ? ps.x : 1), s / (ps.y != 0 ? ps.y : 1), s / (ps.z != 0 ? ps.z : 1));
    if (t->position() != centre) t->SetPosition(centre);
    if (t->rotation() != Quat::identity()) t->SetRotation(Quat::identity());
  } else {
    if (t->localPosition() != centre) t->SetLocalPosition(centre);
    if (t->localRotation() != Quat::identity()) t->SetLocalRotation(Quat::identity());
  }
  if (t->localScale() != scale) t->SetLocalScale(scale);
}

void Canvas::GetRootCanvases(std::vector<Canvas*>& out) {
  out.clear();
  auto& v = Enabled();
  // Entries whose Ref has gone null must leave before the loop below dereferences them.
  std::erase_if(v, [](const Ref<Canvas>& c) { return !c; });
  for (auto& c : v)
    if (c->isRootCanvas()) out.push_back(c.get());
  // Insertion sort: stable, and no temporary buffer (this runs every frame).
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j) std::swap(out[j - 1], out[j]);
}

void Canvas::OnEnable() {
  RectTransform* rt = rectTransform();
  rt->slots.canvas = this;
  Enabled().push_back(Ref<Canvas>(this));
  if (isRootCanvas()) FitToScreen(Screen::width, Screen::height);  // rectangles are right from the start
}

void Canvas::OnDisable() {
  // Clears the slot only while it still names this canvas, so another canvas's registration there
  // survives.
  if (RectTransform* rt = rect_.get(); rt && rt->slots.canvas == this) {
    rt->slots.canvas = nullptr;
    rt->drivenByCanvas = false;
  }
  std::erase_if(Enabled(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

}  // namespace engine
