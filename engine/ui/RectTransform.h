#pragma once
/// The rectangle of a user-interface object, placed against its parent's rectangle by anchors.
/// It sits beside the object's Transform: the Transform's local position is the pivot's place
/// in the parent, kept in line with the anchored position. Code may move either: setting the
/// anchored position moves the Transform at once, and a Transform moved by code (for example
/// to a screen pixel position) is read back as a new anchored position.
///
/// Units are canvas units; under a screen-space canvas world positions are screen pixels
/// (origin bottom left), so `transform()->SetPosition(pixels)` puts an object at a pixel.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class Selectable;

/// A rectangle: position of its lower-left corner and its size.
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  /// Inclusive of every edge.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool Overlaps(const Rect& o) const {
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  bool operator==(const Rect&) const = default;
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Component {
  COMPONENT(RectTransform, Component)
public:
  /// The object's rectangle, added when it has none (user-interface components call this).
  static RectTransform* Of(GameObject* go);
  /// The object's rectangle, or nullptr.
  static RectTransform* Find(const GameObject* go);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  /// Anchors in the parent's rectangle, 0..1 on each axis (equal: a point; apart: a stretch).
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  /// The point of the rectangle (0..1) that the anchored position places.
  void SetPivot(Vector2 v);
  /// The pivot's offset from the anchor reference point, canvas units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  /// Size beyond the anchors' span (the size itself when the anchors meet), canvas units.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  /// Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  /// Makes the size along one axis `size` with the current anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  /// The rectangle in local units, origin at the pivot.
  Rect rect() const;
  /// The corners in world space (screen pixels under a screen-space canvas): lower left, upper
  /// left, upper right, lower right.
  void GetWorldCorners(Vector3 out[4]) const;
  /// The smallest screen rectangle (pixels, origin bottom left) that holds the corners.
  Rect screenRect() const;
  /// The parent's RectTransform, or nullptr.
  RectTransform* parentRectTransform() const;

  void VisitFields(FieldVisitor& v) override;

  // ---- for the user-interface library ----
  /// Components of this object that take part in layout, drawing and input; set while enabled.
  struct Slots {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    RectMask2D* mask = nullptr;
    Selectable* selectable = nullptr;
  };
  Slots slots;
  /// Brings the Transform in line with the anchors against `parentRect` (the parent's rect,
  /// nullptr when the parent has none) and returns this rect.
  Rect Sync(const Rect* parentRect);
  /// Syncs once against the current parent if it never was (called when a UI component is enabled).
  void EnsureSynced();
  /// Set by a root canvas: the Transform is placed by the canvas, not by anchors.
  bool drivenByCanvas = false;

private:
  Rect LocalRect(const Rect* parentRect) const;
  Vector2 AnchorReference(const Rect* parentRect) const;
  /// Reads back a Transform that code moved since the last sync.
  void Pull(const Rect* parentRect) const;
  void Push(const Rect* parentRect);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0.0f, 0.0f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 lastLocal_{0.0f};  // Transform local position written by the last sync
  mutable bool synced_ = false;
};

}  // namespace engine
