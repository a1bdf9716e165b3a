/*
 * Casts a ray down from the followed bone each frame and places, scales and tilts the disc at the
 * hit, hiding it when no ground is in reach.
 */
#include "streetfight/SimpleBlobShadow.h"

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

REGISTER_COMPONENT(SimpleBlobShadow)

void SimpleBlobShadow::Start() { mesh_ = Ref<MeshRenderer>(GetComponentInChildren<MeshRenderer>(true)); }

void SimpleBlobShadow::Update() {
  Transform* bone = FollowBone.get();
  if (!bone) return;
  Vector3 from = bone->position();
  RaycastHit hit;
  if (Physics::Raycast(from, Vector3(0, -1, 0), hit, rayDist, GroundLayerMask.value)) {
    if (mesh_) mesh_->SetEnabled(true);
    transform()->SetPosition(hit.point + Vector3(0, Yoffset, 0));
    // A bone 1 m above the ground gives 1 + 1 / 2 = 1.5 with the default values.
    float size = BlobShadowSize + (from.y - hit.point.y) / DistanceScale;
    transform()->SetLocalScale(Vector3(size));
    if (followTerrainRotation) transform()->SetRotation(Quat::FromToRotation(Vector3(0, 1, 0), hit.normal));
  } else if (mesh_) {
    mesh_->SetEnabled(false);
  }
}
