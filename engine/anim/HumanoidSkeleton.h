#pragma once
/// The humanoid bones every fighter has, by name, and the builder of the mannequin skeleton:
/// a tree of scene objects named after the bones, 1.8 m tall, standing on its root's origin,
/// facing +Z, arms hanging, every bone at identity local rotation (the bind pose clips key from).
///
///   Mannequin (root, feet level)
///     Hips (1.0 m)
///       Spine / Chest / Neck / Head
///                 Chest / LeftShoulder / LeftUpperArm / LeftLowerArm / LeftHand  (and Right...)
///       LeftUpperLeg / LeftLowerLeg / LeftFoot / LeftToes                      (and Right...)
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

/// Humanoid bones, in the order game code indexes them.
enum class HumanBodyBones {
  Hips,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftToes,
  RightToes,
  LastBone
};

/// One bone of the mannequin: its parent and its offset from it.
struct SkeletonBone {
  HumanBodyBones bone;
  HumanBodyBones parent;  ///< LastBone: the skeleton's root object
  Vector3 localPosition;  ///< m
};

class HumanoidSkeleton {
public:
  /// The scene-object name of a bone ("LeftUpperArm"); "" for LastBone.
  static const char* BoneName(HumanBodyBones bone);
  /// The bone with that name, or LastBone.
  static HumanBodyBones BoneFromName(std::string_view name);
  /// The mannequin's bones, parents before children.
  static const SkeletonBone* Bones(int& count);
  /// Builds the mannequin bones as scene objects under a new root object of that name.
  static GameObject* Build(const std::string& rootName = "Mannequin");
  /// Builds the bones under an existing object.
  static void BuildUnder(Transform* root);
};

}  // namespace engine
