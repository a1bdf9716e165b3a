// The authored controller, clips and skeleton under content/anim/ load through the content
// loader, match the key poses they were written from, and play; faults name file and place.
#include "AnimTestKit.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/MannequinClips.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"

using namespace engine;
using namespace animtest;

namespace {

// Keeps two pieces of global state from leaking between tests: the asset cache, cleared before and
// after, and the content root, which WriteContent may redirect. The root is saved in SetUp and put
// back in TearDown, so tests that read the authored files find them whatever ran earlier.
class AnimationContent : public AnimFixture {
protected:
  void SetUp() override {
    AnimFixture::SetUp();
    Assets::Clear();
    root_ = Content::root();
  }
  void TearDown() override {
    Assets::Clear();
    Content::SetRoot(root_);
    // tmp_ stays empty unless WriteContent ran, so tests on the authored content delete nothing.
    if (!tmp_.empty()) std::filesystem::remove_all(tmp_);
  }
  // A content folder of its own holding one file; returns its content path.
  std::string WriteContent(const std::string& name, const std::string& text) {
    // The first call creates the folder and points the content root at it; later calls in the same
    // test add files beside the first. From then on the authored anim/ files are out of reach
    // until TearDown. The process id in the name keeps test processes running side by side apart.
    if (tmp_.empty()) {
      tmp_ = std::filesystem::temp_directory_path() / ("anim_content_" + std::to_string(::getpid()));
      std::filesystem::create_directories(tmp_);
      Content::SetRoot(tmp_.string());
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller loads it.
    std::ofstream(tmp_ / name) << text;
    return name;
  }
  std::filesystem::path tmp_;
  std::string root_;
};

TEST_F(AnimationContent, ClipsMatchTheKeyPosesTheyWereWrittenFrom) {
  struct Case {
    const char* path;
    std::shared_ptr<AnimationClip> built;
  } cases[] = {{"anim/MannequinIdle.json", MannequinClips::Idle()},
               {"anim/MannequinWalk.json", MannequinClips::Walk()},
               {"anim/MannequinPunch.json", MannequinClips::Punch()}};
  for (const Case& c : cases) {
    std::string error;
    // The cast gives null both when loading fails and when the file holds another kind of asset,
    // so one assertion covers both.
    auto clip = std::dynamic_pointer_cast<AnimationClip>(Assets::Load(c.path, error));
    ASSERT_TRUE(clip) << error;
    const AnimationClip& b = *c.built;
    EXPECT_EQ(clip->name, b.name);
    EXPECT_FLOAT_EQ(clip->length, b.length);
    EXPECT_EQ(clip->loop, b.loop);
    // The size checks are assertions because the loops below index both sides by the built clip's
    // counts; going on after a mismatch could read past the end.
    ASSERT_EQ(clip->bones.size(), b.bones.size()) << c.path;
    for (size_t k = 0; k < b.bones.size(); ++k) {
      const BoneCurve &got = clip->bones[k], &want = b.bones[k];
      EXPECT_EQ(got.bone, want.bone);
      ASSERT_EQ(got.times.size(), want.times.size()) << want.bone;
      ASSERT_EQ(got.positions.size(), want.positions.size()) << want.bone;
      for (size_t i = 0; i < want.times.size(); ++i) {
        EXPECT_NEAR(got.times[i], want.times[i], 1e-4f);
        // Rotations are compared by the angle between them, since a quaternion and its negative
        // describe the same rotation and comparing components could reject equal poses.
        EXPECT_LT(Quat::Angle(got.rotations[i], want.rotations[i]), 0.01f) << c.path << " " << want.bone << " key " << i;
        // Position keys are optional: a bone that is only rotated has none, and the size check
        // above has already made sure the loaded clip agrees.
        if (!want.positions.empty()) {
          EXPECT_LT(Vec3::Distance(got.positions[i], want.positions[i]), 1e-4f);
        }
      }
    }
    ASSERT_EQ(clip->rootTimes.size(), b.rootTimes.size());
    // Samples inside the first cycle, exactly at its end, and 0.7 into the second, so root motion
    // is also compared across a loop wrap.
    for (float n : {0.3f, 1.0f, 1.7f}) {
      Vector3 pg, pw;
      float yg, yw;
      clip->SampleRoot(n, clip->loop, pg, yg);
      b.SampleRoot(n, b.loop, pw, yw);
      EXPECT_LT(Vec3::Distance(pg, pw), 1e-4f) << c.path << " root at " << n;
      EXPECT_NEAR(yg, yw, 1e-3f);
    }
    ASSERT_EQ(clip->events.size(), b.events.size());
    for (size_t e = 0; e < b.events.size(); ++e) {
      EXPECT_EQ(clip->events[e].functionName, b.events[e].functionName);
      EXPECT_FLOAT_EQ(clip->events[e].time, b.events[e].time);
    }
  }
}

TEST_F(AnimationContent, TheSkeletonPrefabWalksAndPunchesWithTheAuthoredController) {
  std::string error;
  GameObject* prefab = Assets::LoadPrefab("anim/MannequinSkeleton.json", error);
  ASSERT_TRUE(prefab) << error;
  GameObject* mannequin = Instantiate(prefab);
  // The punch clip's event needs a receiver on the animated object; EventLog supplies Check4Hit
  // and writes it to the shared log.
  mannequin->AddComponent<EventLog>();
  auto* a = mannequin->GetComponent<Animator>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->runtimeAnimatorController);
  EXPECT_EQ(a->runtimeAnimatorController->path, "anim/MannequinController.json");
  for (int b = 0; b < int(HumanBodyBones::LastBone); ++b)
    EXPECT_TRUE(a->GetBoneTransform(HumanBodyBones(b))) << HumanoidSkeleton::BoneName(HumanBodyBones(b));
  EXPECT_NEAR(a->GetBoneTransform(HumanBodyBones::Hips)->position().y, 1.0f, 1e-5f);

