/*
 * Moves the camera rig towards the average position of the cached player targets. Each update
 * eases from the current position, limits X to the level or wave bounds and then writes position
 * and rotation. The target list is filled at the start and changes here only through
 * UpdatePlayerTargets.
 */
#include "streetfight/CameraFollow.h"

#include "engine/core/Time.h"

using namespace engine;

REGISTER_COMPONENT(CameraFollow)

void CameraFollow::Start() {
  UpdatePlayerTargets();
  firstFrameActive = true;
}

void CameraFollow::UpdatePlayerTargets() {
  found_.clear();
  GameObject::FindGameObjectsWithTag("Player", found_);
  targets.clear();
  for (GameObject* go : found_) targets.push_back(go);
}

void CameraFollow::Update() {
  if (targets.empty()) return;

  MiddlePosition = Vec3::zero;
  if (targets.size() == 1) {
    if (targets[0]) MiddlePosition = targets[0]->transform()->position();
  } else {
    int count = 0;
    for (const Ref<GameObject>& t : targets) {
      // Empty references are left out of the count too, so the average covers only the targets
      // still there.
      if (!t) continue;
      MiddlePosition += t->transform()->position();
      ++count;
    }
    if (count == 0) return;  // nobody left to follow: keep the view where it is
    MiddlePosition /= float(count);
  }

  Vector3 c = transform()->position();
  float dt = Time::deltaTime;
  float x = Mathf::Lerp(c.x, MiddlePosition.x, DampX * dt);
  // The offset is subtracted: the default -2 puts the camera 2 m above the followed point.
  float y = Mathf::Lerp(c.y, MiddlePosition.y - heightOffset, DampY * dt);
  float z = FollowZAxis ? Mathf::Lerp(c.z, MiddlePosition.z + distanceToTarget, DampZ * dt) : distanceToTarget;

  if (firstFrameActive) {
    x = MiddlePosition.x;
    y = MiddlePosition.y - heightOffset;
    z = FollowZAxis ? MiddlePosition.z + distanceToTarget : distanceToTarget;
    firstFrameActive = false;
  }

  float rightBound = MaxRight;
  if (!CurrentAreaCollider)
    UseWaveAreaCollider = false;
  else if (UseWaveAreaCollider)
    rightBound = CurrentAreaCollider->transform()->position().x + AreaColliderViewOffset;

  // Screen right is smaller X, so the right bound is the minimum. It is tested first and wins if
  // the bounds cross.
  if (x < rightBound)
    x = rightBound;
  else if (x > MinLeft)
    x = MinLeft;

  transform()->SetPosition(Vector3(x, y, z) + AdditionalOffset);
  // These are raw quaternion components, not angles in degrees, hence the normalising.
  transform()->SetRotation(glm::normalize(Quaternion(0.0f, 0.0f, 180.0f, viewAngle)));
}
