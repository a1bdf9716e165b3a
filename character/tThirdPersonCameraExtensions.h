#pragma once
/// Helpers of the third-person camera: blending and copying presets, the corners of the near
/// clip plane at a lens position, and the four rays towards them that find what blocks the lens.
#include "character/tThirdPersonCameraState.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Camera;
}

namespace Tarnell::tCamera {

/// The four corners of a near clip plane, world space.
struct ClipPlanePoints {
  engine::Vector3 UpperLeft{0.0f}, UpperRight{0.0f}, LowerLeft{0.0f}, LowerRight{0.0f};
};

class tThirdPersonCameraExtensions {
public:
  /// Moves every number of `to` towards `from` by t (0..1); flags and the mode are taken from
  /// `from` (they cannot blend). Names and look points are left alone (no copy per step).
  static void Slerp(tThirdPersonCameraState& to, const tThirdPersonCameraState& from, float t);
  /// `to` becomes a copy of `from`.
  static void CopyState(tThirdPersonCameraState& to, const tThirdPersonCameraState& from);
  /// The near clip plane's corners of `camera` as if its lens stood at `position` (its own
  /// rotation, field of view, aspect and near distance), widened by `margin` (0.1: 10 %).
  static ClipPlanePoints NearClipPlanePoints(const engine::Camera& camera, const engine::Vector3& position,
                                             float margin);
  /// One ray from `from` towards each corner (lower left, lower right, upper left, upper right)
  /// for `reach` on `layerMask`. True when any ray hit; then `nearest` holds the smallest hit
  /// distance of the four (untouched otherwise) and `hit` the result of the last ray.
  static bool CullingRayCast(const engine::Vector3& from, const ClipPlanePoints& to, engine::RaycastHit& hit,
                             float reach, int layerMask, float& nearest);
};

}  // namespace Tarnell::tCamera
