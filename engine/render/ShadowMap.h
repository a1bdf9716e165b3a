#pragma once
/// The sun's depth map: a square depth texture seen from the light through an orthographic box
/// that holds the main camera's view out to the shadow distance. The box is snapped to whole
/// texels so shadow edges stay still while the camera moves.
///
/// Only the part of the map under the frame's casters is cleared, drawn and sampled: a software
/// rasteriser pays for every texel of a pass, and surfaces outside that part are lit anyway.
#include <cstdint>

#include <cstddef>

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
  /// Limits this frame's map to the texels under these world boxes (the casters), plus the
  /// filter's reach; false when none of them is in the box.
  bool SetCasters(const struct Bounds* boxes, size_t count);
  /// Binds the map as the render target (depth only) and clears the casters' part of it.
  void Begin();
  /// Back to the default framebuffer, scissor off.
  void End();
  /// The casters' part of the map in texture coordinates: min x, min y, max x, max y.
  const Vector4& casterRect() const { return casterRect_; }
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
  Vector4 casterRect_{0, 0, 1, 1};
  int scissor_[4] = {0, 0, 0, 0};
  float depthBias_ = 0, normalOffset_ = 0;
};

}  // namespace engine
