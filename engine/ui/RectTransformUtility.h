#pragma once
/// Screen points against user-interface rectangles. Screen points are pixels with the origin at
/// the bottom left; the rectangles are those of screen-space canvases (world = screen pixels).
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class RectTransformUtility {
public:
  /// True when the screen point lies inside the rectangle (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
  /// The point of the rectangle's plane under the screen point, in the rectangle's local units
  /// (origin at its pivot). False when the plane is seen edge-on.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint);
  /// The same point in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector3& worldPoint);
  /// Screen point of a world point of a screen-space canvas (its x and y).
  static Vector2 WorldToScreenPoint(const Vector3& worldPoint) { return {worldPoint.x, worldPoint.y}; }
};

}  // namespace engine
