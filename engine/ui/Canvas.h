#pragma once
/// The root of a user-interface tree, drawn over the 3D scene in screen space. Its rectangle is
/// the screen in canvas units: with `ScaleWithScreenSize` the reference resolution (1920x1080)
/// is scaled to the window, matching width and height by `matchWidthOrHeight` (0 width, 1
/// height, 0.5 both, on a logarithmic scale). Canvases with a higher sortingOrder draw on top
/// and take pointers first; a canvas inside another one is part of its parent's tree.
#include "engine/core/Reflect.h"
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
ENUM_NAMES(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class Canvas : public Behaviour {
  COMPONENT(Canvas, Behaviour)
public:
  int sortingOrder = 0;
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1920.0f, 1080.0f};  ///< canvas units of the reference screen
  float matchWidthOrHeight = 0.5f;                ///< [Limit: 0..1]
  /// Pixels per canvas unit: authored for ConstantPixelSize, computed each frame otherwise.
  float scaleFactor = 1.0f;
  FIELDS(sortingOrder, uiScaleMode, referenceResolution, matchWidthOrHeight, scaleFactor)

  RectTransform* rectTransform();
  /// True when no enabled canvas sits above it.
  bool isRootCanvas() const;
  /// The scale for a screen of w x h pixels under the current settings.
  float ComputeScaleFactor(int w, int h) const;
  /// Fits a root canvas to a screen of w x h pixels: scale, size and position.
  void FitToScreen(int w, int h);

  /// Enabled root canvases in draw order (sortingOrder, then the order they were enabled).
  static void GetRootCanvases(std::vector<Canvas*>& out);

  void OnEnable() override;
  void OnDisable() override;

private:
  Ref<RectTransform> rect_;
};

}  // namespace engine
