#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace engine {
namespace {
constexpr float kCasterReach = 60.0f;  // m behind the box towards the light that may still cast into it
}

bool ShadowMap::Create(int resolution) {
  Destroy();
  resolution_ = std::clamp(resolution, 256, 4096);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits hold the light's box to a few millimetres, well inside the shadow bias, at half the memory.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution_, resolution_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) glClear(GL_DEPTH_BUFFER_BIT);  // far everywhere to begin with
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Destroy();
  return ok;
}

void ShadowMap::Destroy() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  fbo_ = texture_ = 0;
}

void ShadowMap::Fit(const Camera& camera, const Light& light) {
  // 1. The slice of the camera's view that gets shadows, as a sphere (its size does not change
  //    when the camera turns, so texels keep their size).
  Matrix4x4 camToWorld = glm::inverse(camera.worldToCameraMatrix());
  float n = camera.nearClipPlane, f = std::min(camera.farClipPlane, std::max(n + 0.1f, light.shadowDistance));
  float ty, tx;
  if (camera.orthographic) {
    ty = camera.orthographicSize;
    tx = ty * camera.aspect();
  } else {
    ty = std::tan(0.5f * camera.fieldOfView * Mathf::Deg2Rad);
    tx = ty * camera.aspect();
  }
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    float z = (i & 4) ? f : n;
    float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
    Vector3 c = camera.orthographic ? Vector3(sx * tx, sy * ty, z) : Vector3(sx * tx * z, sy * ty * z, z);
    corners[i] = Vector3(camToWorld * Vector4(c, 1.0f));
  }
  Vector3 centre(0.0f);
  for (auto& c : corners) centre += c * 0.125f;
  float radius = 0;
  for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius * 4.0f) / 4.0f;

  // 2. The light's view, with the centre snapped to whole texels of the map.
  Matrix4x4 lightRot = glm::mat4_cast(light.transform()->rotation());
  Matrix4x4 toLight = glm::transpose(lightRot);
  Vector3 lc(toLight * Vector4(centre, 1.0f));
  float texelSize = 2.0f * radius / float(resolution_);
  lc.x = std::floor(lc.x / texelSize) * texelSize;
  lc.y = std::floor(lc.y / texelSize) * texelSize;
  Matrix4x4 view = glm::translate(Matrix4x4(1.0f), -lc) * toLight;
  float nearZ = -radius - kCasterReach, farZ = radius;
  Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, nearZ, farZ);
  viewProjection_ = proj * view;

  // 3. Biases in this box's units.
  depthBias_ = std::max(0.0f, light.shadowBias) / (farZ - nearZ);
  normalOffset_ = std::max(0.0f, light.shadowNormalBias) * texelSize;
}

bool ShadowMap::SetCasters(const Bounds* boxes, size_t count) {
  Vector2 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < count; ++i) {
    const Bounds& b = boxes[i];
    for (int k = 0; k < 8; ++k) {
      Vector3 corner = b.center + b.extents * Vector3((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f,
                                                      (k & 4) ? 1.0f : -1.0f);
      Vector4 clip = viewProjection_ * Vector4(corner, 1.0f);  // orthographic: w is 1
      Vector2 uv = Vector2(clip) * 0.5f + 0.5f;
      lo = glm::min(lo, uv);
      hi = glm::max(hi, uv);
    }
  }
  // Whole texels, widened by the filter's reach, inside the map.
  const float n = float(resolution_), reach = 4.0f;
  int x0 = std::max(0, int(std::floor(lo.x * n - reach))), y0 = std::max(0, int(std::floor(lo.y * n - reach)));
  int x1 = std::min(resolution_, int(std::ceil(hi.x * n + reach))),
      y1 = std::min(resolution_, int(std::ceil(hi.y * n + reach)));
  if (x1 <= x0 || y1 <= y0) return false;
  scissor_[0] = x0, scissor_[1] = y0, scissor_[2] = x1 - x0, scissor_[3] = y1 - y0;
  // Sampling stays two texels inside the cleared part: the filtered tap (a 2x2 footprint) never
  // reaches texels left from other frames.
  casterRect_ = Vector4(float(x0) + 2.0f, float(y0) + 2.0f, float(x1) - 2.0f, float(y1) - 2.0f) / n;
  return true;
}

void ShadowMap::Begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, resolution_, resolution_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::End() {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
