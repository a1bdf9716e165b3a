#pragma once
/// The side camera rig: follows the players along the strip at a fixed depth and height and
/// never shows more to the right than the current wave's area box allows.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

class CameraFollow : public engine::Behaviour {
  COMPONENT(CameraFollow, engine::Behaviour)
public:
  engine::Vector3 MiddlePosition{0.0f};             ///< the point followed this frame
  std::vector<engine::Ref<engine::GameObject>> targets;  ///< collected at first frame
  float distanceToTarget = 10.0f;                   ///< m, camera Z (or Z offset when following Z)
  float heightOffset = -2.0f;                       ///< m, camera Y = followed Y - heightOffset
  float viewAngle = -6.0f;                          ///< third component of the rig rotation
  engine::Vector3 AdditionalOffset{0.0f};           ///< m, added to the final position
  bool FollowZAxis = false;
  float DampX = 3.0f;                               ///< 1/s
  float DampY = 2.0f;                               ///< 1/s
  float DampZ = 3.0f;                               ///< 1/s
  float MinLeft = 0.0f;                             ///< m, largest camera X
  float MaxRight = 0.0f;                            ///< m, smallest camera X without a wave box
  bool UseWaveAreaCollider = false;
  engine::Ref<engine::BoxCollider> CurrentAreaCollider;  ///< written by the wave system
  float AreaColliderViewOffset = 0.0f;              ///< m, added to the box X for the right bound
  bool firstFrameActive = false;                    ///< the next update snaps instead of easing
  FIELDS(MiddlePosition, targets, distanceToTarget, heightOffset, viewAngle, AdditionalOffset, FollowZAxis, DampX,
         DampY, DampZ, MinLeft, MaxRight, UseWaveAreaCollider, CurrentAreaCollider, AreaColliderViewOffset,
         firstFrameActive)

  void Start() override;
  void Update() override;
  /// Collects every active object tagged "Player".
  void UpdatePlayerTargets();
  OPERATIONS(UpdatePlayerTargets)

private:
  std::vector<engine::GameObject*> found_;
};
