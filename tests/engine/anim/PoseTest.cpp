// Poses reach the bones: clip keys, cross-fades, default poses, layers and blend trees.
#include "AnimTestKit.h"

using namespace engine;
using namespace animtest;

namespace {

// Plays small clips on two bones and reads the bones' local transforms back, so it is the finished
// pose that is judged. Expected values are mostly yaw angles in degrees, chosen so that a blend
// gives an easy number, such as 45 halfway from 0 to 90. The time steps are multiples of 0.125 s,
// which binary floating point holds exactly, so a fade reaches its half and its end on an update.
// Later tests add a bind pose, a second layer and a blend tree to the same scheme.
class AnimatorPoses : public AnimFixture {};

TEST_F(AnimatorPoses, KeysAreWrittenIntoTheBones) {
  auto m = Machine({"A", "Sweep"});
  auto pose = std::make_shared<AnimationClip>();
  pose->name = "Pose";
  pose->Key("Bone", 0, {0, 30, 0});
  pose->Key("Bone2", 0, {20, 0, 0}, {0, 0.5f, 0});
  // Comes after the last key, so that the clip is prepared with all of them.
  pose->Prepare();
  m->layers[0].states[0].clip = pose;
  m->layers[0].states[1].clip = Sweep("Sweep", 90, 1.0f, false);
  Make(m);
  Step(0.125f);
  EXPECT_NEAR(YawOf(bone->localRotation()), 30, 1e-3f);
  EXPECT_NEAR(Quat::Angle(bone2->localRotation(), Quat::Euler(20, 0, 0)), 0, 1e-2f);
  EXPECT_NEAR(bone2->localPosition().y, 0.5f, 1e-6f);
  anim->Play("Sweep", 0, 0);
  // A quarter of the 1 s sweep to 90 degrees: 22.5. The next step brings the time to 1.25 s,
  // beyond the end of a clip that does not loop.
  Step(0.25f);
  EXPECT_NEAR(YawOf(bone->localRotation()), 22.5f, 1e-2f) << "slerp a quarter of the way";
  Step(1.0f);
  EXPECT_NEAR(YawOf(bone->localRotation()), 90, 1e-2f) << "the last key holds after the end";
}

TEST_F(AnimatorPoses, ACrossFadeBlendsTheTwoPosesByItsProgress) {
  auto m = Machine({"A", "B"});
  m->layers[0].states[1].clip = Hold("B", 90);
  Make(m);
  Step(0.125f);
  EXPECT_NEAR(YawOf(bone->localRotation()), 0, 1e-3f);
  anim->CrossFadeInFixedTime("B", 1.0f);
  // 0.25 s into a 1 s fade. The yaw is held to a band around 22.5 here, while the middle and the
  // end are checked closely.
  Step(0.125f, 2);
  float quarter = YawOf(bone->localRotation());
  EXPECT_GT(quarter, 15);
  EXPECT_LT(quarter, 30);
  Step(0.125f, 2);
  EXPECT_NEAR(YawOf(bone->localRotation()), 45, 1e-2f);
  Step(0.125f, 4);
  EXPECT_NEAR(YawOf(bone->localRotation()), 90, 1e-3f);
}

TEST_F(AnimatorPoses, BonesTheStatesDoNotAnimateReturnToTheirBindPose) {
  auto m = Machine({"A", "B"});
  auto both = std::make_shared<AnimationClip>();
  both->name = "Both";
  both->Key("Bone", 0, {0, 20, 0});
  both->Key("Bone2", 0, {0, 50, 0});
  both->Prepare();
  m->layers[0].states[0].clip = both;
  // Leaves Bone2 without a curve, so during the fade its other side has to come from the bind
  // pose.
  m->layers[0].states[1].clip = Hold("B", 90);
  Make(m);
  // Turned after Make but before the first update; the pose found at that point is what counts as
  // the bind pose.
  bone2->SetLocalRotation(Quat::Euler(0, 10, 0));
  Step(0.125f);
  EXPECT_NEAR(YawOf(bone2->localRotation()), 50, 1e-3f);
  anim->CrossFadeInFixedTime("B", 0.5f);
  // Half of the 0.5 s fade: (50 + 10) / 2 = 30.
  Step(0.125f, 2);
  EXPECT_NEAR(YawOf(bone2->localRotation()), 30, 1e-2f) << "halfway from A's 50 to the bind pose's 10";
  Step(0.125f, 2);
  EXPECT_NEAR(YawOf(bone2->localRotation()), 10, 1e-3f);
  EXPECT_NEAR(YawOf(bone->localRotation()), 90, 1e-3f);
}

TEST_F(AnimatorPoses, HigherLayersOverrideTheBonesTheyAnimateByTheirWeight) {
  struct Case {
    float weight;
    // Names the bones the layer may touch; an empty list lets it touch all that it animates.
    std::vector<std::string> mask;
    // A state without a clip adds nothing, even at full weight, so the lower layer shows through.
    bool empty;  // the upper layer plays an empty state
    float bone, bone2;
  } cases[] = {
      {0.0f, {}, false, 0, 0},        {0.5f, {}, false, 45, 30}, {1.0f, {}, false, 90, 60},
      {1.0f, {"Bone2"}, false, 0, 60}, {1.0f, {}, true, 0, 0},
  };
  for (const Case& c : cases) {
    auto m = Machine({"A"});
    auto up = std::make_shared<AnimationClip>();
    up->name = "Up";
    up->Key("Bone", 0, {0, 90, 0});
    up->Key("Bone2", 0, {0, 60, 0});
    up->Prepare();
    // The reference is used only while no further layer is added, since growing the list could
    // move its elements.
    auto& upper = m->AddLayer("Upper", 1.0f);
    upper.mask = c.mask;
    // Added before "Keep", which makes it the state the layer starts in.
    upper.AddState("Up", c.empty ? nullptr : up);
    upper.AddState("Keep", up);  // keeps Bone2 among the animated bones
    Make(m);
    // Replaces the weight of 1 given to AddLayer, so each row runs with its own.
    anim->SetLayerWeight(anim->GetLayerIndex("Upper"), c.weight);
    Step(0.125f);
    EXPECT_NEAR(YawOf(bone->localRotation()), c.bone, 1e-2f) << c.weight << " " << c.mask.size() << " " << c.empty;
    EXPECT_NEAR(YawOf(bone2->localRotation()), c.bone2, 1e-2f) << c.weight << " " << c.mask.size() << " " << c.empty;
  }
  EXPECT_EQ(anim->layerCount(), 2);
  EXPECT_EQ(anim->GetLayerName(1), "Upper");
  EXPECT_EQ(anim->GetLayerIndex("Nope"), -1);
  anim->SetLayerWeight(0, 0.25f);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f) << "the first layer always counts fully";
}

TEST_F(AnimatorPoses, ABlendTreeMixesTheTwoClipsAroundItsParameter) {
  struct Case {
    // The first and last rows lie outside the thresholds 0 and 1.4 and are held to the nearest
    // clip. At 0.7 both clips count half, giving 45 degrees and a length of (1 + 2) / 2 = 1.5 s.
    float speed;
    float yaw;
    float length;
  } cases[] = {{-1, 0, 1}, {0, 0, 1}, {0.7f, 45, 1.5f}, {1.4f, 90, 2}, {3, 90, 2}};
  for (const Case& c : cases) {
    auto m = Machine({"A"});
    // Removes Machine's own state, so the tree is the one that plays.
    m->layers[0].states.clear();
    m->layers[0].AddBlendState("Locomotion", "F", {{Hold("Idle", 0, 1.0f), 0.0f}, {Hold("Walk", 90, 2.0f), 1.4f}});
    Make(m);
    anim->SetFloat("F", c.speed);
    Step(0.125f);
    EXPECT_NEAR(YawOf(bone->localRotation()), c.yaw, 1e-2f) << c.speed;
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).length, c.length) << c.speed;
  }
}

}  // namespace
