#pragma once
/// A shadow disc kept on the ground under a bone, growing as the bone rises.
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class MeshRenderer;
}

class SimpleBlobShadow : public engine::Behaviour {
  COMPONENT(SimpleBlobShadow, engine::Behaviour)
public:
  engine::Ref<engine::Transform> FollowBone;  ///< the bone the shadow stays under
  float BlobShadowSize = 1.0f;                ///< scale with the bone on the ground
  float DistanceScale = 2.0f;                 ///< m of height per unit of extra scale [Limit: > 0]
  float Yoffset = 0.0f;                       ///< m above the hit point
  engine::LayerMask GroundLayerMask;          ///< what counts as ground
  bool followTerrainRotation = true;          ///< tilt with the ground
  float rayDist = 10.0f;                      ///< m, how far down the ground is looked for
  FIELDS(FollowBone, BlobShadowSize, DistanceScale, Yoffset, GroundLayerMask, followTerrainRotation, rayDist)

  void Start() override;
  void Update() override;

private:
  engine::Ref<engine::MeshRenderer> mesh_;  // the disc, found at first frame
};
