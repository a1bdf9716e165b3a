// openclips: writes the open-mode character's clips and animator controller as content JSON
// from the key poses below.
//
//   openclips DIR      write DIR/Idle.json ... DIR/CharacterController.json (DIR: content/anim/character)
//                      and DIR/../opponents/GruntController.json, BruteController.json
//
// A key pose names only the bones it moves; every other bone holds the relaxed stance. Angles
// are Euler degrees in the bone's parent space (bind pose: standing, arms hanging, facing +Z):
// -X lifts an arm or a leg forward, -X on a lower arm bends the elbow, +X on a lower leg bends
// the knee, Y turns, Z swings sideways. "hips" is the height of the Hips bone (1.0 standing).
//
// The controller has the parameters, states and tags the character's animation bridge reads:
// locomotion blended by "InputMagnitude" (idle 0, walk 0.5, run 1, sprint 1.5), a strafe set
// blended by "InputHorizontal", crouching, "Jump" / "JumpMove" / falling / landing (hard
// landings by "VerticalVelocity"), "Roll" with root motion, four hit directions by
// "HitDirection" and death; and the fight: a two-punch combo by "WeakAttack" (right jab, left
// hook), a strong punch by "StrongAttack", the guard held by "IsBlocking", a blocked hit and a
// recoil by "TriggerRecoil" (blocking or not).
#include <cstdio>
#include <string>
#include <vector>

#include "ClipWriter.h"

using namespace cliptool;

