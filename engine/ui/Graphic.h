#pragma once
/// Base of everything the user interface draws (Image, Text): a colour, whether it takes
/// pointer raycasts, and the triangles it writes each frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UIMeshWriter;

/// What a graphic is drawn with this frame.
struct GraphicContext {
  Matrix4x4 toScreen{1.0f};  ///< local units to screen pixels (origin bottom left)
  Rect rect;                 ///< its rectangle in local units
  Color color;               ///< colour x tint x the alpha of its canvas groups
  float scaleFactor = 1.0f;  ///< pixels per canvas unit of its canvas
  Vector2 Point(float x, float y) const { return Vector2(toScreen * Vector4(x, y, 0.0f, 1.0f)); }
};

class Graphic : public Behaviour {
  COMPONENT(Graphic, Behaviour)
public:
  Color color = Color::White();
  /// Takes pointer raycasts (blocks what lies beneath). Transparent graphics still do.
  bool raycastTarget = true;
  FIELDS(color, raycastTarget)

  RectTransform* rectTransform();
  /// Multiplied with `color`: set by a Selectable's colour transition or a Toggle.
  void SetTint(const Color& c) { tint_ = c; }
  const Color& tint() const { return tint_; }

  /// Writes this frame's triangles.
  virtual void Populate(UIMeshWriter& out, const GraphicContext& ctx) = 0;

  void OnEnable() override;
  void OnDisable() override;

protected:
  Color tint_ = Color::White();
  Ref<RectTransform> rect_;
};

}  // namespace engine
