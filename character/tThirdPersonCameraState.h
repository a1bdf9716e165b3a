#pragma once
/// A framing preset of the third-person camera: where the lens sits against the pivot, how far,
/// how high, how fast it follows, the orbit limits and the field of view. Presets are blended
/// one into another when the camera changes state.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace Tarnell::tCamera {

/// How a preset places the camera: orbiting under player input, held at fixed angles, or at
/// authored points of the level.
enum class TPCameraMode { FreeDirectional = 0, FixedAngle = 1, FixedPoint = 2 };
ENUM_NAMES(TPCameraMode, FreeDirectional, FixedAngle, FixedPoint)

/// A named fixed camera point of a FixedPoint preset.
struct tLookPoint {
  std::string pointName;
  engine::Vector3 positionPoint{0.0f};  ///< world position, m
  engine::Vector3 eulerAngle{0.0f};     ///< degrees
  bool freeRotation = false;            ///< turn to look at the target instead of eulerAngle
  RECORD_FIELDS(pointName, positionPoint, eulerAngle, freeRotation)
};

struct tThirdPersonCameraState {
  std::string Name;
  float forward = 60;           ///< weight of the pivot's forward axis in the lens direction (< 0: behind)
  float right = 0;              ///< weight of its right axis (times the shoulder side)
  float defaultDistance = 1.5f; ///< m from the pivot
  float maxDistance = 3;        ///< m, zoom limit
  float minDistance = 0.5f;     ///< m, zoom limit
  float height = 0;             ///< m, pivot above the target
  float smooth = 10;            ///< 1/s, distance and height follow rate
  float smoothDamp = 0;         ///< s, damping time of the pivot follow
  float xMouseSensitivity = 3;  ///< degrees of yaw per unit of input
  float yMouseSensitivity = 3;  ///< degrees of pitch per unit of input
  float yMinLimit = -40;        ///< degrees, pitch
  float yMaxLimit = 80;         ///< degrees, pitch
  float xMinLimit = -360;       ///< degrees, yaw
  float xMaxLimit = 360;        ///< degrees, yaw
  engine::Vector3 rotationOffSet{0.0f};  ///< degrees added to the look rotation
  float cullingHeight = 0.2f;   ///< m, the pivot's height when the lens is pulled right in (a ceiling caps it)
  float cullingMinDist = 0.1f;  ///< m, closest lens distance when obstructed
  float fov = 60;               ///< degrees, vertical field of view
  bool useZoom = false;         ///< the player's zoom input changes the distance
  engine::Vector2 fixedAngle{0.0f};  ///< degrees (yaw, pitch) of a FixedAngle preset
  std::vector<tLookPoint> lookPoints;
  TPCameraMode cameraMode = TPCameraMode::FreeDirectional;
  RECORD_FIELDS(Name, forward, right, defaultDistance, maxDistance, minDistance, height, smooth, smoothDamp,
                xMouseSensitivity, yMouseSensitivity, yMinLimit, yMaxLimit, xMinLimit, xMaxLimit, rotationOffSet,
                cullingHeight, cullingMinDist, fov, useZoom, fixedAngle, lookPoints, cameraMode)

  tThirdPersonCameraState() = default;
  explicit tThirdPersonCameraState(std::string name) : Name(std::move(name)) {}
};

}  // namespace Tarnell::tCamera
