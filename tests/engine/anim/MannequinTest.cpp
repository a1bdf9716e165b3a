// The mannequin skeleton and its proof clips, played by their controller.
#include "AnimTestKit.h"

#include "engine/anim/MannequinClips.h"

using namespace engine;
using namespace animtest;

namespace {

/// Receives the punch's hit test and notes where the punch was.
class PunchProbe : public Behaviour {
  COMPONENT(PunchProbe, Behaviour)
public:
  // Counted rather than flagged, so that a second hit from the same punch would show.
  int hits = 0;
  // Stays -1 until the first hit, a value that fails the test's lower bound.
  float punchTime = -1;  // normalized time of the punch at the hit
  Vector3 fist{0.0f};
  // Reached by name: the punch clip's event carries "Check4Hit" as its functionName, so the
  // method, the OPERATIONS entry and the clip have to be renamed together.
  void Check4Hit() {
    ++hits;
    auto* a = GetComponent<Animator>();
    // While the punch is blending in it is the next state and Locomotion is still the current one;
    // after the blend it is the current one. Taking the wrong one would store Locomotion's time.
    auto s = a->IsInTransition(0) ? a->GetNextAnimatorStateInfo(0) : a->GetCurrentAnimatorStateInfo(0);
    punchTime = s.normalizedTime;
    // Read during the event, because by the time the test looks the arm has moved on.
    fist = a->GetBoneTransform(HumanBodyBones::RightHand)->position();
  }
  OPERATIONS(Check4Hit)
};

}  // namespace

// The unnamed namespace is closed for this line and opened again after it, so the macro expands at
// global scope; PunchProbe can still be named since it is the same translation unit.
REGISTER_COMPONENT(PunchProbe)

