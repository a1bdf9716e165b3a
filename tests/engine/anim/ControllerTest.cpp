// Controllers and clips are checked as a whole: every fault is named with its place.
#include "AnimTestKit.h"

#include <functional>

#include "engine/core/Debug.h"

using namespace engine;
using namespace animtest;
using Mode = AnimatorConditionMode;
using PType = AnimatorControllerParameterType;

namespace {

// Each table row here spoils one thing in a freshly built controller or clip and expects a
// rejection whose text holds a given fragment, so no row inherits the fault of another.
// Controllers go through Prepare and clips through OnLoaded. The last two tests hand a controller
// to an Animator: one with a wrong entry state must be logged and leave the bone alone, and one
// whose state only names its clip must find that clip in the controller and play it.
class AnimatorControllers : public AnimFixture {};

TEST_F(AnimatorControllers, FaultsAreReportedWithTheirPlace) {
  struct Case {
    const char* what;
    // Runs on a controller that has already been prepared once, so the rows also show that a
    // second Prepare looks at the data again.
    std::function<void(AnimatorController&)> spoil;
    // A fragment of the message, found anywhere in it; a row can leave out the front of the path
    // when the fault is clear without it.
    const char* error;
  } cases[] = {
      {"destination", [](AnimatorController& c) { c.layers[0].states[0].transitions[0].destination = "Nowhere"; },
       "layers[0] (Base Layer).states[0] (A).transitions[0]: no state \"Nowhere\" in layer \"Base Layer\""},
      {"parameter", [](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "Speed"; },
       "transitions[0].conditions[0]: no parameter \"Speed\""},
      {"If on a float",
       [](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "F"; },
       "If cannot test the Float parameter \"F\""},
      {"Greater on a bool",
       [](AnimatorController& c) {
         // Both fields change because If is a legal test on a Bool: with the parameter alone set
         // to "B", the condition would still be valid and Prepare would succeed.
         auto& cond = c.layers[0].states[0].transitions[0].conditions[0];
         cond.parameter = "B";
         cond.mode = Mode::Greater;
       },
       "Greater cannot test the Bool parameter \"B\""},
      {"nothing to wait for", [](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions.clear(); },
       "a transition needs conditions or an exit time"},
      {"any-state destination", [](AnimatorController& c) { c.layers[0].AddAnyStateTransition("Z").When("T", Mode::If); },
       "anyStateTransitions[0]: no state \"Z\""},
      {"twin states", [](AnimatorController& c) { c.layers[0].states[1].name = "A"; }, "a second state with this name"},
      {"twin parameters", [](AnimatorController& c) { c.AddParameter("F", PType::Int); },
       "parameters[4]: a second parameter named \"F\""},
      {"entry", [](AnimatorController& c) { c.layers[0].entryState = "Z"; }, "no entry state \"Z\""},
      {"no layers", [](AnimatorController& c) { c.layers.clear(); }, "a controller needs at least one layer"},
      {"blend parameter",
       [](AnimatorController& c) { c.layers[0].AddBlendState("Tree", "I", {{Hold("X", 0), 0.0f}, {Hold("Y", 0), 1.0f}}); },
       "states[2] (Tree): the blend tree needs a Float parameter, \"I\" is not one"},
      {"thresholds",
       [](AnimatorController& c) { c.layers[0].AddBlendState("Tree", "F", {{Hold("X", 0), 1.0f}, {Hold("Y", 0), 1.0f}}); },
       "states[2] (Tree).motions[1]: thresholds must increase"},
      {"clip and tree",
       [](AnimatorController& c) {
         // "A" already plays a clip. "F" is a Float, so the tree's parameter is in order and the
         // clash of clip and tree is what is left to report.
         c.layers[0].states[0].blendParameter = "F";
         c.layers[0].states[0].motions.push_back({Hold("X", 0), "", 0, -1});
       },
       "states[0] (A): a state plays a clip or a blend tree, not both"},
      {"clip name",
       [](AnimatorController& c) {
         // With the direct pointer gone, the name has to be looked up among the controller's
         // clips, where "Missing" is not found.
         c.layers[0].states[1].clip = nullptr;
         c.layers[0].states[1].clipName = "Missing";
       },
       "states[1] (B): no clip named \"Missing\" in the controller's clips"},
      {"speed parameter", [](AnimatorController& c) { c.layers[0].states[0].speedParameter = "B"; },
       "the speed parameter \"B\" is not a Float parameter"},
      {"behaviour type", [](AnimatorController& c) { c.layers[0].states[1].behaviours.push_back({"Ghost", nullptr}); },
       "states[1] (B).behaviours[0]: unknown state behaviour type \"Ghost\""},
      {"bad clip",
       [](AnimatorController& c) {
         auto bad = std::make_shared<AnimationClip>();
         bad->name = "Bad";
         // Two key times against one rotation, hence "(2 times, 1 rotations)" in the expected
         // text. The empty last list is fine, as positions may be left out. The clip is not
         // prepared here, so its fault comes to light through the controller, which puts the
         // clip's name in front of the clip's own message.
         bad->bones.push_back({"Bone", {0, 1}, {Quat::identity()}, {}});
         c.layers[0].states[1].clip = bad;
       },
       "clip \"Bad\": bones[0] (Bone): needs one rotation per key time (2 times, 1 rotations)"},
  };
  for (const Case& c : cases) {
    // Machine brings the parameters F, I, B and T and, here, the states A and B. Added items
    // therefore come next in line: a third state is reported as states[2], a fifth parameter as
    // parameters[4].
    auto m = Machine({"A", "B"});
    // Gives the rows a transitions[0] with a conditions[0] to spoil; without it their lambdas
    // would index empty lists.
    m->layers[0].FindState("A")->AddTransition("B").When("T", Mode::If);
    std::string error;
    // Must succeed first, or the failure below could come from the set-up and not from the spoiled
    // part.
    ASSERT_TRUE(m->Prepare(error)) << error;
    c.spoil(*m);
    EXPECT_FALSE(m->Prepare(error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // The first Prepare had succeeded, so the failed one must also take the prepared mark away.
    EXPECT_FALSE(m->prepared());
  }
}

TEST_F(AnimatorControllers, ClipsAreCheckedForTheirKeysAndEvents) {
  struct Case {
    const char* what;
    std::function<void(AnimationClip&)> spoil;
    const char* error;
  } cases[] = {
      {"length", [](AnimationClip& c) { c.length = 0; }, "length must be above 0"},
      {"order", [](AnimationClip& c) { c.Key("Bone", 0.5f, {}); c.Key("Bone", 0.25f, {}); }, "key times must increase"},
      {"positions", [](AnimationClip& c) { c.bones[0].positions = {Vector3(0), Vector3(0)}; },
       "positions must be empty or one per key time"},
      {"root keys", [](AnimationClip& c) { c.rootPositions = {Vector3(0)}; }, "root motion keys need rootTimes"},
      {"event time", [](AnimationClip& c) { c.AddEvent(1.5f, "Hit"); }, "event Hit at 1.500000 s is outside the clip"},
      {"event name", [](AnimationClip& c) { c.AddEvent(0.5f, ""); }, "has no functionName"},
  };
  for (const Case& c : cases) {
    // The rows rely on the bone curve that Hold makes: "positions" writes to bones[0], and "order"
    // adds keys at 0.5 and then 0.25 to "Bone", which fails because Key keeps them in the order of
    // the calls.
    auto clip = Hold("Clip", 0);
    c.spoil(*clip);
    std::string error;
    EXPECT_FALSE(clip->OnLoaded(error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(AnimatorControllers, AnAnimatorWithABrokenControllerReportsItOnceAndStaysStill) {
  auto m = Machine({"A"});
  m->layers[0].entryState = "Z";
  // Starts before Make, so a report raised while the controller is being assigned is counted too.
  LogCapture log;
  Make(m);
  // A turn that no clip here asks for: if the animator wrote any pose in the three updates, 33
  // would be lost.
  bone->SetLocalRotation(Quat::Euler(0, 33, 0));
  Step(0.125f, 3);
  // One more use of the broken controller; together with Make and the three updates it must still
  // leave a single error in the log.
  anim->SetFloat("F", 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Animator on 'Fighter': controller 'Machine': layers[0] (Base Layer): no entry state"), 1);
  EXPECT_NEAR(YawOf(bone->localRotation()), 33, 1e-3f);
  EXPECT_EQ(anim->layerCount(), 0);
}

TEST_F(AnimatorControllers, StatesMayNameAClipOfTheController) {
  auto m = Machine({"A"});
  // As long as the pointer is set the name proves nothing, so it is cleared to force the lookup.
  m->layers[0].states[0].clip = nullptr;
  m->layers[0].states[0].clipName = "Named";
  // The clip Machine gives "A" holds the bone at 0 degrees, so a yaw of 70 can come only from this
  // one.
  m->clips.push_back(Hold("Named", 70));
  Make(m);
  Step(0.125f);
  EXPECT_NEAR(YawOf(bone->localRotation()), 70, 1e-3f);
}

}  // namespace
