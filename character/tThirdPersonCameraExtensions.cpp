/*
 * Blends camera presets and finds what stands between a point and the lens. NearClipPlanePoints
 * gives the four corners that CullingRayCast aims at, so an obstacle is found when it cuts into
 * the edge of the view and not just its centre. The class keeps no state: results go into the
 * caller's references or the return value.
 */
#include "character/tThirdPersonCameraExtensions.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Tarnell::tCamera {

using namespace engine;

// Repeated calls close a share of the remaining gap: with t 0.1, a minDistance of 0.5 heading for
// 1.5 goes to 0.6, then 0.69.
void tThirdPersonCameraExtensions::Slerp(tThirdPersonCameraState& to, const tThirdPersonCameraState& from, float t) {
  auto f = [t](float& a, float b) { a = Mathf::Lerp(a, b, t); };
  f(to.forward, from.forward);
  f(to.right, from.right);
  f(to.defaultDistance, from.defaultDistance);
  f(to.maxDistance, from.maxDistance);
  f(to.minDistance, from.minDistance);
  f(to.height, from.height);
  f(to.smooth, from.smooth);
  f(to.smoothDamp, from.smoothDamp);
  f(to.xMouseSensitivity, from.xMouseSensitivity);
  f(to.yMouseSensitivity, from.yMouseSensitivity);
  f(to.yMinLimit, from.yMinLimit);
  f(to.yMaxLimit, from.yMaxLimit);
  f(to.xMinLimit, from.xMinLimit);
  f(to.xMaxLimit, from.xMaxLimit);
  to.rotationOffSet = Vec3::Lerp(to.rotationOffSet, from.rotationOffSet, t);
  f(to.cullingHeight, from.cullingHeight);
  f(to.cullingMinDist, from.cullingMinDist);
  f(to.fov, from.fov);
  // glm::mix extrapolates beyond 0..1, so an unclamped t of 1.5 would carry an angle from 10 past
  // 20 to 25.
  to.fixedAngle = glm::mix(to.fixedAngle, from.fixedAngle, Mathf::Clamp01(t));
  to.useZoom = from.useZoom;
  to.cameraMode = from.cameraMode;
}

void tThirdPersonCameraExtensions::CopyState(tThirdPersonCameraState& to, const tThirdPersonCameraState& from) {
  if (&to != &from) to = from;
}

ClipPlanePoints tThirdPersonCameraExtensions::NearClipPlanePoints(const Camera& camera, const Vector3& position,
                                                                  float margin) {
  const Transform* t = camera.transform();
  float near = camera.nearClipPlane;
  float halfFov = 0.5f * camera.fieldOfView * Mathf::Deg2Rad;
  // At 60 degrees, near 0.3 and margin 0 this gives 0.173, and at a 16:9 aspect a half width of
  // 0.308. The margin scales both but leaves the plane's distance alone.
  float halfHeight = std::tan(halfFov) * near * (1.0f + margin);
  float halfWidth = halfHeight * camera.aspect();
  Vector3 centre = position + t->forward() * near;
  Vector3 r = t->right() * halfWidth, u = t->up() * halfHeight;
  ClipPlanePoints p;
  p.UpperLeft = centre - r + u;
  p.UpperRight = centre + r + u;
  p.LowerLeft = centre - r - u;
  p.LowerRight = centre + r - u;
  return p;
}

bool tThirdPersonCameraExtensions::CullingRayCast(const Vector3& from, const ClipPlanePoints& to, RaycastHit& hit,
                                                  float reach, int layerMask, float& nearest) {
  const Vector3* corners[] = {&to.LowerLeft, &to.LowerRight, &to.UpperLeft, &to.UpperRight};
  bool any = false;
  float smallest = Mathf::Infinity;
  for (const Vector3* c : corners) {
    Vector3 dir = Vec3::Normalized(*c - from);
    hit = RaycastHit{};
    // A corner lying on the start point gives no direction to cast along, so it counts as a miss.
    if (dir == Vector3(0.0f) || !Physics::Raycast(from, dir, hit, reach, layerMask, QueryTriggerInteraction::Ignore))
      continue;
    any = true;
    smallest = std::min(smallest, hit.distance);
  }
  if (any) nearest = smallest;
  return any;
}

}  // namespace Tarnell::tCamera
