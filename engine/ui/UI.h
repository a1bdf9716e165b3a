#pragma once
/// The user interface's frame work: lays out every enabled canvas, lists its graphics in draw
/// order (canvases by sortingOrder, then hierarchy order: later siblings on top), and turns
/// them into the frame's UIDrawList. Runs headless too (no GL is touched here).
///
/// Each frame, automatically: the pointer pass (EventSystem::Process, inside Input::NewFrame at
/// the SceneActivation point) lays out first so hit tests see this frame's rectangles; at the
/// Render point `UI::Render()` lays out again and fills `UIDrawList::Current()`. A renderer
/// whose Render hook could run first may call `UI::Render()` itself: it runs once per frame.
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

/// One graphic of the last layout.
struct UIElement {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  GraphicContext ctx;
  Vector2 corners[4];  ///< screen pixels: lower left, upper left, upper right, lower right
  Rect clip;           ///< screen pixels, when clipped
  bool clipped = false;
  bool raycastable = false;  ///< raycastTarget, and no canvas group above blocks raycasts
  int sortingOrder = 0;
};

class UI {
public:
  /// Lays out every enabled root canvas for the current Screen size.
  static void Layout();
  /// The graphics of the last layout, in draw order.
  static const std::vector<UIElement>& elements();
  /// Writes the last layout's graphics into `list` (cleared first).
  static void BuildDrawList(UIDrawList& list);
  /// Layout + BuildDrawList(UIDrawList::Current()), once per frame (the Render hook).
  static void Render();
  /// False where nothing will draw the list (headless runs): Render then only lays out, so hit
  /// tests and object paths still see this frame's rectangles, and no text is laid out for drawing.
  static inline bool buildDrawList = true;
  /// The topmost raycastable element under a screen point (pixels, origin bottom left), or -1.
  static int Raycast(Vector2 screenPoint);
  /// True when the element covers the screen point (its quad and its clip).
  static bool Covers(const UIElement& e, Vector2 screenPoint);
};

}  // namespace engine
