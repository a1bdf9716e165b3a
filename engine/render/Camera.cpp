/*
 * Converts points between world, viewport (0 to 1) and screen (pixel) space, and keeps enabled
 * cameras listed in RenderRegistry. World points pass through the view matrix, then the
 * projection, then a divide by w; the way back uses the inverse matrices. Both projections are
 * left-handed with clip depth from -1 to 1, so depth grows ahead of the camera. The z of a
 * viewport or screen point is distance along the view axis, not a depth-buffer value.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

REGISTER_COMPONENT(Camera)

Camera* Camera::main() {
  // Searched afresh on each call; with several tagged cameras, the first in the registry's order
  // wins.
  for (auto& r : RenderRegistry::cameras().Live()) {
    Camera* c = r.get();
    if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

int Camera::allCamerasCount() {
  int n = 0;
  for (auto& r : RenderRegistry::cameras().Live()) n += r->isActiveAndEnabled() ? 1 : 0;
  return n;
}

void Camera::OnEnable() { RenderRegistry::cameras().Add(this); }
void Camera::OnDisable() { RenderRegistry::cameras().Remove(this); }

int Camera::pixelWidth() const { return Screen::width; }
int Camera::pixelHeight() const { return Screen::height; }
float Camera::aspect() const { return float(pixelWidth()) / float(std::max(1, pixelHeight())); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The inverse of the camera's pose without its scale.
  const Transform* t = transform();
  Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // The pose maps camera to world, hence the inverse. An unrotated camera at z -10 sees the world
  // origin at z 10.
  return glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
  // Keeps the planes positive and apart: near 0 and far 0 become 0.0001 and 0.0011.
  float n = std::max(1e-4f, nearClipPlane);
  float f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    // orthographicSize is half the view height: 5 at aspect 2 shows an area 10 high and 20 wide.
    float h = orthographicSize, w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  float fov = Mathf::Clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad;
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = projectionMatrix() * view;
  // In perspective w equals the view depth, so a point level with the camera would divide by zero.
  // Points behind keep their negative w and come out mirrored; callers tell them by a negative z.
  float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  return {s.x / float(std::max(1, pixelWidth())), s.y / float(std::max(1, pixelHeight())), s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  // The camera-space points on the near and far planes under the viewport point, then the one
  // between them at depth z.
  Matrix4x4 invProj = glm::inverse(projectionMatrix());
  Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
  Vector4 a = invProj * Vector4(ndc, -1.0f, 1.0f);
  Vector4 b = invProj * Vector4(ndc, 1.0f, 1.0f);
  Vector3 pn = Vector3(a) / a.w, pf = Vector3(b) / b.w;
  // With near 1 and far 101, a depth of 11 gives t = 0.1. t is not clamped, so depths outside the
  // planes extrapolate along the same line.
  float t = std::fabs(pf.z - pn.z) > 1e-12f ? (v.z - pn.z) / (pf.z - pn.z) : 0.0f;
  Vector3 cam = pn + (pf - pn) * t;
  return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(cam, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
  Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
  Vector4 a = inv * Vector4(ndc, -1.0f, 1.0f);
  Vector4 b = inv * Vector4(ndc, 1.0f, 1.0f);
  Vector3 pn = Vector3(a) / a.w, pf = Vector3(b) / b.w;
  // The ray starts on the near plane, not at the camera position, and v.z plays no part.
  return Ray(pn, pf - pn);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
