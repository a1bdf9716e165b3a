#pragma once
/// The sun's depth map: a square depth texture seen from the light through an orthographic box
/// that holds the main camera's view out to the shadow distance. The box is snapped to whole
/// texels so shadow edges stay still while the camera moves.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Light;

class ShadowMap {
public:
  bool Create(int resolution);
  void Destroy();
  bool valid() const { return fbo_ != 0; }
  int resolution() const { return resolution_; }

  /// Places the light's box for this frame.
  void Fit(const Camera& camera, const Light& light);
  /// Binds the map as the render target (depth only) and clears it.
  void Begin();
  uint32_t texture() const { return texture_; }

  const Matrix4x4& viewProjection() const { return viewProjection_; }
  /// The light's shadow bias in 0..1 depth units of this box.
  float depthBias() const { return depthBias_; }
  /// The normal bias in metres (texels times the texel size).
  float normalOffset() const { return normalOffset_; }
  float texel() const { return 1.0f / float(resolution_); }

private:
  uint32_t fbo_ = 0, texture_ = 0;
  int resolution_ = 0;
  Matrix4x4 viewProjection_{1.0f};
  float depthBias_ = 0, normalOffset_ = 0;
};

}  // namespace engine
