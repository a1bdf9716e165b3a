/*
 * Each layout walks every root canvas's transform tree depth first and rebuilds one shared element
 * list, passing opacity, interactability and clipping down from parent to child. Drawing reads
 * that list from front to back and hit testing from back to front, so what is drawn last is hit
 * first. Both use whatever the latest layout left, so a layout has to run before either. Entries
 * hold plain pointers to graphics, and element indices lose their meaning when the list is
 * rebuilt.
 */
#include "engine/ui/UI.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIMeshWriter.h"

namespace engine {

UIDrawList& UIDrawList::Current() {
  static UIDrawList list;
  return list;
}

namespace {

struct State {
  std::vector<UIElement> elements;
  std::vector<Canvas*> canvases;
  // Compared with renderedPass to tell whether this frame was already drawn; while it is still 0,
  // Render never skips.
  uint64_t pointerPasses = 0;  // frames whose input reached the user interface
  uint64_t renderedPass = 0;
};

State& S() {
  static State s;
  return s;
}

// What the tree above a node passes down.
struct Inherited {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;
  // Only meaningful while clipped is true.
  Rect clip;
  float scaleFactor = 1.0f;
  int sortingOrder = 0;
};

// Takes the extremes of all four corners, so a rotated quad yields its enclosing upright box; a
// rotated mask therefore clips to that box, not to its slanted edges.
Rect ScreenBounds(const Vector2 c[4]) {
  float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Rectangles that do not meet give zero size, never negative: x spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Color Times(const Color& a, const Color& b, float alpha) {
  return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha);
}

// `in` is a copy, so what a group or mask changes here reaches this node and its descendants but
// not its siblings. An inactive object ends the walk for its whole subtree.
void Walk(Transform* t, const Rect* parentRect, Inherited in, const Canvas* root) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  RectTransform* rt = RectTransform::Find(go);
  Rect rect;
  if (rt) {
    if (rt->drivenByCanvas && rt->slots.canvas != root) rt->drivenByCanvas = false;  // a canvas nested in another
    rect = rt->Sync(parentRect);
    const RectTransform::Slots& slots = rt->slots;
    if (const CanvasGroup* g = slots.group) {
      // Ignoring parents replaces the inherited values; otherwise alpha multiplies, so 0.5 inside
      // 0.5 shows at 0.25, and one false flag above stays false below.
      if (g->ignoreParentGroups) {
        in.alpha = g->alpha;
        in.interactable = g->interactable;
        in.blocksRaycasts = g->blocksRaycasts;
      } else {
        in.alpha *= g->alpha;
        in.interactable = in.interactable && g->interactable;
        in.blocksRaycasts = in.blocksRaycasts && g->blocksRaycasts;
      }
    }
    if (Selectable* sel = slots.selectable) sel->OnLayout(in.interactable);
    if (slots.mask || slots.graphic) {
      const Matrix4x4& m = t->localToWorldMatrix();
      Vector2 corners[4] = {
          Vector2(m * Vector4(rect.x, rect.y, 0.0f, 1.0f)),
          Vector2(m * Vector4(rect.x, rect.yMax(), 0.0f, 1.0f)),
          Vector2(m * Vector4(rect.xMax(), rect.yMax(), 0.0f, 1.0f)),
          Vector2(m * Vector4(rect.xMax(), rect.y, 0.0f, 1.0f)),
      };
      // Runs before the graphic is recorded, so a graphic on the mask's own object is clipped too.
      // Nested masks can only shrink the clip.
      if (slots.mask) {
        Rect bounds = ScreenBounds(corners);
        in.clip = in.clipped ? Intersect(in.clip, bounds) : bounds;
        in.clipped = true;
      }
      if (Graphic* g = slots.graphic) {
        // The reference stays valid because nothing is appended until the children are walked,
        // after its last use.
        UIElement& e = S().elements.emplace_back();
        e.graphic = g;
        e.rect = rt;
        e.ctx.toScreen = m;
        e.ctx.rect = rect;
        e.ctx.color = Times(g->color, g->tint(), in.alpha);
        e.ctx.scaleFactor = in.scaleFactor;
        std::copy(corners, corners + 4, e.corners);
        e.clip = in.clip;
        e.clipped = in.clipped;
        e.raycastable = g->raycastTarget && in.blocksRaycasts;
        e.sortingOrder = in.sortingOrder;
      }
    }
  }
  // A node without a RectTransform hands its children no parent rectangle, rather than passing on
  // its own parent's.
  const Rect* childParent = rt ? &rect : nullptr;
  for (Transform* ch : t->children()) Walk(ch, childParent, in, root);
}

// The point is inside when it lies on the same side of all four edges. Either winding works, so a
// mirrored or rotated quad is still hit.
bool InQuad(const Vector2 c[4], Vector2 p) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vector2 e = c[(i + 1) % 4] - c[i];
    Vector2 v = p - c[i];
    float cross = e.x * v.y - e.y * v.x;
    int s = cross > 1e-4f ? 1 : cross < -1e-4f ? -1 : 0;
    if (s == 0) continue;  // on this edge's line: edges count as inside
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return sign != 0;  // a degenerate quad covers nothing
}

void ProcessPointers() {
  ++S().pointerPasses;
  EventSystem::current().Process();
}

[[maybe_unused]] const bool g_installed = [] {
  Input::onDevicesPublished = &ProcessPointers;
  Engine::AddHook(FrameHook::Render, &UI::Render);
  return true;
}();

}  // namespace

void UI::Layout() {
  State& s = S();
  s.elements.clear();
  Canvas::GetRootCanvases(s.canvases);
  for (Canvas* c : s.canvases) {
    c->FitToScreen(Screen::width, Screen::height);
    // Starts fresh for each canvas, so no opacity or clip carries over from the previous one.
    Inherited in;
    in.scaleFactor = c->scaleFactor;
    in.sortingOrder = c->sortingOrder;
    Walk(c->transform(), nullptr, in, c);
  }
}

const std::vector<UIElement>& UI::elements() { return S().elements; }

void UI::BuildDrawList(UIDrawList& list) {
  list.Clear();
  UIMeshWriter out(list, float(Screen::height));
  for (const UIElement& e : S().elements) {
    // Skips drawing only: Raycast does not look at alpha, so a fully transparent graphic can still
    // take presses.
    if (e.ctx.color.a <= 0.0f) continue;
    if (e.clipped) {
      Rect bounds = ScreenBounds(e.corners);
      if (!bounds.Overlaps(e.clip)) continue;
    }
    out.SetClip(e.clipped ? &e.clip : nullptr);
    e.graphic->Populate(out, e.ctx);
  }
}

void UI::Render() {
  State& s = S();
  // With 5 passes counted and 4 rendered, the first call lays out and stores 5; a second call in
  // that frame returns here.
  if (s.pointerPasses != 0 && s.renderedPass == s.pointerPasses) return;  // already drawn this frame
  s.renderedPass = s.pointerPasses;
  Layout();
  if (buildDrawList) BuildDrawList(UIDrawList::Current());
}

bool UI::Covers(const UIElement& e, Vector2 p) {
  if (e.clipped && !e.clip.Contains(p)) return false;
  return InQuad(e.corners, p);
}

int UI::Raycast(Vector2 p) {
  const auto& els = S().elements;
  // Testing before decrementing keeps the unsigned index from wrapping, and an empty list falls
  // through to -1.
  for (size_t i = els.size(); i-- > 0;)
    if (els[i].raycastable && Covers(els[i], p)) return int(i);
  return -1;
}

}  // namespace engine
