/*
 * Builds three humanoid clips by looping over parallel tables of key times and bone angles, and
 * wires clips into a controller. Each clip function creates its clip through Named and calls
 * Prepare last, once all keys, root keys and events are in. Root motion, blend threshold and hit
 * event use the header's constants, so they stay in step.
 */
#include "engine/anim/MannequinClips.h"

namespace engine {

// Angles are Euler degrees of the bone in its parent's space; the bind pose (all zero) stands
// with arms hanging. For a bone hanging down, -X swings it forward, +X back; on the chest -Y
// turns the right shoulder forward.

namespace {

// Arms shared by Idle and Punch, so the punch starts and ends on the pose Idle holds between
// breaths. Left and right differ only in the sign of Z.
struct Guard {
  Vector3 leftUpper{-35, 0, 10}, leftLower{-115, 0, 0};
  Vector3 rightUpper{-35, 0, -10}, rightLower{-115, 0, 0};
};

std::shared_ptr<AnimationClip> Named(const char* name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

}  // namespace

std::shared_ptr<AnimationClip> MannequinClips::Idle() {
  auto c = Named("MannequinIdle", 2.0f, true);
  Guard g;
  const float t[] = {0, 1, 2};
  // The last key repeats the first, so the loop closes without a jump.
  for (int i = 0; i < 3; ++i) {
    float breath = i == 1 ? 1.0f : 0.0f;  // in at 1 s, out at 0 and 2 s
    c->Key("Hips", t[i], {0, 0, 0}, {0, 1.0f - 0.01f * breath, 0});
    c->Key("Spine", t[i], {-1.5f * breath, 0, 0});
    c->Key("Chest", t[i], {-3.0f * breath, 0, 0});
    c->Key("Neck", t[i], {2.0f * breath, 0, 0});
    c->Key("Head", t[i], {2.0f - 1.0f * breath, 0, 0});
    c->Key("LeftUpperArm", t[i], g.leftUpper + Vector3(-3.0f * breath, 0, 0));
    c->Key("LeftLowerArm", t[i], g.leftLower);
    c->Key("RightUpperArm", t[i], g.rightUpper + Vector3(-3.0f * breath, 0, 0));
    c->Key("RightLowerArm", t[i], g.rightLower);
    c->Key("LeftUpperLeg", t[i], {-8, 0, -4});
    c->Key("LeftLowerLeg", t[i], {8 + 2.0f * breath, 0, 0});
    c->Key("RightUpperLeg", t[i], {6, 0, 4});
    c->Key("RightLowerLeg", t[i], {8 + 2.0f * breath, 0, 0});
  }
  c->Prepare();
  return c;
}

std::shared_ptr<AnimationClip> MannequinClips::Walk() {
  auto c = Named("MannequinWalk", 1.0f, true);
  // Left heel strikes at 0, right at 0.5; the body is highest while a leg passes under it.
  const float t[] = {0, 0.25f, 0.5f, 0.75f, 1.0f};
  // The right leg's tables are the left's moved by two entries, half a cycle: -25 in leftThigh at
  // 0 s returns in rightThigh at 0.5 s. A change to one leg belongs in the other too.
  const float leftThigh[] = {-25, -5, 20, -10, -25}, leftKnee[] = {5, 10, 15, 45, 5};
  const float rightThigh[] = {20, -10, -25, -5, 20}, rightKnee[] = {15, 45, 5, 10, 15};
  const float leftArm[] = {15, 0, -15, 0, 15};
  const float hipsTurn[] = {5, 0, -5, 0, 5}, hipsHeight[] = {1.0f, 1.025f, 1.0f, 1.025f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    c->Key("Hips", t[i], {0, hipsTurn[i], 0}, {0, hipsHeight[i], 0});
    // With the hips at 5, the chest's -8 and the head's 3 bring the sum to 0, so the face keeps
    // pointing forward.
    c->Key("Chest", t[i], {0, -1.6f * hipsTurn[i], 0});
    c->Key("Head", t[i], {0, 0.6f * hipsTurn[i], 0});
    c->Key("LeftUpperLeg", t[i], {leftThigh[i], 0, 0});
    c->Key("LeftLowerLeg", t[i], {leftKnee[i], 0, 0});
    // The foot takes back half the pitch of thigh and knee: at 0 s, -25 + 5 = -20 gives 10.
    c->Key("LeftFoot", t[i], {-0.5f * (leftThigh[i] + leftKnee[i]), 0, 0});
    c->Key("RightUpperLeg", t[i], {rightThigh[i], 0, 0});
    c->Key("RightLowerLeg", t[i], {rightKnee[i], 0, 0});
    c->Key("RightFoot", t[i], {-0.5f * (rightThigh[i] + rightKnee[i]), 0, 0});
    c->Key("LeftUpperArm", t[i], {leftArm[i], 0, -5});
    c->Key("LeftLowerArm", t[i], {-15, 0, 0});
    c->Key("RightUpperArm", t[i], {-leftArm[i], 0, 5});
    c->Key("RightLowerArm", t[i], {-15, 0, 0});
  }
  c->RootKey(0.0f, {0, 0, 0});
  // The factor is the clip length in seconds; if the length changes, this must follow or the speed
  // is no longer kWalkSpeed.
  c->RootKey(1.0f, {0, 0, kWalkSpeed * 1.0f});
  c->Prepare();
  return c;
}

std::shared_ptr<AnimationClip> MannequinClips::Punch() {
  auto c = Named("MannequinPunch", 0.6f, false);
  Guard g;
  // Guard, wind-up, impact, recoil, guard.
  const float t[] = {0, 0.12f, kPunchImpact, 0.4f, 0.6f};
  // Entry 2 is the impact, with the elbow almost straight at -5. Its time, kPunchImpact, must stay
  // between 0.12 and 0.4 to keep the keys in order.
  const Vector3 rightUpper[] = {g.rightUpper, {-30, 0, -10}, {-88, 0, 0}, {-70, 0, -5}, g.rightUpper};
  const Vector3 rightLower[] = {g.rightLower, {-125, 0, 0}, {-5, 0, 0}, {-60, 0, 0}, g.rightLower};
  const float chestTurn[] = {0, 10, -25, -15, 0}, spineTurn[] = {0, 5, -10, -5, 0}, hipsTurn[] = {0, 3, -8, -4, 0};
  for (int i = 0; i < 5; ++i) {
    c->Key("Hips", t[i], {0, hipsTurn[i], 0});
    c->Key("Spine", t[i], {0, spineTurn[i], 0});
    c->Key("Chest", t[i], {0, chestTurn[i], 0});
    c->Key("Head", t[i], {0, -0.5f * chestTurn[i], 0});
    c->Key("RightUpperArm", t[i], rightUpper[i]);
    c->Key("RightLowerArm", t[i], rightLower[i]);
    c->Key("LeftUpperArm", t[i], g.leftUpper);
    c->Key("LeftLowerArm", t[i], g.leftLower);
    c->Key("LeftUpperLeg", t[i], {-12, 0, -4});
    c->Key("LeftLowerLeg", t[i], {10, 0, 0});
    c->Key("RightUpperLeg", t[i], {10, 0, 4});
    c->Key("RightLowerLeg", t[i], {10, 0, 0});
  }
  c->RootKey(0.0f, {0, 0, 0});
  // The step forward ends at impact and is held, so the recoil does not draw the body back.
  c->RootKey(kPunchImpact, {0, 0, 0.1f});
  c->RootKey(0.6f, {0, 0, 0.1f});
  c->AddEvent(kPunchImpact, "Check4Hit");
  c->Prepare();
  return c;
}

std::shared_ptr<AnimatorController> MannequinClips::Controller(std::shared_ptr<AnimationClip> idle,
                                                               std::shared_ptr<AnimationClip> walk,
                                                               std::shared_ptr<AnimationClip> punch) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "MannequinController";
  c->AddParameter("Speed", AnimatorControllerParameterType::Float);
  c->AddParameter("Punch", AnimatorControllerParameterType::Trigger);
  AnimatorControllerLayer& base = c->AddLayer("Base Layer");
  base.entryState = "Locomotion";
  base.AddBlendState("Locomotion", "Speed", {{std::move(idle), 0.0f}, {std::move(walk), kWalkSpeed}});
  base.AddState("Punch", std::move(punch)).tag = "Attack";
  // Both states must be added before this, as FindState's result is used directly.
  AnimatorStateTransition& in = base.FindState("Locomotion")->AddTransition("Punch");
  in.When("Punch", AnimatorConditionMode::If);
  in.duration = 0.05f;
  AnimatorStateTransition& out = base.FindState("Punch")->AddTransition("Locomotion");
  // With no condition set, the punch returns by time alone.
  out.hasExitTime = true;
  out.exitTime = 0.85f;
  out.duration = 0.15f;
  return c;
}

}  // namespace engine