namespace {

class AnimatedMannequin : public ::testing::Test {
protected:
  void SetUp() override { Engine::Reset(); }
  // Puts the probe and the Animator on the same object, which the probe's GetComponent needs. A
  // second call builds another mannequin and points the three members at it.
  Animator* MakeMannequin() {
    root = HumanoidSkeleton::Build("Mannequin");
    probe = root->AddComponent<PunchProbe>();
    anim = root->AddComponent<Animator>();
    anim->runtimeAnimatorController = MannequinClips::Controller();
    // The walking and punching tests measure how far the root travels, which needs the motion
    // applied to it.
    anim->applyRootMotion = true;
    return anim;
  }
  void Run(float seconds) {
    // Rounds to whole frames: a product such as 0.1 x 60 may land just under 6 in floating point,
    // and cutting it off would lose a frame.
    int frames = int(std::lround(seconds * 60.0f));
    // Advances this animator directly, without running an engine frame.
    for (int i = 0; i < frames; ++i) anim->Advance(1.0f / 60.0f);
  }
  Vector3 At(HumanBodyBones b) const { return anim->GetBoneTransform(b)->position(); }
  GameObject* root = nullptr;
  PunchProbe* probe = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatedMannequin, TheSkeletonStandsOneEightyTallWithEveryHumanBone) {
  MakeMannequin();
  int count = 0;
  HumanoidSkeleton::Bones(count);
  // LastBone comes after the real bones in the enum, so its value doubles as their number; the
  // loop below and the null check after it use it in the same way.
  EXPECT_EQ(count, int(HumanBodyBones::LastBone));
  for (int b = 0; b < int(HumanBodyBones::LastBone); ++b) {
    auto bone = HumanBodyBones(b);
    Transform* t = anim->GetBoneTransform(bone);
    ASSERT_TRUE(t) << HumanoidSkeleton::BoneName(bone);
    EXPECT_EQ(t->gameObject()->name, HumanoidSkeleton::BoneName(bone));
    EXPECT_EQ(HumanoidSkeleton::BoneFromName(HumanoidSkeleton::BoneName(bone)), bone);
  }
  EXPECT_EQ(anim->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
  struct Height {
    HumanBodyBones bone;
    float y;
  } heights[] = {{HumanBodyBones::Hips, 1.0f},       {HumanBodyBones::Chest, 1.28f},
                 {HumanBodyBones::Head, 1.62f},      {HumanBodyBones::LeftUpperArm, 1.48f},
                 {HumanBodyBones::RightHand, 0.94f}, {HumanBodyBones::LeftFoot, 0.07f}};
  // No update has run yet, so these are the heights of the skeleton as built and not of a clip's
  // pose.
  for (const Height& h : heights) EXPECT_NEAR(At(h.bone).y, h.y, 1e-4f) << HumanoidSkeleton::BoneName(h.bone);
  EXPECT_LT(At(HumanBodyBones::LeftHand).x, 0) << "the left side is -X for a body facing +Z";
  EXPECT_GT(At(HumanBodyBones::RightHand).x, 0);
  EXPECT_GT(At(HumanBodyBones::LeftToes).z, At(HumanBodyBones::LeftFoot).z);
}

TEST_F(AnimatedMannequin, WalksByRootMotionAtTheBlendedSpeed) {
  // Idle (2 s) and walk (1 s) stay in step, so halfway the blend's cycle lasts 1.5 s and half of
  // the walk's 1.4 m per cycle covers 2 s x 0.7 / 1.5.
  struct Case {
    float speed;
    float metres;  // after 2 s
  } cases[] = {{0, 0}, {0.7f, 0.9333f}, {MannequinClips::kWalkSpeed, 2.8f}};
  for (const Case& c : cases) {
    // A new mannequin for each speed, so the distance is counted from the origin again.
    MakeMannequin();
    anim->SetFloat("Speed", c.speed);
    // 120 frames. At full walking speed that is two cycles of 1.4 m, the 2.8 of the last row.
    Run(2.0f);
    EXPECT_NEAR(root->transform()->position().z, c.metres, 0.01f) << c.speed;
    EXPECT_NEAR(root->transform()->position().x, 0, 1e-4f);
  }
}

TEST_F(AnimatedMannequin, APunchHitsOnceAtItsImpactFrameAndReturnsToLocomotion) {
  MakeMannequin();
  Run(0.5f);
  // The hand's place in the idle pose, kept as the mark from which the reach of the punch is
  // measured.
  Vector3 guard = At(HumanBodyBones::RightHand);
  anim->SetTrigger("Punch");
  // Six frames: enough for the blend into the punch to finish, since it is already the current
  // state, but too early for the impact.
  Run(0.1f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
  EXPECT_EQ(probe->hits, 0);
  Run(0.2f);
  EXPECT_EQ(probe->hits, 1);
  // The impact is given in seconds and the clip lasts 0.6 s, so the division turns it into
  // normalized time. One frame is 1/60 s, or 1/36 of the clip, which is the width of the window
  // checked below.
  const float impact = MannequinClips::kPunchImpact / 0.6f;
  EXPECT_GE(probe->punchTime, impact);
  EXPECT_LT(probe->punchTime, impact + 1.0f / 36.0f) << "in the frame that crossed the impact";
  EXPECT_GT(probe->fist.z, guard.z + 0.2f) << "the fist is out in front at the impact";
  EXPECT_NEAR(probe->fist.y, 1.45f, 0.1f) << "at shoulder height";
  // Brings the time since the trigger to 0.9 s, past the clip's end and the blend back, neither of
  // which may fire the event again.
  Run(0.6f);
  EXPECT_EQ(probe->hits, 1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
  EXPECT_NEAR(root->transform()->position().z, 0.1f, 0.015f) << "the punch's small step forward (less its blend-in)";
}

TEST_F(AnimatedMannequin, ProofClipsAreSoundAndCoverTheLimbsTheyMove) {
  struct Case {
    std::shared_ptr<AnimationClip> clip;
    float length;
    bool loop;
    std::vector<const char*> bones;
  } cases[] = {
      {MannequinClips::Idle(), 2.0f, true, {"Chest", "LeftUpperArm", "RightLowerArm"}},
      {MannequinClips::Walk(), 1.0f, true, {"Hips", "LeftUpperLeg", "RightLowerLeg", "LeftFoot", "RightUpperArm"}},
      {MannequinClips::Punch(), 0.6f, false, {"Chest", "RightUpperArm", "RightLowerArm"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.clip->prepared()) << c.clip->name;
    EXPECT_FLOAT_EQ(c.clip->length, c.length);
    EXPECT_EQ(c.clip->loop, c.loop);
    for (const char* b : c.bones) {
      auto it = std::find_if(c.clip->bones.begin(), c.clip->bones.end(), [&](const BoneCurve& k) { return k.bone == b; });
      // Stops the test here on a missing bone, because the iterator is dereferenced next.
      ASSERT_NE(it, c.clip->bones.end()) << c.clip->name << " " << b;
      if (c.loop) {
        // The first and last keys must agree, or the limb would jump each time the clip starts
        // over.
        EXPECT_LT(Quat::Angle(it->rotations.front(), it->rotations.back()), 1e-3f) << c.clip->name << " " << b << " loops";
      }
    }
  }
  Vector3 p;
  float yaw;
  // Sampled exactly at the end, the clip must give the distance of the whole cycle and not wrap
  // round to its start. The cycle lasts 1 s, so metres per cycle and metres per second are the
  // same number.
  MannequinClips::Walk()->SampleRoot(1.0f, true, p, yaw);
  EXPECT_NEAR(p.z, MannequinClips::kWalkSpeed, 1e-5f);
  ASSERT_EQ(MannequinClips::Punch()->events.size(), 1u);
  EXPECT_EQ(MannequinClips::Punch()->events[0].functionName, "Check4Hit");
  EXPECT_FLOAT_EQ(MannequinClips::Punch()->events[0].time, MannequinClips::kPunchImpact);
}

}  // namespace
