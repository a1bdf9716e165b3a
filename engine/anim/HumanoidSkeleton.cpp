/*
 * Holds the mannequin as two constant tables, bone names and parent offsets, and turns them into a
 * tree of scene objects. Build makes a new root and hands it to BuildUnder, which walks the offset
 * table once, naming each object from the name table. That single pass relies on parents being
 * listed before their children.
 */
#include "engine/anim/HumanoidSkeleton.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

using B = HumanBodyBones;

// Indexed by the enum value, so the order must follow HumanBodyBones. The assertion below checks
// only the number of names; two swapped entries would still compile.
const char* const kNames[] = {
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",     "RightFoot",
    "Spine",        "Chest",         "Neck",          "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm",
    "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",     "RightHand",     "LeftToes",     "RightToes",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == size_t(B::LastBone));

// Proportions of a 1.8 m adult: hips at 1.0 m, shoulders at 1.48 m, head top at ~1.8 m.
// The character faces +Z; its left is -X.
const SkeletonBone kBones[] = {
    {B::Hips, B::LastBone, {0, 1.0f, 0}},
    {B::Spine, B::Hips, {0, 0.10f, 0}},
    {B::Chest, B::Spine, {0, 0.18f, 0}},
    {B::Neck, B::Chest, {0, 0.24f, 0}},
    {B::Head, B::Neck, {0, 0.10f, 0}},
    {B::LeftShoulder, B::Chest, {-0.04f, 0.20f, 0}},
    {B::LeftUpperArm, B::LeftShoulder, {-0.14f, 0, 0}},
    {B::LeftLowerArm, B::LeftUpperArm, {0, -0.28f, 0}},
    {B::LeftHand, B::LeftLowerArm, {0, -0.26f, 0}},
    {B::RightShoulder, B::Chest, {0.04f, 0.20f, 0}},
    {B::RightUpperArm, B::RightShoulder, {0.14f, 0, 0}},
    {B::RightLowerArm, B::RightUpperArm, {0, -0.28f, 0}},
    {B::RightHand, B::RightLowerArm, {0, -0.26f, 0}},
    {B::LeftUpperLeg, B::Hips, {-0.10f, -0.05f, 0}},
    {B::LeftLowerLeg, B::LeftUpperLeg, {0, -0.45f, 0}},
    {B::LeftFoot, B::LeftLowerLeg, {0, -0.43f, 0}},
    {B::LeftToes, B::LeftFoot, {0, -0.05f, 0.14f}},
    {B::RightUpperLeg, B::Hips, {0.10f, -0.05f, 0}},
    {B::RightLowerLeg, B::RightUpperLeg, {0, -0.45f, 0}},
    {B::RightFoot, B::RightLowerLeg, {0, -0.43f, 0}},
    {B::RightToes, B::RightFoot, {0, -0.05f, 0.14f}},
};

}  // namespace

const char* HumanoidSkeleton::BoneName(HumanBodyBones bone) {
  return bone >= B::Hips && bone < B::LastBone ? kNames[int(bone)] : "";
}

// The match is exact, including case, and LastBone stands for no match.
HumanBodyBones HumanoidSkeleton::BoneFromName(std::string_view name) {
  for (int i = 0; i < int(B::LastBone); ++i)
    if (name == kNames[i]) return B(i);
  return B::LastBone;
}

const SkeletonBone* HumanoidSkeleton::Bones(int& count) {
  count = int(sizeof(kBones) / sizeof(kBones[0]));
  return kBones;
}

GameObject* HumanoidSkeleton::Build(const std::string& rootName) {
  GameObject* root = GameObject::Create(rootName);
  BuildUnder(root->transform());
  return root;
}

void HumanoidSkeleton::BuildUnder(Transform* root) {
  // Remembers each bone's transform by enum value so later rows can find their parent. A child
  // listed before its parent would read a null entry here.
  Transform* made[int(B::LastBone)] = {};
  for (const SkeletonBone& b : kBones) {
    GameObject* go = GameObject::Create(kNames[int(b.bone)], root->gameObject()->scene());
    Transform* parent = b.parent == B::LastBone ? root : made[int(b.parent)];
    go->transform()->SetParent(parent, false);
    // Offsets are relative to the parent and add up, as no bone is rotated. The left foot ends at
    // 1.0 - 0.05 - 0.45 - 0.43 = 0.07 m above the root.
    go->transform()->SetLocalPositionAndRotation(b.localPosition, Quat::identity());
    made[int(b.bone)] = go->transform();
  }
}

}  // namespace engine