  a->applyRootMotion = true;
  a->SetFloat("Speed", MannequinClips::kWalkSpeed);
  // 60 steps of 1/60 s make one second, so the distance covered along z has the same number as the
  // walking speed.
  for (int i = 0; i < 60; ++i) a->Advance(1.0f / 60.0f);
  EXPECT_NEAR(mannequin->transform()->position().z, MannequinClips::kWalkSpeed, 0.01f);
  a->SetFloat("Speed", 0);
  a->SetTrigger("Punch");
  for (int i = 0; i < 60; ++i) a->Advance(1.0f / 60.0f);
  // The log was not emptied after the walk, so this covers both seconds: walking logged nothing
  // and the punch logged its hit once. The next check shows that the punch has also ended and
  // returned to Locomotion.
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"Check4Hit"});
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
}

// State A sets its own trigger on entry through the authored field, which opens the zero-length
// transition to B. If either field were dropped in loading, the label in the log would differ or
// the machine would stay in A.
TEST_F(AnimationContent, BehavioursAreAuthoredByTypeNameWithTheirFields) {
  std::string path = WriteContent("Logged.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "layers": [{"name": "Base Layer", "states": [
      {"name": "A", "behaviours": [{"type": "StateLog", "label": "authored", "triggerOnEnter": "Go"}],
       "transitions": [{"destination": "B", "conditions": [{"mode": "If", "parameter": "Go"}], "duration": 0}]},
      {"name": "B", "loop": "Once"}]}]})");
  std::string error;
  auto c = std::dynamic_pointer_cast<AnimatorController>(Assets::Load(path, error));
  ASSERT_TRUE(c) << error;
  Make(c);
  Step(0.125f, 2);
  // There is no Update line between the two, so A is left before its behaviour gets an update.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"authored.Enter(A@0)", "authored.Exit(A@0)"}));
  EXPECT_TRUE(Is("B"));
  // B has no clip to take a loop setting from; the authored "Once" has to show up here as false.
  EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(0).loop);
}

// Each case is a small file with one fault. Messages give the place in two forms: most add names,
// as in "states[0] (A)", while the wrongly typed speed gives a plain dotted path.
TEST_F(AnimationContent, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"type": "AnimatorController", "parameters": [{"name": "Go", "type": "Trigger"}],
          "layers": [{"name": "Base Layer", "states": [{"name": "A",
            "transitions": [{"destination": "A", "conditions": [{"mode": "Bigger", "parameter": "Go"}]}]}]}]})",
       "AnimatorController: layers[0] (Base Layer).states[0] (A).transitions[0].conditions[0].mode: \"Bigger\" is not "
       "one of If, IfNot, Greater, Less, Equals, NotEqual"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "Go", "type": "Number"}],
          "layers": [{"name": "Base Layer", "states": [{"name": "A"}]}]})",
       "AnimatorController: parameters[0].type: \"Number\" is not one of Float, Int, Bool, Trigger"},
      {R"({"type": "AnimatorController", "layers": [{"name": "Base Layer", "states": [{"name": "A",
            "behaviours": [{"type": "Ghost"}]}]}]})",
       "states[0] (A).behaviours[0]: unknown state behaviour type \"Ghost\""},
      {R"({"type": "AnimatorController", "layers": [{"name": "Base Layer", "states": [{"name": "A", "speed": "fast"}]}]})",
       "AnimatorController.layers[0].states[0].speed: expected number"},
      {R"({"type": "AnimationClip", "length": 1, "bones": [{"bone": "Hips", "times": [0, 1], "rotations": [[0, 0, 0]]}]})",
       "AnimationClip: bones[0] (Hips): needs one rotation per key time"},
  };
  // The counter gives every case its own file name, Bad1.json onwards, so no case can be answered
  // from an earlier one's path.
  int n = 0;
  for (const Case& c : cases) {
    std::string path = WriteContent("Bad" + std::to_string(++n) + ".json", c.json);
    std::string error;
    EXPECT_FALSE(Assets::Load(path, error)) << c.json;
    EXPECT_NE(error.find("content/" + path + ": "), std::string::npos) << error;
    // Searches for a part of the message, which lets a case list just the end of a long place, as
    // the "Ghost" one does.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
