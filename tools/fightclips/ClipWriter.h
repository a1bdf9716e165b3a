/*
 * Turns key poses into the JSON of animation clips and supplies the small pieces from which
 * controllers are assembled. Poses are maps from bone name to angles; With lays changes over a
 * base pose, Key places a pose in time, and Clip gathers keys, events and root motion. ClipJson
 * turns this around, from poses per key to tracks per bone, and Write stores the result. The
 * structs are filled by position in braces, so the order of their members is part of their use.
 */
#pragma once
// What the clip tools share: key poses, clips as content JSON, controller pieces, writing files.
// A key pose names only the bones it moves; angles are Euler degrees in the bone's parent space.
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cliptool {

using Json = nlohmann::ordered_json;

struct V {
  float x = 0, y = 0, z = 0;
};
using Pose = std::map<std::string, V>;

struct Key {
  float time;
  Pose pose;
  float hips = 1.0f;      // m, Hips height
  float hipsZ = 0.0f;     // m, Hips forward offset
};

struct Event {
  float time;
  std::string fn;
  std::string s;
  float f = 0;
};

/// Root motion: metres moved forward by `time`.
struct RootKey {
  float time;
  float forward;
};

struct Clip {
  std::string name;
  float length;
  bool loop;
  std::vector<Key> keys;
  std::vector<Event> events;
  std::vector<RootKey> root = {};  // root motion along +Z, empty: none
};

// ClipJson walks this list and looks each name up in the poses, so a bone that is missing here or
// spelled differently in a pose is silently left out of the clip.
const char* const kBones[] = {"Hips", "Spine", "Chest", "Neck", "Head", "LeftShoulder", "LeftUpperArm",
                              "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm",
                              "RightHand", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "LeftToes",
                              "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes"};

// Works on a copy and replaces a bone's three angles as a whole: laying Chest {4, 15, 0} over {4,
// 5, 0} gives {4, 15, 0}, not a sum.
inline Pose With(Pose base, const Pose& over) {
  for (auto& [k, v] : over) base[k] = v;
  return base;
}

inline float R(float v) { return std::round(v * 10000.0f) / 10000.0f; }
inline Json Vec(float x, float y, float z) { return Json::array({R(x), R(y), R(z)}); }

inline Json ClipJson(const Clip& c) {
  Json j;
  j["type"] = "AnimationClip";
  j["length"] = R(c.length);
  j["loop"] = c.loop;
  Json bones = Json::array();
  for (const char* b : kBones) {
    Json times = Json::array(), rots = Json::array(), pos = Json::array();
    bool moves = false;
    for (const Key& k : c.keys) {
      times.push_back(R(k.time));
      // A bone the pose does not name gets zeros at this key, meaning the bind rotation and not
      // the previous key's angles. Poses are therefore built over a full base pose.
      V v;
      if (auto it = k.pose.find(b); it != k.pose.end()) v = it->second;
      rots.push_back(Vec(v.x, v.y, v.z));
      if (v.x != 0 || v.y != 0 || v.z != 0) moves = true;
      if (std::string(b) == "Hips") pos.push_back(Vec(0, k.hips, k.hipsZ));
    }
    // A bone at zero in every key adds nothing and is dropped. Hips stays regardless, because it
    // also carries the body height.
    if (!moves && std::string(b) != "Hips") continue;
    Json bone;
    bone["bone"] = b;
    bone["times"] = times;
    bone["rotations"] = rots;
    if (std::string(b) == "Hips") bone["positions"] = pos;
    bones.push_back(bone);
  }
  j["bones"] = bones;
  // Root motion has its own times, independent of the pose keys, and runs along Z only.
  if (!c.root.empty()) {
    Json times = Json::array(), positions = Json::array();
    for (const RootKey& k : c.root) {
      times.push_back(R(k.time));
      positions.push_back(Vec(0, 0, k.forward));
    }
    j["rootTimes"] = times;
    j["rootPositions"] = positions;
  }
  Json events = Json::array();
  for (const Event& e : c.events) {
    Json ev;
    ev["time"] = R(e.time);
    ev["functionName"] = e.fn;
    // An empty string or a zero number is left out of the event, and a clip without events gets no
    // "events" entry at all.
    if (!e.s.empty()) ev["stringParameter"] = e.s;
    if (e.f != 0) ev["floatParameter"] = R(e.f);
    events.push_back(ev);
  }
  if (!events.empty()) j["events"] = events;
  return j;
}

inline Json Param(const char* name, const char* type) { return Json{{"name", name}, {"type", type}}; }
inline Json Cond(const char* mode, const char* p, float threshold = 0) {
  Json c{{"mode", mode}, {"parameter", p}};
  // A threshold of 0 is not written, so a reader has to take a missing one as 0.
  if (threshold != 0) c["threshold"] = threshold;
  return c;
}
// Fires on conditions alone, with no exit time. The self flag is written only when false; a
// missing one leaves re-entry allowed.
inline Json To(const char* dest, Json conds, float duration = 0.05f, bool self = true) {
  Json t{{"destination", dest}, {"conditions", conds}, {"duration", duration}};
  if (!self) t["canTransitionToSelf"] = false;
  return t;
}
// The counterpart of To: it leaves by exit time with no condition, for states that end by
// themselves.
inline Json Back(const char* dest, float exitTime = 0.9f, float duration = 0.1f) {
  return Json{{"destination", dest}, {"hasExitTime", true}, {"exitTime", exitTime}, {"duration", duration}};
}
inline bool Write(const std::string& path, const Json& j) {
  // Creates or overwrites the file but not its directory; a missing directory makes the open fail
  // and gives false.
  std::ofstream f(path);
  if (!f) return false;
  // The first line is a comment, which strict JSON does not allow, so whatever reads these files
  // has to skip comments.
  f << "// Written by tools/fightclips; change the key poses there.\n" << j.dump(1) << "\n";
  return bool(f);
}

}  // namespace cliptool
