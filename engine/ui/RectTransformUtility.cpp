/*
 * Turns a screen pixel into a point on a rectangle's plane, then into the rectangle's local units,
 * and tests that against its edges. Each method builds on the one before, so a null rectangle or
 * an edge-on plane makes all three return false, with the output point left unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector3& worldPoint) {
  if (!rect) return false;
  // The screen looks along +z: intersect the line through the point with the rectangle's plane.
  const Transform* t = rect->transform();
  Vector3 origin = t->position();
  Vector3 normal = t->rotation() * Vector3(0.0f, 0.0f, 1.0f);
  if (std::fabs(normal.z) < 1e-6f) return false;
  // The plane equation, normal · (point - origin) = 0, solved for z. An unrotated rectangle has
  // normal (0, 0, 1), which leaves z = origin.z.
  float z = origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
  worldPoint = Vector3(screenPoint, z);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
  localPoint = Vector2(rect->transform()->InverseTransformPoint(world));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect->rect().Contains(local);
}

}  // namespace engine
