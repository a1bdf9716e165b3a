#pragma once
/// A view into the scene. The renderer draws every enabled camera in order of `depth`; game code
/// finds "the" camera with `Camera::main()`.
///
/// Screen points are pixels with the origin at the bottom left; viewport points are 0..1 over the
/// screen. In both, z is the distance in metres in front of the camera (along its forward axis).
#include "engine/core/Reflect.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Ray.h"

namespace engine {

/// What the camera draws behind the scene. Values as stored in content.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
ENUM_NAMES(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Behaviour {
  COMPONENT(Camera, Behaviour)
public:
  float fieldOfView = 60.0f;     ///< vertical, degrees [Limit: 1..179]
  float nearClipPlane = 0.3f;    ///< m [Limit: > 0]
  float farClipPlane = 1000.0f;  ///< m [Limit: > nearClipPlane]
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0.0f;            ///< drawing order; higher draws later, on top
  bool orthographic = false;
  float orthographicSize = 5.0f; ///< half the view height, m (orthographic)
  int cullingMask = -1;          ///< layers drawn (bit per layer)
  FIELDS(fieldOfView, nearClipPlane, farClipPlane, clearFlags, backgroundColor, depth, orthographic,
         orthographicSize, cullingMask)

  /// The first enabled camera on an active object tagged "MainCamera"; nullptr when none.
  static Camera* main();
  /// Enabled cameras on active objects.
  static int allCamerasCount();

  /// The size of the surface it draws to (the whole screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  /// World to camera space: the camera at the origin looking along +Z, +Y up.
  Matrix4x4 worldToCameraMatrix() const;
  /// Camera space to clip space (OpenGL depth range -1..1).
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  /// The world point at the screen / viewport position, `z` metres in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  /// The ray from the near plane through a screen / viewport point (z ignored).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
