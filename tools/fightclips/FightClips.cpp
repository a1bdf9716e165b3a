// fightclips: writes the street fighters' clips and their two animator controllers (player
// and enemy) as content JSON from the key poses below.
//
//   fightclips DIR      write DIR/Idle.json ... DIR/PlayerController.json (DIR: content/anim/fighter)
//
// A key pose names only the bones it moves; every other bone holds the fighting guard. Angles
// are Euler degrees in the bone's parent space (bind pose: standing, arms hanging, facing +Z):
// -X lifts an arm or a leg forward, -X on a lower arm bends the elbow, +X on a lower leg bends
// the knee, Y turns, Z swings sideways. "hips" is the height of the Hips bone (1.0 standing).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ClipWriter.h"

using namespace cliptool;

namespace {

// The fighting guard: fists up, knees soft, turned a little sideways.
Pose Guard() {
  // The left side leads: its thigh is lifted forward by 14 degrees while the right one trails by
  // 6. The head turns back by 12 against the 10 of the hips and 5 of the chest, so the eyes stay
  // about 3 degrees off straight ahead. Bones not named here, such as the hands and toes, keep the
  // bind pose.
  return {{"Hips", {0, 10, 0}},           {"Spine", {4, 0, 0}},           {"Chest", {4, 5, 0}},
          {"Head", {-6, -12, 0}},         {"LeftUpperArm", {-45, 0, 12}}, {"LeftLowerArm", {-120, 0, 0}},
          {"RightUpperArm", {-30, 0, -14}}, {"RightLowerArm", {-130, 0, 0}}, {"LeftUpperLeg", {-14, 0, -6}},
          {"LeftLowerLeg", {18, 0, 0}},   {"LeftFoot", {-4, 0, 0}},       {"RightUpperLeg", {6, 0, 6}},
          {"RightLowerLeg", {16, 0, 0}},  {"RightFoot", {-6, 0, 0}}};
}

// Lying on the back, arms out.
Pose Lying() {
  // A complete pose of its own, not laid over the guard, so no bent arms or turned hips leak into
  // it. It only tips the body over; bringing it down to the floor is left to the low hips height
  // in the keys that use it.
  return {{"Hips", {-88, 0, 0}},         {"Spine", {0, 0, 0}},          {"Chest", {0, 0, 0}},
          {"Head", {10, 0, 0}},          {"LeftUpperArm", {0, 0, 60}},  {"LeftLowerArm", {-20, 0, 0}},
          {"RightUpperArm", {0, 0, -60}}, {"RightLowerArm", {-20, 0, 0}}, {"LeftUpperLeg", {-10, 0, -8}},
          {"LeftLowerLeg", {20, 0, 0}},  {"RightUpperLeg", {-20, 0, 8}}, {"RightLowerLeg", {35, 0, 0}}};
}

// An attack: guard, wind-up, impact, hold, back to guard; the hit test at the impact key and
// "Ready" at the end.
Clip Attack(std::string name, float length, Pose windUp, Pose impact, std::string sfx, float shake = 0,
            float hips = 1.0f) {
  // For a length of 0.4 s the wind-up falls at 0.08, the impact and Check4Hit at 0.16, the hold
  // lasts until 0.26 and Ready comes at 0.388. The hips height applies to the three middle keys
  // only; the first and last use the standing 1.0.
  Pose g = Guard();
  float hit = length * 0.4f;
  Clip c{name, length, false,
         {{0, g},
          {length * 0.2f, With(g, windUp), hips},
          {hit, With(g, impact), hips},
          {length * 0.65f, With(g, impact), hips},
          {length, g}},
         {{length * 0.15f, "PlaySFX", sfx}, {hit, "Check4Hit", ""}, {length * 0.97f, "Ready", ""}}};
  // Goes to the end of the list, behind Ready, although it happens at the impact. Code that relies
  // on Ready being the last event must therefore pass no shake.
  if (shake > 0) c.events.push_back({hit, "CamShake", "", shake});
  return c;
}

// A clip's name serves as its file name here and as the state name in the controllers, so renaming
// one means changing it in both places.
std::vector<Clip> Clips() {
  Pose g = Guard();
  std::vector<Clip> out;
  // ---- locomotion
  out.push_back({"Idle", 1.6f, true,
                 {{0, g}, {0.8f, With(g, {{"Chest", {7, 5, 0}}, {"LeftUpperArm", {-48, 0, 12}}}), 0.98f}, {1.6f, g}},
                 {}});
  // Appends a looping gait with two strides. Arms swing against the legs: with a swing of 25 the
  // left thigh goes forward to -25 while the left arm drops back from -45 to -30, and the trailing
  // right knee bends by 25 * 1.6 = 40.
  auto walk = [&](float swing, float lean, float len, const char* name, float bounce) {
    Pose a = With(g, {{"Spine", {lean, 0, 0}},
                      {"LeftUpperLeg", {-swing, 0, 0}}, {"LeftLowerLeg", {10, 0, 0}},
                      {"RightUpperLeg", {swing, 0, 0}}, {"RightLowerLeg", {swing * 1.6f, 0, 0}},
                      {"LeftUpperArm", {-45 + swing * 0.6f, 0, 12}}, {"RightUpperArm", {-30 - swing * 0.6f, 0, -14}}});
    // The mirror image of the first stride, with the swing's sign changed on legs and arms.
    Pose b = With(g, {{"Spine", {lean, 0, 0}},
                      {"LeftUpperLeg", {swing, 0, 0}}, {"LeftLowerLeg", {swing * 1.6f, 0, 0}},
                      {"RightUpperLeg", {-swing, 0, 0}}, {"RightLowerLeg", {10, 0, 0}},
                      {"LeftUpperArm", {-45 - swing * 0.6f, 0, 12}}, {"RightUpperArm", {-30 + swing * 0.6f, 0, -14}}});
    // The guard serves as the passing pose at a quarter and three quarters, with the hips lowered
    // by the bounce. The last key repeats the first so that the loop closes without a jump, and
    // the two footsteps lie half a cycle apart.
    out.push_back({name, len, true,
                   {{0, a}, {len * 0.25f, g, 1.0f - bounce}, {len * 0.5f, b}, {len * 0.75f, g, 1.0f - bounce}, {len, a}},
                   {{0.01f, "PlaySFX", "FootStep"}, {len * 0.5f, "PlaySFX", "FootStep"}}});
  };
  walk(25, 6, 0.8f, "Walk", 0.02f);
  walk(45, 18, 0.5f, "Run", 0.05f);
  // Shared by the end of JumpUp and the start of Falling, so the rise runs into the fall without a
  // change of pose. The two airborne kicks also use it as their wind-up.
  Pose tuck = With(g, {{"LeftUpperLeg", {-60, 0, -6}}, {"LeftLowerLeg", {90, 0, 0}},
                       {"RightUpperLeg", {-30, 0, 6}}, {"RightLowerLeg", {70, 0, 0}},
                       {"LeftUpperArm", {-70, 0, 30}}, {"RightUpperArm", {-60, 0, -30}}});
  // Opens both the take-off and the landing. Bent legs alone would leave the feet hanging in the
  // air, so the keys using it also lower the hips to about 0.8.
  Pose crouch = With(g, {{"Spine", {20, 0, 0}}, {"LeftUpperLeg", {-60, 0, -6}}, {"LeftLowerLeg", {80, 0, 0}},
                         {"LeftFoot", {-20, 0, 0}}, {"RightUpperLeg", {-40, 0, 6}}, {"RightLowerLeg", {80, 0, 0}},
                         {"RightFoot", {-30, 0, 0}}});
  out.push_back({"JumpUp", 0.3f, false, {{0, crouch, 0.8f}, {0.3f, tuck}}, {{0.02f, "PlaySFX", "Jump"}}});
  out.push_back({"Falling", 0.6f, true, {{0, tuck}, {0.3f, With(tuck, {{"Head", {5, -12, 0}}})}, {0.6f, tuck}}, {}});
  out.push_back({"Landing", 0.3f, false, {{0, crouch, 0.78f}, {0.3f, g}}, {{0.01f, "PlaySFX", "Land"}}});
  // ---- punches and kicks
  out.push_back(Attack("Punch1", 0.35f, {{"LeftUpperArm", {-40, 0, 15}}, {"Chest", {4, 15, 0}}},
                       {{"LeftUpperArm", {-88, -10, 0}}, {"LeftLowerArm", {-8, 0, 0}}, {"Chest", {4, -20, 0}}}, "Whoosh"));
  // The chest turns from 30 to -35, a swing of 65 degrees that carries the right shoulder forward.
  // The Hips entry replaces the guard's 10 degrees by -20 and adds to the turn.
  out.push_back(Attack("Punch2", 0.4f, {{"RightUpperArm", {-20, 0, -25}}, {"Chest", {4, 30, 0}}},
                       {{"RightUpperArm", {-90, 10, 0}}, {"RightLowerArm", {-5, 0, 0}}, {"Chest", {6, -35, 0}},
                        {"Hips", {0, -20, 0}}}, "Whoosh"));
  // Rises out of a bent spine: 20 forward at the wind-up, 12 back at the impact, with the arm
  // going up to -160. The hips at 1.05 already apply to the wind-up, since Attack takes one height
  // for all its middle keys.
  out.push_back(Attack("Punch3", 0.55f, {{"RightUpperArm", {10, 0, -20}}, {"RightLowerArm", {-100, 0, 0}},
                                          {"Spine", {20, 0, 0}}},
                       {{"RightUpperArm", {-160, 0, -10}}, {"RightLowerArm", {-30, 0, 0}}, {"Spine", {-12, 0, 0}},
                        {"Chest", {-8, -25, 0}}}, "Whoosh", 0.5f, 1.05f));
  // The knee is drawn up first and then straightened: the lower leg goes from 100 to 5 while the
  // thigh rises only from -70 to -90.
  out.push_back(Attack("Kick1", 0.45f, {{"RightUpperLeg", {-70, 0, 0}}, {"RightLowerLeg", {100, 0, 0}}},
                       {{"RightUpperLeg", {-90, 0, 0}}, {"RightLowerLeg", {5, 0, 0}}, {"RightFoot", {-30, 0, 0}},
                        {"Spine", {-10, 0, 0}}}, "Whoosh"));
  out.push_back(Attack("Kick2", 0.45f, {{"LeftUpperLeg", {-70, 0, -10}}, {"LeftLowerLeg", {110, 0, 0}}},
                       {{"LeftUpperLeg", {-95, 0, -10}}, {"LeftLowerLeg", {5, 0, 0}}, {"Spine", {-14, 0, 0}},
                        {"Hips", {0, -25, 0}}}, "Whoosh"));
  // The force comes from the hips, which turn from 40 to -60 while the leg is held out sideways by
  // its Z angle.
  out.push_back(Attack("Kick3", 0.6f, {{"RightUpperLeg", {-40, 0, 40}}, {"RightLowerLeg", {90, 0, 0}},
                                        {"Hips", {0, 40, 0}}},
                       {{"RightUpperLeg", {-80, 0, 50}}, {"RightLowerLeg", {0, 0, 0}}, {"Hips", {0, -60, -10}},
                        {"Spine", {0, 0, 15}}}, "Whoosh", 0.4f));
  out.push_back(Attack("RunningPunch", 0.5f, {{"RightUpperArm", {-10, 0, -20}}, {"Spine", {25, 0, 0}}},
                       {{"RightUpperArm", {-95, 0, 0}}, {"RightLowerArm", {0, 0, 0}}, {"Spine", {25, 0, 0}},
                        {"LeftUpperLeg", {-50, 0, 0}}, {"RightUpperLeg", {30, 0, 0}}}, "Whoosh", 0.3f));
  // tuck already names every bone of the guard, so laying it over the guard inside Attack gives
  // tuck unchanged.
  out.push_back(Attack("RunningKick", 0.55f, tuck,
                       {{"RightUpperLeg", {-95, 0, 0}}, {"RightLowerLeg", {0, 0, 0}}, {"LeftUpperLeg", {-40, 0, 0}},
                        {"LeftLowerLeg", {90, 0, 0}}, {"Spine", {-20, 0, 0}}}, "Whoosh", 0.3f, 1.15f));
  Clip jumpKick = Attack("JumpKick", 0.4f, tuck,
                         {{"RightUpperLeg", {-85, 0, 0}}, {"RightLowerLeg", {0, 0, 0}}, {"LeftUpperLeg", {-50, 0, 0}},
                          {"LeftLowerLeg", {100, 0, 0}}, {"Spine", {-15, 0, 0}}}, "Whoosh");
  // Index 3 is the hold key at 65 % of the length. Copying it over the closing guard keeps the leg
  // out however long the fall lasts.
  jumpKick.keys.back().pose = jumpKick.keys[3].pose;  // stays extended until landing
  // Removes Ready, which is the last event only because no shake was passed above; with a shake
  // this would drop the CamShake and leave Ready in.
  jumpKick.events.pop_back();                         // landing ends it
  out.push_back(jumpKick);
  // The base for blows at a downed opponent and for the pickup, used with the hips at 0.6 to match
  // the folded legs.
  Pose kneel = With(g, {{"Spine", {35, 0, 0}}, {"LeftUpperLeg", {-80, 0, 0}}, {"LeftLowerLeg", {90, 0, 0}},
                        {"RightUpperLeg", {10, 0, 0}}, {"RightLowerLeg", {100, 0, 0}}});
  out.push_back(Attack("GroundPunch", 0.5f, With(kneel, {{"RightUpperArm", {-120, 0, 0}}, {"RightLowerArm", {-60, 0, 0}}}),
                       With(kneel, {{"RightUpperArm", {-60, 0, 0}}, {"RightLowerArm", {0, 0, 0}},
                                    {"Spine", {50, 0, 0}}}), "Whoosh", 0.3f, 0.6f));
  // Stays on its feet, unlike GroundPunch: the poses lie over the guard and the hips keep their
  // standing height.
  out.push_back(Attack("GroundKick", 0.5f, {{"RightUpperLeg", {-80, 0, 0}}, {"RightLowerLeg", {90, 0, 0}}},
                       {{"RightUpperLeg", {-40, 0, 0}}, {"RightLowerLeg", {10, 0, 0}}, {"Spine", {10, 0, 0}}},
                       "Whoosh", 0.3f));
  out.push_back(Attack("WeaponAttack", 0.6f, {{"RightUpperArm", {-170, 0, -10}}, {"RightLowerArm", {-40, 0, 0}},
                                               {"Spine", {-10, 0, 0}}},
                       {{"RightUpperArm", {-70, 0, 0}}, {"RightLowerArm", {-5, 0, 0}}, {"Spine", {25, 0, 0}}},
                       "WeaponSwing", 0.3f));
  // ---- defence and reactions
  Pose block = With(g, {{"LeftUpperArm", {-80, 0, 20}}, {"LeftLowerArm", {-140, 0, 0}},
                        {"RightUpperArm", {-75, 0, -20}}, {"RightLowerArm", {-145, 0, 0}}, {"Head", {15, 0, 0}},
                        {"Spine", {10, 0, 0}}});
  // The pose is the same in all three keys; only the hips sink by 0.01 and rise again, so a held
  // block does not look frozen.
  out.push_back({"Defend", 0.6f, true, {{0, block, 0.96f}, {0.3f, block, 0.95f}, {0.6f, block, 0.96f}}, {}});
  // The blow arrives within 0.08 s and the remaining 0.27 s are recovery. This one throws the head
  // and trunk back, while Hit2 folds them forward.
  out.push_back({"Hit1", 0.35f, false,
                 {{0, g}, {0.08f, With(g, {{"Head", {-35, 10, 0}}, {"Chest", {-15, 0, 0}}, {"Spine", {-10, 0, 0}}})},
                  {0.35f, g}}, {}});
  out.push_back({"Hit2", 0.35f, false,
                 {{0, g}, {0.08f, With(g, {{"Spine", {35, 0, 0}}, {"Chest", {15, 0, 0}}, {"Head", {10, 0, 0}}}), 0.95f},
                  {0.35f, g}}, {}});
  // Halfway between standing and lying: the hips tip back by 45 degrees instead of 88, with the
  // legs drawn up.
  Pose flying = With(Lying(), {{"Hips", {-45, 0, 0}}, {"LeftUpperLeg", {-50, 0, 0}}, {"RightUpperLeg", {-40, 0, 0}}});
  Pose lying = Lying();
  out.push_back({"KnockDown_Up", 0.5f, false, {{0, g}, {0.15f, flying, 1.0f}, {0.5f, flying, 0.9f}}, {}});
  // The hips drop from 0.8 to 0.18 in 0.35 s, and the camera shakes at 0.3 s, just before the body
  // is fully down.
  out.push_back({"KnockDown_Down", 0.35f, false, {{0, flying, 0.8f}, {0.35f, lying, 0.18f}},
                 {{0.3f, "CamShake", "", 0.3f}}});
  // Loops because the time spent on the floor is not known in advance; only the head moves a
  // little.
  out.push_back({"KnockDown_End", 1.0f, true, {{0, lying, 0.18f}, {0.5f, With(lying, {{"Head", {0, 0, 0}}}), 0.18f},
                                               {1.0f, lying, 0.18f}}, {}});
  // Begins and ends in the lying pose at 0.18, the same as KnockDown_End, so the two can follow
  // each other without a visible step.
  out.push_back({"GroundHit", 0.3f, false,
                 {{0, lying, 0.18f}, {0.08f, With(lying, {{"Chest", {-15, 0, 0}}, {"LeftUpperLeg", {-40, 0, -8}},
                                                          {"RightUpperLeg", {-45, 0, 8}}}), 0.22f},
                  {0.3f, lying, 0.18f}}, {}});
  Pose sitting = With(kneel, {{"Hips", {-10, 0, 0}}, {"Spine", {40, 0, 0}}, {"LeftUpperArm", {-20, 0, 30}},
                              {"RightUpperArm", {-20, 0, -30}}});
  // Starts where KnockDown_End rests and passes through a half-raised pose at 0.45, so the body
  // does not swing up stiffly from the floor.
  out.push_back({"StandUp", 0.8f, false, {{0, lying, 0.18f}, {0.35f, sitting, 0.45f}, {0.8f, g}}, {}});
  // Does not loop and ends lying, so the last pose is the one that stays. The drop sound at 0.7 s
  // falls between the flying key and the lying key.
  out.push_back({"Death", 1.0f, false,
                 {{0, g}, {0.2f, With(g, {{"Head", {-40, 0, 0}}, {"Spine", {-20, 0, 0}}, {"LeftUpperLeg", {0, 0, 0}}})},
                  {0.6f, flying, 0.6f}, {1.0f, lying, 0.18f}},
                 {{0.7f, "PlaySFX", "Drop"}}});
  // Not built by Attack, since it needs no hit test, but it still has to send Ready near its end.
  out.push_back({"Pickup", 0.5f, false,
                 {{0, g}, {0.25f, With(kneel, {{"RightUpperArm", {-60, 0, 0}}, {"RightLowerArm", {-10, 0, 0}}}), 0.6f},
                  {0.5f, g}},
                 {{0.48f, "Ready", ""}}});
  return out;
}

// The clip path comes from the name: "Kick1" plays anim/fighter/Kick1.json. A state whose name has
// no clip of that name would point to a file that is not written. An empty tag is left out, and
// notify attaches the behaviour that reports the end of the state.
Json State(const std::string& name, const char* tag, Json transitions, bool notify = false) {
  Json s{{"name", name}, {"clip", "anim/fighter/" + name + ".json"}};
  if (*tag) s["tag"] = tag;
  s["transitions"] = transitions;
  if (notify) s["behaviours"] = Json::array({Json{{"type", "StateMachineFunctions"}, {"NotifyAnimatorOnFinish", true}}});
  return s;
}

// The player's controller (player = true) or the enemies' (false): the same states; the player
// reads "Death" as a boolean and drives the jump, the enemy triggers "Death" and "Idle".
Json Controller(bool player) {
  // The player holds "Defend" (a bool); an enemy's block is one move (a trigger).
  Json params = Json::array({Param("MovementSpeed", "Float"), Param("Run", "Bool"),
                             Param("Defend", player ? "Bool" : "Trigger"), Param("isGrounded", "Bool"),
                             Param("isDead", "Bool")});
  // Must contain every name in the attacks list below, because the transitions test a parameter of
  // the same name as the state.
  const char* triggers[] = {"Idle", "Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3", "Hit1", "Hit2",
                            "KnockDown_Up", "KnockDown_Down", "KnockDown_End", "GroundHit", "StandUp", "Pickup",
                            "WeaponAttack", "RunningPunch", "RunningKick", "GroundPunch", "GroundKick", "JumpUp",
                            "JumpKick"};  // JumpKick marks the jump-kick record; its state follows JumpKickActive
  for (const char* t : triggers) params.push_back(Param(t, "Trigger"));
  params.push_back(Param("Falling", "Bool"));
  params.push_back(Param("JumpInProgress", "Bool"));
  params.push_back(Param("JumpKickActive", "Bool"));
  // A boolean stays set until it is changed and a trigger is spent by its transition, so the type
  // chosen here decides how the matching transition below has to treat re-entry.
  params.push_back(Param("Death", player ? "Bool" : "Trigger"));

  Json any = Json::array();
  // Each name is a trigger, a state and a clip at once. Pickup is listed too and so gets the
  // "Attack" tag and the same way back to Locomotion.
  const char* attacks[] = {"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3", "RunningPunch", "RunningKick",
                           "GroundPunch", "GroundKick", "WeaponAttack", "Pickup"};
  // Re-entry stays allowed, so a repeated trigger can restart the attack that is already playing.
  for (const char* a : attacks) any.push_back(To(a, Json::array({Cond("If", a)})));
  any.push_back(To("Hit1", Json::array({Cond("If", "Hit1")}), 0.03f));
  any.push_back(To("Hit2", Json::array({Cond("If", "Hit2")}), 0.03f));
  any.push_back(To("KnockDown_Up", Json::array({Cond("If", "KnockDown_Up")}), 0.05f));
  any.push_back(To("KnockDown_Down", Json::array({Cond("If", "KnockDown_Down")}), 0.05f));
  any.push_back(To("KnockDown_End", Json::array({Cond("If", "KnockDown_End")}), 0.1f));
  any.push_back(To("GroundHit", Json::array({Cond("If", "GroundHit")}), 0.03f));
  any.push_back(To("StandUp", Json::array({Cond("If", "StandUp")}), 0.1f));
  any.push_back(To("JumpUp", Json::array({Cond("If", "JumpUp")}), 0.05f));
  // JumpKickActive stays true for the whole kick. Without the ban on re-entry the state would keep
  // restarting itself while the flag is set.
  any.push_back(To("JumpKick", Json::array({Cond("If", "JumpKickActive")}), 0.05f, false));
  any.push_back(To("Defend", Json::array({Cond("If", "Defend")}), 0.05f, false));
  // The player's boolean remains true after death and would restart the fall over and over, hence
  // no re-entry there. The enemy's trigger fires once and needs no such ban.
  any.push_back(player ? To("Death", Json::array({Cond("If", "Death")}), 0.1f, false)
                       : To("Death", Json::array({Cond("If", "Death")}), 0.1f));
  // Lets an enemy be called back to Locomotion from any state, except when it is dead: the second
  // condition keeps a late Idle trigger from raising it again.
  if (!player) any.push_back(To("Locomotion", Json::array({Cond("If", "Idle"), Cond("IfNot", "isDead")}), 0.15f, false));

  Json states = Json::array();
  // enemies report their squared speed, the player its speed
  float walk = player ? 3.0f : 2.25f, run = player ? 6.0f : 9.0f;
  // Written out by hand because it blends three clips where State takes one. The enemy's
  // thresholds are squares: 2.25 belongs to 1.5 m/s and 9 to 3 m/s, while the player's 3 and 6 are
  // plain speeds. Changing a unit's speed means changing its threshold in the same measure.
  states.push_back(Json{{"name", "Locomotion"},
                        {"blendParameter", "MovementSpeed"},
                        {"motions", Json::array({Json{{"clip", "anim/fighter/Idle.json"}, {"threshold", 0}},
                                                 Json{{"clip", "anim/fighter/Walk.json"}, {"threshold", walk}},
                                                 Json{{"clip", "anim/fighter/Run.json"}, {"threshold", run}}})},
                        {"transitions", Json::array()}});
  for (const char* a : attacks) states.push_back(State(a, "Attack", Json::array({Back("Locomotion")})));
  // JumpUp passes to Falling by itself shortly before its end, so no parameter is needed for this
  // step.
  states.push_back(State("JumpUp", "Jump", Json::array({Back("Falling", 0.95f, 0.1f)})));
  // Needs both conditions: ground contact alone does not end the fall while the jump is still
  // marked as in progress.
  states.push_back(State("Falling", "Jump", Json::array({To("Landing", Json::array({Cond("If", "isGrounded"),
                                                                                    Cond("IfNot", "JumpInProgress")}))})));
  states.push_back(State("Landing", "", Json::array({Back("Locomotion", 0.8f, 0.1f)})));
  // Has no exit by time, which fits a clip that holds its last pose. The kick ends only when
  // JumpKickActive is cleared.
  states.push_back(State("JumpKick", "Attack", Json::array({To("Landing", Json::array({Cond("IfNot", "JumpKickActive")}))})));
  if (player)
    states.push_back(State("Defend", "Defend", Json::array({To("Locomotion", Json::array({Cond("IfNot", "Defend")}), 0.1f)})));
  else  // an enemy's block plays once and reports ready when it ends
    states.push_back(State("Defend", "Defend", Json::array({Back("Locomotion", 0.95f, 0.1f)}), true));
  states.push_back(State("Hit1", "Hit", Json::array({Back("Locomotion")})));
  states.push_back(State("Hit2", "Hit", Json::array({Back("Locomotion")})));
  // No way out of its own: it holds the airborne pose until a trigger from the any-state list,
  // such as KnockDown_Down, moves it on.
  states.push_back(State("KnockDown_Up", "KnockDown", Json::array()));
  states.push_back(State("KnockDown_Down", "KnockDown", Json::array({Back("KnockDown_End", 0.95f, 0.05f)})));
  // The unit stays down here until StandUp or another any-state trigger comes; a GroundHit returns
  // to this state when its clip is over.
  states.push_back(State("KnockDown_End", "KnockDown", Json::array()));
  states.push_back(State("GroundHit", "KnockDown", Json::array({Back("KnockDown_End", 0.95f, 0.05f)})));
  // Only the enemy's version reports its end through the behaviour; the player's returns to
  // Locomotion without a notice.
  states.push_back(State("StandUp", "", Json::array({Back("Locomotion", 0.95f, 0.1f)}), !player));
  // No transitions of its own, so the body stays down unless the any-state list moves it.
  states.push_back(State("Death", "Death", Json::array()));

  Json layer{{"name", "Base Layer"}, {"entryState", "Locomotion"}, {"states", states}, {"anyStateTransitions", any}};
  return Json{{"type", "AnimatorController"}, {"parameters", params}, {"layers", Json::array({layer})}};
}

}  // namespace

// Returns 2 for a wrong number of arguments and 1 at the first file that cannot be written. Files
// written before that stay, so a failed run can leave old and new clips mixed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fightclips DIR\n");
    return 2;
  }
  // The directory has to exist already. The controllers name their clips as anim/fighter/...,
  // whatever is passed here, so files written elsewhere must be moved there before they are found.
  std::string dir = argv[1];
  for (const Clip& c : Clips())
    if (!Write(dir + "/" + c.name + ".json", ClipJson(c))) return 1;
  if (!Write(dir + "/PlayerController.json", Controller(true))) return 1;
  if (!Write(dir + "/EnemyController.json", Controller(false))) return 1;
  return 0;
}