namespace {

const char* const kDir = "anim/character/";  // where the files live under content/

// Standing easy: arms hanging a little out, elbows soft.
Pose Stand() {
  return {{"LeftUpperArm", {4, 0, 8}}, {"RightUpperArm", {4, 0, -8}}, {"LeftLowerArm", {-12, 0, 0}},
          {"RightLowerArm", {-12, 0, 0}}};
}

// A stride: legs apart by `swing` degrees (left leg forward for a positive swing), arms against them.
Pose Stride(float swing, float lean, float elbow, float knee) {
  return With(Stand(), {{"Spine", {lean, 0, 0}},
                        {"LeftUpperLeg", {-swing, 0, 0}},
                        {"LeftLowerLeg", {swing > 0 ? 8 : knee, 0, 0}},
                        {"RightUpperLeg", {swing, 0, 0}},
                        {"RightLowerLeg", {swing > 0 ? knee : 8, 0, 0}},
                        {"LeftUpperArm", {swing * 0.8f, 0, 8}},
                        {"RightUpperArm", {-swing * 0.8f, 0, -8}},
                        {"LeftLowerArm", {elbow, 0, 0}},
                        {"RightLowerArm", {elbow, 0, 0}}});
}

Clip Gait(const char* name, float length, float swing, float lean, float elbow, float knee, float bounce) {
  Pose a = Stride(swing, lean, elbow, knee), b = Stride(-swing, lean, elbow, knee);
  Pose mid = Stride(0, lean, elbow, knee * 0.5f);
  return {name, length, true,
          {{0, a}, {length * 0.25f, mid, 1.0f - bounce}, {length * 0.5f, b}, {length * 0.75f, mid, 1.0f - bounce},
           {length, a}},
          {}};
}

// A side step: legs open and close sideways (`side` -1 left, 1 right).
Clip Strafe(const char* name, float side) {
  Pose open = With(Stand(), {{"LeftUpperLeg", {0, 0, 16 * side}}, {"RightUpperLeg", {0, 0, 16 * side}},
                             {"LeftLowerLeg", {12, 0, 0}}, {"Chest", {0, -10 * side, 0}}});
  Pose close = With(Stand(), {{"LeftUpperLeg", {0, 0, -6 * side}}, {"RightUpperLeg", {0, 0, -6 * side}},
                              {"RightLowerLeg", {12, 0, 0}}, {"Chest", {0, -10 * side, 0}}});
  return {name, 0.7f, true, {{0, open}, {0.35f, close, 0.97f}, {0.7f, open}}, {}};
}

Pose Crouched(float swing) {
  return With(Stand(), {{"Spine", {28, 0, 0}}, {"Head", {-18, 0, 0}},
                        {"LeftUpperLeg", {-75 - swing, 0, -4}}, {"LeftLowerLeg", {105, 0, 0}}, {"LeftFoot", {-25, 0, 0}},
                        {"RightUpperLeg", {-75 + swing, 0, 4}}, {"RightLowerLeg", {105, 0, 0}}, {"RightFoot", {-25, 0, 0}},
                        {"LeftUpperArm", {-30, 0, 10}}, {"RightUpperArm", {-30, 0, -10}},
                        {"LeftLowerArm", {-60, 0, 0}}, {"RightLowerArm", {-60, 0, 0}}});
}

Pose Tuck() {
  return With(Stand(), {{"LeftUpperLeg", {-70, 0, -6}}, {"LeftLowerLeg", {95, 0, 0}},
                        {"RightUpperLeg", {-40, 0, 6}}, {"RightLowerLeg", {80, 0, 0}},
                        {"LeftUpperArm", {-60, 0, 35}}, {"RightUpperArm", {-60, 0, -35}},
                        {"LeftLowerArm", {-40, 0, 0}}, {"RightLowerArm", {-40, 0, 0}}});
}

Pose Reach() {  // falling: arms out for balance, legs loose
  return With(Stand(), {{"LeftUpperArm", {-30, 0, 70}}, {"RightUpperArm", {-30, 0, -70}},
                        {"LeftUpperLeg", {-25, 0, -8}}, {"LeftLowerLeg", {40, 0, 0}},
                        {"RightUpperLeg", {-5, 0, 8}}, {"RightLowerLeg", {25, 0, 0}}, {"Head", {-10, 0, 0}}});
}

Pose Lying() {
  return {{"Hips", {-88, 0, 0}},          {"Head", {10, 0, 0}},          {"LeftUpperArm", {0, 0, 60}},
          {"LeftLowerArm", {-20, 0, 0}},  {"RightUpperArm", {0, 0, -60}}, {"RightLowerArm", {-20, 0, 0}},
          {"LeftUpperLeg", {-10, 0, -8}}, {"LeftLowerLeg", {20, 0, 0}},  {"RightUpperLeg", {-20, 0, 8}},
          {"RightLowerLeg", {35, 0, 0}}};
}

// Fists up in front of the face.
Pose Guard() {
  return With(Stand(), {{"LeftUpperArm", {-60, 0, 25}}, {"RightUpperArm", {-60, 0, -25}},
                        {"LeftLowerArm", {-115, 0, 0}}, {"RightLowerArm", {-115, 0, 0}}, {"Spine", {6, 0, 0}},
                        {"LeftUpperLeg", {-12, 0, 0}}, {"LeftLowerLeg", {10, 0, 0}}, {"RightLowerLeg", {10, 0, 0}}});
}

// A punch of one arm (`side` 1 right, -1 left): wind up, strike with the arm straight ahead, back to guard.
Clip Punch(const char* name, float side, float length, float reach) {
  const char* upper = side > 0 ? "RightUpperArm" : "LeftUpperArm";
  const char* lower = side > 0 ? "RightLowerArm" : "LeftLowerArm";
  Pose g = Guard();
  Pose wind = With(g, {{upper, {-35, 0, -30 * side}}, {lower, {-120, 0, 0}}, {"Chest", {0, 20 * side, 0}}});
  Pose strike = With(g, {{upper, {-88, 0, 4 * side}}, {lower, {-4, 0, 0}}, {"Chest", {0, -25 * side * reach, 0}},
                         {"Spine", {12 * reach, 0, 0}}});
  return {name, length, false, {{0, g}, {length * 0.25f, wind}, {length * 0.45f, strike}, {length * 0.6f, strike},
                                {length, g}}, {}};
}

Clip Hit(const char* name, Pose struck) {
  Pose s = Stand();
  return {name, 0.45f, false, {{0, s}, {0.1f, With(s, struck), 0.97f}, {0.45f, s}}, {}};
}

// ---- the bat, held in both hands (the right hand grips it, the left one beside it): a flat swing
// across the body for the weak attack, an overhead smash for the strong one.
void BatClips(std::vector<Clip>& out) {
  Pose s = Stand();
  Pose hold = With(s, {{"Chest", {0, 35, 0}}, {"RightUpperArm", {-45, 0, -35}}, {"RightLowerArm", {-70, 0, 0}},
                       {"LeftUpperArm", {-55, 0, 45}}, {"LeftLowerArm", {-80, 0, 0}},
                       {"LeftUpperLeg", {-12, 0, 0}}, {"LeftLowerLeg", {10, 0, 0}}, {"RightLowerLeg", {10, 0, 0}}});
  Pose wind = With(hold, {{"Chest", {0, 60, 0}}, {"Spine", {0, 15, 0}}});
  Pose across = With(hold, {{"Chest", {0, -50, 0}}, {"Spine", {8, -15, 0}}, {"RightUpperArm", {-80, 0, -5}},
                            {"RightLowerArm", {-15, 0, 0}}, {"LeftUpperArm", {-80, 0, 25}}, {"LeftLowerArm", {-35, 0, 0}}});
  out.push_back({"BatSwing", 0.75f, false, {{0, hold}, {0.2f, wind}, {0.38f, across}, {0.5f, across}, {0.75f, hold}}, {}});
  Pose up = With(hold, {{"Chest", {-15, 0, 0}}, {"RightUpperArm", {-165, 0, -10}}, {"RightLowerArm", {-40, 0, 0}},
                        {"LeftUpperArm", {-165, 0, 20}}, {"LeftLowerArm", {-50, 0, 0}}});
  Pose down = With(hold, {{"Chest", {0, 0, 0}}, {"Spine", {30, 0, 0}}, {"RightUpperArm", {-70, 0, -5}},
                          {"RightLowerArm", {-5, 0, 0}}, {"LeftUpperArm", {-70, 0, 20}}, {"LeftLowerArm", {-20, 0, 0}},
                          {"LeftUpperLeg", {-35, 0, 0}}, {"LeftLowerLeg", {40, 0, 0}}});
  out.push_back({"BatSmash", 1.1f, false, {{0, hold}, {0.35f, up}, {0.55f, down, 0.92f}, {0.75f, down, 0.92f}, {1.1f, hold}}, {}});
}

// ---- getting up after a ragdoll: from lying face up ("FromBack") and face down ("FromBelly"),
// both starting from the floor (the ragdoll blends its last physical pose into the first key).
void GetUpClips(std::vector<Clip>& out) {
  Pose s = Stand();
  Pose sitUp = With(s, {{"Hips", {-35, 0, 0}}, {"Spine", {35, 0, 0}}, {"Head", {10, 0, 0}},
                        {"LeftUpperLeg", {-60, 0, -6}}, {"LeftLowerLeg", {110, 0, 0}},
                        {"RightUpperLeg", {-20, 0, 6}}, {"RightLowerLeg", {40, 0, 0}},
                        {"LeftUpperArm", {30, 0, 20}}, {"RightUpperArm", {30, 0, -20}}});
  out.push_back({"StandUp@FromBack", 1.2f, false,
                 {{0, Lying(), 0.16f}, {0.35f, sitUp, 0.25f}, {0.75f, Crouched(0), 0.6f}, {1.2f, s}}, {}});
  Pose belly = With(s, {{"Hips", {88, 0, 0}}, {"Head", {-30, 0, 0}}, {"LeftUpperArm", {-150, 0, 30}},
                        {"RightUpperArm", {-150, 0, -30}}, {"LeftLowerArm", {-60, 0, 0}}, {"RightLowerArm", {-60, 0, 0}}});
  Pose knees = With(s, {{"Hips", {60, 0, 0}}, {"Spine", {10, 0, 0}}, {"Head", {-40, 0, 0}},
                        {"LeftUpperLeg", {-150, 0, -4}}, {"LeftLowerLeg", {120, 0, 0}},
                        {"RightUpperLeg", {-150, 0, 4}}, {"RightLowerLeg", {120, 0, 0}},
                        {"LeftUpperArm", {-60, 0, 10}}, {"RightUpperArm", {-60, 0, -10}}});
  out.push_back({"StandUp@FromBelly", 1.2f, false,
                 {{0, belly, 0.14f}, {0.35f, knees, 0.42f}, {0.75f, Crouched(0), 0.6f}, {1.2f, s}}, {}});
}

std::vector<Clip> Clips() {
  Pose s = Stand();
  std::vector<Clip> out;
  // ---- locomotion
  out.push_back({"Idle", 2.4f, true,
                 {{0, s}, {1.2f, With(s, {{"Chest", {-3, 0, 0}}, {"Head", {3, 0, 0}}}), 0.99f}, {2.4f, s}}, {}});
  out.push_back(Gait("Walk", 1.0f, 24, 3, -20, 30, 0.02f));
  out.push_back(Gait("Run", 0.66f, 42, 12, -75, 80, 0.05f));
  out.push_back(Gait("Sprint", 0.5f, 58, 22, -95, 105, 0.07f));
  out.push_back(Strafe("StrafeLeft", -1));
  out.push_back(Strafe("StrafeRight", 1));
  out.push_back({"CrouchIdle", 2.0f, true, {{0, Crouched(0), 0.62f}, {1.0f, Crouched(0), 0.61f}, {2.0f, Crouched(0), 0.62f}}, {}});
  out.push_back({"CrouchWalk", 1.0f, true,
                 {{0, Crouched(18), 0.6f}, {0.5f, Crouched(-18), 0.6f}, {1.0f, Crouched(18), 0.6f}}, {}});
  // ---- jumps and falls
  Pose ready = Crouched(0);
  out.push_back({"Jump", 0.6f, false, {{0, s}, {0.22f, ready, 0.72f}, {0.32f, With(s, {{"LeftUpperArm", {-150, 0, 10}},
                                                                                      {"RightUpperArm", {-150, 0, -10}}})},
                                       {0.6f, Tuck()}}, {}});
  out.push_back({"JumpMove", 0.5f, false, {{0, Stride(30, 10, -60, 60)}, {0.2f, Tuck()}, {0.5f, Tuck()}}, {}});
  out.push_back({"Falling", 0.8f, true, {{0, Reach()}, {0.4f, With(Reach(), {{"LeftUpperArm", {-40, 0, 80}}})}, {0.8f, Reach()}}, {}});
  out.push_back({"Land", 0.4f, false, {{0, ready, 0.7f}, {0.4f, s}}, {}});
  out.push_back({"HardLand", 0.9f, false,
                 {{0, Crouched(0), 0.5f}, {0.15f, With(Crouched(0), {{"Spine", {50, 0, 0}}}), 0.45f},
                  {0.55f, Crouched(0), 0.55f}, {0.9f, s}}, {}});
  // ---- roll: a forward somersault, low, moving 3.6 m
  Clip roll{"Roll", 0.9f, false,
            {{0, ready, 0.7f},
             {0.2f, With(Tuck(), {{"Hips", {90, 0, 0}}, {"Spine", {40, 0, 0}}, {"Head", {30, 0, 0}}}), 0.45f},
             {0.4f, With(Tuck(), {{"Hips", {180, 0, 0}}, {"Spine", {40, 0, 0}}, {"Head", {30, 0, 0}}}), 0.5f},
             {0.6f, With(Tuck(), {{"Hips", {270, 0, 0}}, {"Spine", {40, 0, 0}}}), 0.45f},
             {0.75f, ready, 0.68f},
             {0.9f, s}},
            {}};
  roll.root = {{0, 0}, {0.2f, 0.7f}, {0.6f, 2.9f}, {0.9f, 3.6f}};
  out.push_back(roll);
  // ---- hits and death
  out.push_back(Hit("HitFront", {{"Head", {-30, 0, 0}}, {"Chest", {-14, 0, 0}}, {"Spine", {-8, 0, 0}}}));
  out.push_back(Hit("HitBack", {{"Spine", {26, 0, 0}}, {"Chest", {12, 0, 0}}, {"Head", {18, 0, 0}}}));
  out.push_back(Hit("HitLeft", {{"Chest", {0, 15, 18}}, {"Head", {0, 0, 20}}, {"LeftUpperArm", {-20, 0, 40}}}));
  out.push_back(Hit("HitRight", {{"Chest", {0, -15, -18}}, {"Head", {0, 0, -20}}, {"RightUpperArm", {-20, 0, -40}}}));
  // ---- the fight
  out.push_back(Punch("Punch", 1, 0.55f, 1.0f));
  out.push_back(Punch("PunchLeft", -1, 0.55f, 1.0f));
  out.push_back(Punch("StrongPunch", 1, 0.9f, 1.6f));
  out.push_back({"Block", 1.0f, true, {{0, Guard()}, {0.5f, Guard(), 0.98f}, {1.0f, Guard()}}, {}});
  out.push_back(Hit("BlockHit", With(Guard(), {{"Spine", {-10, 0, 0}}, {"Head", {-10, 0, 0}}})));
  out.push_back(Hit("Recoil", {{"Spine", {-18, 0, 0}}, {"RightUpperArm", {-120, 0, -30}}, {"LeftUpperArm", {-60, 0, 40}},
                                {"Head", {-15, 0, 0}}}));
  out.push_back({"Death", 1.2f, false,
                 {{0, s}, {0.25f, With(s, {{"Head", {-35, 0, 0}}, {"Spine", {-20, 0, 0}}}), 0.95f},
                  {0.7f, With(Lying(), {{"Hips", {-45, 0, 0}}}), 0.6f}, {1.2f, Lying(), 0.18f}},
                 {}});
  GetUpClips(out);
  BatClips(out);
  return out;
}

std::string ClipPath(const std::string& name) { return std::string(kDir) + name + ".json"; }

Json Tags(std::initializer_list<const char*> tags) {
  Json list = Json::array();
  for (const char* t : tags) list.push_back(t);
  return Json::array({Json{{"type", "tAnimatorTag"}, {"tags", list}}});
}

Json Sound(const char* clip) {
  return Json{{"type", "skTriggerSoundSMB"}, {"triggerType", "EnterState"},
              {"audioSource", "prefabs/character/SoundSource.json"},
              {"clipList", Json::array({std::string("sounds/") + clip + ".wav"})}, {"randomPitchRange", 0.1}};
}

Json ClipState(const char* name, Json transitions, Json behaviours = Json::array()) {
  Json s{{"name", name}, {"clip", ClipPath(name)}, {"transitions", transitions}};
  if (!behaviours.empty()) s["behaviours"] = behaviours;
  return s;
}

Json Blend(const char* name, const char* parameter, std::vector<std::pair<const char*, float>> motions, Json transitions) {
  Json list = Json::array();
  for (auto& [clip, threshold] : motions) list.push_back(Json{{"clip", ClipPath(clip)}, {"threshold", threshold}});
  return Json{{"name", name}, {"blendParameter", parameter}, {"motions", list}, {"transitions", transitions}};
}

Json Arr(std::initializer_list<Json> items) { return Json(items); }

// The two stand-up states the ragdoll plays by name; they return to locomotion.
void GetUpStates(Json& states) {
  for (const char* name : {"StandUp@FromBack", "StandUp@FromBelly"})
    states.push_back(ClipState(name, Arr({Back("Locomotion", 0.9f, 0.1f)}), Tags({"LockMovement", "LockRotation"})));
}

Json RecoilTo(const char* state, bool blocking);

// The damage window of an attack state: `parts` strike from `start` to `end` of the state.
Json Window(const char* part, float start, float end, const char* name, int multiplier = 0, bool reset = false) {
  Json w{{"type", "tMeleeAttackControl"}, {"startDamage", start}, {"endDamage", end}, {"damageType", name},
         {"bodyParts", Json::array({part})}};
  if (multiplier) w["damageMultiplier"] = multiplier;
  if (reset) w["resetAttackTrigger"] = true;
  return w;
}

// The bat's attack states (the weapon's attack id 1), entered before the fists' ones.
void BatStates(Json& states) {
  Json swing = ClipState("BatSwing", Arr({Back("Locomotion", 0.9f, 0.1f)}),
                         Arr({Tags({"Attack", "LockMovement"})[0], Window("RightLowerArm", 0.3f, 0.6f, "BatSwing"),
                              Sound("Whoosh")}));
  Json smash = ClipState("BatSmash", Arr({Back("Locomotion", 0.9f, 0.1f)}),
                         Arr({Tags({"Attack", "LockMovement"})[0], Window("RightLowerArm", 0.42f, 0.7f, "BatSmash", 0, true),
                              Sound("Whoosh")}));
  for (Json* st : {&swing, &smash}) {
    (*st)["tag"] = "Attack";
    (*st)["behaviours"][1]["meleeAttackType"] = "MeleeWeapon";
  }
  // The smash knocks its target down for a second.
  smash["behaviours"][1]["activeRagdoll"] = true;
  smash["behaviours"][1]["senselessTime"] = 1.0f;
  states.push_back(swing);
  states.push_back(smash);
}

void BatEntries(Json& transitions) {
  transitions.insert(transitions.begin(),
                     To("BatSmash", Arr({Cond("If", "StrongAttack"), Cond("Equals", "AttackID", 1)}), 0.05f));
  transitions.insert(transitions.begin(),
                     To("BatSwing", Arr({Cond("If", "WeakAttack"), Cond("Equals", "AttackID", 1)}), 0.05f));
}

// The attack and block states every fighter of this mannequin shares (the grunt uses them too).
void FightStates(Json& states, Json& any) {
  Json punch = ClipState("Punch", Arr({To("PunchLeft", Arr({Cond("If", "WeakAttack")}), 0.05f), Back("Locomotion", 0.9f, 0.1f)}),
                         Arr({Tags({"Attack", "LockMovement"})[0], Window("RightLowerArm", 0.3f, 0.62f, "Jab"), Sound("Whoosh")}));
  // The combo's second punch waits for the first to land.
  punch["transitions"][0]["hasExitTime"] = true;
  punch["transitions"][0]["exitTime"] = 0.6f;
  states.push_back(punch);
  states.push_back(ClipState("PunchLeft", Arr({Back("Locomotion", 0.9f, 0.1f)}),
                             Arr({Tags({"Attack", "LockMovement"})[0], Window("LeftLowerArm", 0.3f, 0.62f, "Hook", 0, true),
                                  Sound("Whoosh")})));
  states.push_back(ClipState("StrongPunch", Arr({Back("Locomotion", 0.9f, 0.1f)}),
                             Arr({Tags({"Attack", "LockMovement"})[0], Window("RightLowerArm", 0.35f, 0.6f, "Haymaker", 2, true),
                                  Sound("Whoosh")})));
  // The engine's own state tag too, for callers that ask the animator rather than the tag tracker.
  for (size_t i = states.size() - 3; i < states.size(); ++i) states[i]["tag"] = "Attack";
  states.push_back(ClipState("Block", Arr({To("Locomotion", Arr({Cond("IfNot", "IsBlocking")}), 0.15f)}),
                             Tags({"LockMovement"})));
  states.push_back(ClipState("BlockHit", Arr({Back("Block", 0.85f, 0.1f)}), Tags({"LockMovement", "LockRotation"})));
  states.push_back(ClipState("Recoil", Arr({Back("Locomotion", 0.85f, 0.1f)}), Tags({"LockMovement", "LockRotation"})));
  // A recoil (a parried attack, a blocked hit) comes from standing and fighting states only: a
  // landing that hurts plays its own landing.
  for (Json& st : states) {
    std::string name = st["name"];
    if (name == "Block") st["transitions"].insert(st["transitions"].begin(), RecoilTo("BlockHit", true));
    if (st.value("tag", "") == "Attack") st["transitions"].insert(st["transitions"].begin(), RecoilTo("Recoil", false));
  }
  (void)any;
}

Json RecoilTo(const char* state, bool blocking) {
  return To(state, Arr({Cond("If", "TriggerRecoil"), Cond(blocking ? "If" : "IfNot", "IsBlocking"), Cond("IfNot", "isDead")}),
            0.05f);
}

// Into the fight from a standing state.
void FightEntries(Json& transitions) {
  transitions.push_back(RecoilTo("Recoil", false));
  transitions.push_back(To("Punch", Arr({Cond("If", "WeakAttack")}), 0.05f));
  transitions.push_back(To("StrongPunch", Arr({Cond("If", "StrongAttack")}), 0.05f));
  transitions.push_back(To("Block", Arr({Cond("If", "IsBlocking")}), 0.1f));
}

Json Controller() {
  Json params = Json::array();
  for (const char* f : {"InputHorizontal", "InputVertical", "InputMagnitude", "RotationMagnitude", "InputDirection",
                        "GroundDistance", "GroundAngle", "VerticalVelocity", "HitDirection"})
    params.push_back(Param(f, "Float"));
  for (const char* b : {"IsGrounded", "IsCrouching", "IsStrafing", "IsSprinting", "IsSliding", "isDead", "IgnoreFalling"})
    params.push_back(Param(b, "Bool"));
  for (const char* i : {"ReactionID", "RecoilID", "ActionState", "IdleRandom"}) params.push_back(Param(i, "Int"));
  for (const char* t : {"TriggerReaction", "TriggerRecoil", "ResetState", "IdleRandomTrigger"})
    params.push_back(Param(t, "Trigger"));
  for (const char* t : {"WeakAttack", "StrongAttack"}) params.push_back(Param(t, "Trigger"));
  for (const char* i : {"AttackID", "DefenseID"}) params.push_back(Param(i, "Int"));
  params.push_back(Param("IsBlocking", "Bool"));
  params.push_back(Param("MoveSet_ID", "Float"));

  Json falls = To("Falling", Arr({Cond("IfNot", "IsGrounded"), Cond("Greater", "GroundDistance", 0.6f)}), 0.2f);
  Json states = Json::array();
  states.push_back(Blend("Locomotion", "InputMagnitude", {{"Idle", 0}, {"Walk", 0.5f}, {"Run", 1.0f}, {"Sprint", 1.5f}},
                         Arr({To("Crouching", Arr({Cond("If", "IsCrouching")}), 0.2f),
                              To("Strafing", Arr({Cond("If", "IsStrafing")}), 0.2f), falls})));
  states.push_back(Blend("Strafing", "InputHorizontal", {{"StrafeLeft", -1}, {"Idle", 0}, {"StrafeRight", 1}},
                         Arr({To("Crouching", Arr({Cond("If", "IsCrouching")}), 0.2f),
                              To("Locomotion", Arr({Cond("IfNot", "IsStrafing")}), 0.2f), falls})));
  states.push_back(Blend("Crouching", "InputMagnitude", {{"CrouchIdle", 0}, {"CrouchWalk", 1.0f}},
                         Arr({To("Locomotion", Arr({Cond("IfNot", "IsCrouching")}), 0.2f), falls})));
  states.push_back(ClipState("Jump", Arr({Back("Falling", 0.95f, 0.1f)}), Arr({Tags({"Airborne"})[0], Sound("Jump")})));
  states.push_back(ClipState("JumpMove", Arr({Back("Falling", 0.95f, 0.1f)}), Arr({Tags({"Airborne"})[0], Sound("Jump")})));
  states.push_back(ClipState("Falling",
                             Arr({To("HardLand", Arr({Cond("If", "IsGrounded"), Cond("Less", "VerticalVelocity", -11)}), 0.05f),
                                  To("Land", Arr({Cond("If", "IsGrounded")}), 0.05f)}),
                             Tags({"Airborne"})));
  states.push_back(ClipState("Land", Arr({Back("Locomotion", 0.6f, 0.15f)}), Arr({Sound("Land")})));
  states.push_back(ClipState("HardLand", Arr({Back("Locomotion", 0.85f, 0.15f)}),
                             Arr({Tags({"LockMovement", "LockRotation"})[0], Sound("Drop")})));
  states.push_back(ClipState("Roll", Arr({Back("Locomotion", 0.85f, 0.15f)}), Tags({"IsRolling"})));
  for (const char* hit : {"HitFront", "HitBack", "HitLeft", "HitRight"})
    states.push_back(ClipState(hit, Arr({Back("Locomotion", 0.85f, 0.1f)}), Tags({"LockMovement", "LockRotation"})));
  Json death = ClipState("Death", Json::array());
  death["tag"] = "Dead";
  states.push_back(death);
  GetUpStates(states);

  Json any = Json::array();
  any.push_back(To("Death", Arr({Cond("If", "isDead")}), 0.15f, false));
  FightEntries(states[0]["transitions"]);
  FightEntries(states[1]["transitions"]);
  FightStates(states, any);
  BatStates(states);
  BatEntries(states[0]["transitions"]);
  BatEntries(states[1]["transitions"]);
  struct Side {
    const char* state;
    float direction;
  } sides[] = {{"HitFront", 0}, {"HitRight", 90}, {"HitLeft", -90}, {"HitBack", 180}};
  for (auto& s : sides) {
    any.push_back(To(s.state, Arr({Cond("If", "TriggerReaction"), Cond("IfNot", "isDead"),
                                   Cond("Equals", "HitDirection", s.direction)}), 0.05f));
  }
  Json layer{{"name", "Base Layer"}, {"entryState", "Locomotion"}, {"states", states}, {"anyStateTransitions", any}};
  return Json{{"type", "AnimatorController"}, {"parameters", params}, {"layers", Json::array({layer})}};
}

// The grunt's controller on the same clips: idle, walk and run blended by "InputMagnitude" (as
// the AI motor writes it), side steps blended by "InputHorizontal" while it circles sideways
// ("IsStrafing" with a sideways input; its walking pace gives inputs up to 0.5), the same fight,
// hit and death states.
Json GruntController() {
  Json params = Json::array();
  for (const char* f : {"InputMagnitude", "InputHorizontal", "InputVertical", "HitDirection", "MoveSet_ID"})
    params.push_back(Param(f, "Float"));
  for (const char* b : {"isDead", "IsBlocking", "IsStrafing"}) params.push_back(Param(b, "Bool"));
  for (const char* i : {"ReactionID", "RecoilID", "AttackID", "DefenseID"}) params.push_back(Param(i, "Int"));
  for (const char* t : {"TriggerReaction", "TriggerRecoil", "ResetState", "WeakAttack", "StrongAttack"})
    params.push_back(Param(t, "Trigger"));
  Json states = Json::array();
  states.push_back(Blend("Locomotion", "InputMagnitude", {{"Idle", 0}, {"Walk", 0.5f}, {"Run", 1.0f}},
                         Arr({To("Strafing", Arr({Cond("If", "IsStrafing"), Cond("Greater", "InputHorizontal", 0.15f)}), 0.2f),
                              To("Strafing", Arr({Cond("If", "IsStrafing"), Cond("Less", "InputHorizontal", -0.15f)}), 0.2f)})));
  states.push_back(Blend("Strafing", "InputHorizontal", {{"StrafeLeft", -0.5f}, {"Idle", 0}, {"StrafeRight", 0.5f}},
                         Arr({To("Locomotion", Arr({Cond("IfNot", "IsStrafing")}), 0.2f),
                              To("Locomotion", Arr({Cond("Less", "InputHorizontal", 0.1f), Cond("Greater", "InputHorizontal", -0.1f)}), 0.25f)})));
  for (const char* hit : {"HitFront", "HitBack", "HitLeft", "HitRight"})
    states.push_back(ClipState(hit, Arr({Back("Locomotion", 0.85f, 0.1f)}), Tags({"LockMovement", "LockRotation"})));
  Json death = ClipState("Death", Json::array());
  death["tag"] = "Dead";
  states.push_back(death);
  GetUpStates(states);
  Json any = Json::array();
  any.push_back(To("Death", Arr({Cond("If", "isDead")}), 0.15f, false));
  FightEntries(states[0]["transitions"]);
  FightEntries(states[1]["transitions"]);
  FightStates(states, any);
  struct Side {
    const char* state;
    float direction;
  } sides[] = {{"HitFront", 0}, {"HitRight", 90}, {"HitLeft", -90}, {"HitBack", 180}};
  for (auto& s : sides)
    any.push_back(To(s.state, Arr({Cond("If", "TriggerReaction"), Cond("IfNot", "isDead"),
                                   Cond("Equals", "HitDirection", s.direction)}), 0.05f));
  Json layer{{"name", "Base Layer"}, {"entryState", "Locomotion"}, {"states", states}, {"anyStateTransitions", any}};
  return Json{{"type", "AnimatorController"}, {"parameters", params}, {"layers", Json::array({layer})}};
}

// The brute's controller: the grunt's, but its attack (the AI fires the weak one) is the slow
// haymaker, whose hit knocks the target down for a second.
Json BruteController() {
  Json c = GruntController();
  for (Json& st : c["layers"][0]["states"]) {
    for (Json& t : st["transitions"])
      if (t.value("destination", "") == "Punch") t["destination"] = "StrongPunch";
    if (st["name"] == "StrongPunch")
      for (Json& b : st["behaviours"])
        if (b["type"] == "tMeleeAttackControl") {
          b["activeRagdoll"] = true;
          b["senselessTime"] = 1.0f;
        }
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: openclips DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  for (const Clip& c : Clips())
    if (!Write(dir + "/" + c.name + ".json", ClipJson(c))) return 1;
  if (!Write(dir + "/CharacterController.json", Controller())) return 1;
  if (!Write(dir + "/../opponents/GruntController.json", GruntController())) return 1;
  if (!Write(dir + "/../opponents/BruteController.json", BruteController())) return 1;
  return 0;
}
