// clipgen: writes the mannequin's clips, controller and skeleton prefab as content JSON from the
// key poses in engine/anim/MannequinClips.cpp.
//
//   clipgen DIR           write DIR/MannequinIdle.json ... (DIR is usually content/anim)
//   clipgen DIR --check   exit 1 when a file in DIR differs from what would be written
//
// Rotations are written as Euler degrees, numbers rounded to 0.0001.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/HumanoidSkeleton.h"
#include "engine/anim/MannequinClips.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// Turns the mannequin's clips, controller and bone table into ordered JSON trees, one builder per
// kind of asset, and prints them with its own layout. The entry point pairs each tree with a file
// name, renders it to text, and either writes that text or compares it with the file on disk. The
// comparison is of exact text, so key order, number rounding and line layout all count: keys come
// out in the order the builders assign them, and a change to any of the three can make existing
// files stale. Many optional fields are left out while they hold their default.
const char* const kContentFolder = "anim/";  // where the files live under content/

Json Round(float v) {
  // Scaling in double keeps float noise out of the text: 0.1f rounds to 1000 / 10000 and prints as
  // 0.1, not 0.10000000149.
  double r = std::round(double(v) * 10000.0) / 10000.0;
  // The 1e9 bound keeps the integer cast in range. A tiny negative such as -0.00002 rounds to -0.0
  // and leaves here as plain 0.
  if (r == std::floor(r) && std::fabs(r) < 1e9) return int64_t(r);  // whole numbers without ".0", no "-0"
  return r;
}
Json Vec(const Vector3& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
// Brings an angle into (-180, 180]: 270 becomes -90, and -180 becomes 180, so each direction has
// one spelling.
float Wrap(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a <= -180.0f) a += 360.0f;
  return a;
}
// The Euler angles of a rotation as an author would write them: of the two triples that give
// it, the one with the smaller angles ((x, y, z) and (180 - x, y + 180, z + 180) are the same).
Json Euler(const Quaternion& q) {
  Vector3 e = Quat::EulerAngles(q);
  Vector3 a(Wrap(e.x), Wrap(e.y), Wrap(e.z));
  // The second triple for the same rotation. For e = (170, 180, 180) the first sums to 530 while
  // this one is (10, 0, 0) and sums to 10, so it is chosen.
  Vector3 b(Wrap(180.0f - e.x), Wrap(e.y + 180.0f), Wrap(e.z + 180.0f));
  auto size = [](const Vector3& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); };
  // The margin makes near ties keep the first triple, so float noise can't flip the written angles
  // between two equal spellings.
  return Vec(size(b) + 1e-3f < size(a) ? b : a);
}

Json ClipJson(const AnimationClip& c) {
  Json j;
  j["type"] = "AnimationClip";
  j["length"] = Round(c.length);
  j["loop"] = c.loop;
  Json bones = Json::array();
  for (const BoneCurve& b : c.bones) {
    Json k;
    k["bone"] = b.bone;
    Json times = Json::array(), rotations = Json::array(), positions = Json::array();
    for (float t : b.times) times.push_back(Round(t));
    for (const Quaternion& q : b.rotations) rotations.push_back(Euler(q));
    for (const Vector3& p : b.positions) positions.push_back(Vec(p));
    k["times"] = times;
    k["rotations"] = rotations;
    // Bones that only rotate get no positions key at all, rather than an empty list.
    if (!positions.empty()) k["positions"] = positions;
    bones.push_back(k);
  }
  j["bones"] = bones;
  // Root motion depends on rootTimes: without times, root positions and yaws are not written even
  // if present.
  if (!c.rootTimes.empty()) {
    Json times = Json::array(), positions = Json::array(), yaws = Json::array();
    for (float t : c.rootTimes) times.push_back(Round(t));
    for (const Vector3& p : c.rootPositions) positions.push_back(Vec(p));
    for (float y : c.rootYaws) yaws.push_back(Round(y));
    j["rootTimes"] = times;
    if (!positions.empty()) j["rootPositions"] = positions;
    bool turns = false;
    // The test uses the raw yaws, before rounding, so a yaw of 0.00001 still writes the list
    // although it prints as 0.
    for (float y : c.rootYaws) turns = turns || y != 0.0f;
    if (turns) j["rootYaws"] = yaws;
  }
  if (!c.events.empty()) {
    Json events = Json::array();
    for (const AnimationEvent& e : c.events) {
      Json ev;
      ev["time"] = Round(e.time);
      ev["functionName"] = e.functionName;
      if (e.intParameter != 0) ev["intParameter"] = e.intParameter;
      if (e.floatParameter != 0.0f) ev["floatParameter"] = Round(e.floatParameter);
      if (!e.stringParameter.empty()) ev["stringParameter"] = e.stringParameter;
      events.push_back(ev);
    }
    j["events"] = events;
  }
  return j;
}

// Must agree with the file name chosen in main; both come from the clip's name, so MannequinIdle
// is referenced as anim/MannequinIdle.json. The pointer is dereferenced and must not be null.
std::string ClipPath(const std::shared_ptr<AnimationClip>& c) { return kContentFolder + c->name + ".json"; }

Json TransitionJson(const AnimatorStateTransition& t) {
  // Both tables are indexed by the enum's integer value, so they must keep the enumerators' order
  // and gain an entry when the enum does; otherwise names shift or the lookup runs past the end.
  static const char* modes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
  static const char* sources[] = {"None", "Source", "Destination", "SourceThenDestination", "DestinationThenSource"};
  // A default-constructed transition supplies the defaults to compare with, so changing a default
  // in the struct also changes which keys are written below.
  AnimatorStateTransition d;
  Json j;
  j["destination"] = t.destination;
  if (!t.conditions.empty()) {
    Json cs = Json::array();
    for (const AnimatorCondition& c : t.conditions) {
      Json cj;
      cj["mode"] = modes[int(c.mode)];
      cj["parameter"] = c.parameter;
      if (c.threshold != 0.0f) cj["threshold"] = Round(c.threshold);
      cs.push_back(cj);
    }
    j["conditions"] = cs;
  }
  if (t.hasExitTime) j["hasExitTime"] = true;
  // Written whenever the flag is set, even at 0, and dropped without it because it would then have
  // no meaning.
  if (t.hasExitTime) j["exitTime"] = Round(t.exitTime);
  if (t.hasFixedDuration != d.hasFixedDuration) j["hasFixedDuration"] = t.hasFixedDuration;
  j["duration"] = Round(t.duration);
  if (t.offset != 0.0f) j["offset"] = Round(t.offset);
  if (t.interruptionSource != d.interruptionSource) j["interruptionSource"] = sources[int(t.interruptionSource)];
  if (t.orderedInterruption != d.orderedInterruption) j["orderedInterruption"] = t.orderedInterruption;
  if (t.canTransitionToSelf != d.canTransitionToSelf) j["canTransitionToSelf"] = t.canTransitionToSelf;
  return j;
}

Json ControllerJson(const AnimatorController& c) {
  // Indexed by the parameter type's integer value, so the order must follow the enum, as in
  // TransitionJson.
  static const char* types[] = {"Float", "Int", "Bool", "Trigger"};
  Json j;
  j["type"] = "AnimatorController";
  Json params = Json::array();
  for (const AnimatorControllerParameter& p : c.parameters) {
    Json pj;
    pj["name"] = p.name;
    pj["type"] = types[int(p.type)];
    if (p.defaultFloat != 0.0f) pj["defaultFloat"] = Round(p.defaultFloat);
    if (p.defaultInt != 0) pj["defaultInt"] = p.defaultInt;
    if (p.defaultBool) pj["defaultBool"] = true;
    params.push_back(pj);
  }
  j["parameters"] = params;
  Json layers = Json::array();
  for (const AnimatorControllerLayer& l : c.layers) {
    Json lj;
    lj["name"] = l.name;
    if (l.defaultWeight != 1.0f) lj["defaultWeight"] = Round(l.defaultWeight);
    if (!l.entryState.empty()) lj["entryState"] = l.entryState;
    Json states = Json::array();
    for (const AnimatorState& s : l.states) {
      Json sj;
      sj["name"] = s.name;
      if (!s.tag.empty()) sj["tag"] = s.tag;
      // A state without a single clip is allowed and skips the key, but each blend motion below
      // must have a clip, since ClipPath dereferences it.
      if (s.clip) sj["clip"] = ClipPath(s.clip);
      if (!s.motions.empty()) {
        sj["blendParameter"] = s.blendParameter;
        Json ms = Json::array();
        for (const ChildMotion& m : s.motions) {
          Json mj;
          mj["clip"] = ClipPath(m.clip);
          mj["threshold"] = Round(m.threshold);
          ms.push_back(mj);
        }
        sj["motions"] = ms;
      }
      if (s.speed != 1.0f) sj["speed"] = Round(s.speed);
      Json ts = Json::array();
      for (const AnimatorStateTransition& t : s.transitions) ts.push_back(TransitionJson(t));
      if (!ts.empty()) sj["transitions"] = ts;
      states.push_back(sj);
    }
    lj["states"] = states;
    Json any = Json::array();
    for (const AnimatorStateTransition& t : l.anyStateTransitions) any.push_back(TransitionJson(t));
    if (!any.empty()) lj["anyStateTransitions"] = any;
    layers.push_back(lj);
  }
  j["layers"] = layers;
  return j;
}

Json SkeletonJson() {
  int count = 0;
  // The call fills in count as well as returning the table, so it has to come before the loops.
  const SkeletonBone* bones = HumanoidSkeleton::Bones(count);
  // Each bone holds its children, built depth first.
  std::vector<std::vector<int>> children(size_t(HumanBodyBones::LastBone));
  // The outer index is a bone id, but the stored values are rows of the table. LastBone serves
  // both as the size of the list and as the mark for "no parent", so roots are skipped here and
  // picked up at the end.
  for (int i = 0; i < count; ++i)
    if (bones[i].parent != HumanBodyBones::LastBone) children[size_t(bones[i].parent)].push_back(i);
  // Takes a table row, not a bone id. It is a std::function because a lambda held in auto can't
  // call itself by name; the captured locals outlive it, as it is used only inside this function.
  std::function<Json(int)> build = [&](int i) {
    Json b;
    b["name"] = HumanoidSkeleton::BoneName(bones[i].bone);
    b["position"] = Vec(bones[i].localPosition);
    if (!children[size_t(bones[i].bone)].empty()) {
      Json kids = Json::array();
      for (int k : children[size_t(bones[i].bone)]) kids.push_back(build(k));
      b["children"] = kids;
    }
    return b;
  };
  Json root;
  root["comment"] = "The mannequin's bones and animator; meshes, colliders and joints go on the bones.";
  root["name"] = "Mannequin";
  Json animator;
  animator["type"] = "Animator";
  animator["runtimeAnimatorController"] = std::string(kContentFolder) + "MannequinController.json";
  root["components"] = Json::array({animator});
  Json kids = Json::array();
  // Starts one tree at each bone without a parent. Siblings keep the order of the table, which
  // keeps the output stable between runs.
  for (int i = 0; i < count; ++i)
    if (bones[i].parent == HumanBodyBones::LastBone) kids.push_back(build(i));
  root["children"] = kids;
  return root;
}

// Pretty print with arrays of numbers (and of number arrays) kept on one line.
bool Flat(const Json& j) {
  // A scalar is flat and an object never is, even an empty one. An empty array passes the loop and
  // prints as [].
  if (!j.is_array()) return !j.is_object();
  // [[0, 10, 0], [4, 0, 0]] is flat; a single object at any depth makes the whole array go over
  // several lines.
  for (const Json& e : j)
    if (e.is_object() || (e.is_array() && !Flat(e))) return false;
  return true;
}
void WriteFlat(const Json& j, std::ostringstream& out) {
  if (!j.is_array()) {
    out << j.dump();
    return;
  }
  out << "[";
  for (size_t i = 0; i < j.size(); ++i) {
    if (i) out << ", ";
    WriteFlat(j[i], out);
  }
  out << "]";
}
// Starts printing at the current column, since the caller has already written the padding or the
// key. Only inner lines and the closing bracket are indented here.
void Write(const Json& j, std::ostringstream& out, int indent) {
  std::string pad(size_t(indent + 2), ' '), end(size_t(indent), ' ');
  // Has to come before the array branch, which would put each number on a line of its own.
  if (Flat(j)) {
    WriteFlat(j, out);
    return;
  }
  if (j.is_array()) {
    out << "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out << pad;
      Write(j[i], out, indent + 2);
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << end << "]";
    return;
  }
  out << "{\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    // Dumping the key as a JSON string adds the quotes and escapes any special characters.
    out << pad << Json(it.key()).dump() << ": ";
    Write(it.value(), out, indent + 2);
    out << (i + 1 < j.size() ? ",\n" : "\n");
  }
  out << end << "}";
}
std::string Text(const Json& j) {
  std::ostringstream out;
  // This line is not strict JSON, so a reader of these files must accept comments.
  out << "// Written by tools/clipgen from engine/anim/MannequinClips.cpp; change the key poses there.\n";
  Write(j, out, 0);
  out << "\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  // The argument count is tested before argv[2] is read, so the option is looked at only when it
  // exists.
  if (argc < 2 || (argc == 3 && std::string(argv[2]) != "--check") || argc > 3) {
    std::fprintf(stderr, "usage: clipgen DIR [--check]\n");
    return 2;
  }
  std::string dir = argv[1];
  bool check = argc == 3;
  auto idle = MannequinClips::Idle(), walk = MannequinClips::Walk(), punch = MannequinClips::Punch();
  auto controller = MannequinClips::Controller(idle, walk, punch);
  std::vector<std::pair<std::string, Json>> files = {
      {idle->name, ClipJson(*idle)},
      {walk->name, ClipJson(*walk)},
      {punch->name, ClipJson(*punch)},
      {controller->name, ControllerJson(*controller)},
      {"MannequinSkeleton", SkeletonJson()},
  };
  int stale = 0;
  for (auto& [name, json] : files) {
    std::string path = dir + "/" + name + ".json";
    std::string text = Text(json);
    if (check) {
      std::ifstream in(path);
      std::stringstream have;
      have << in.rdbuf();
      // A file that can't be opened leaves the stream failed and counts as stale. The loop goes
      // on, so one run names each stale file.
      if (!in || have.str() != text) {
        std::fprintf(stderr, "%s is not what clipgen writes; run clipgen %s\n", path.c_str(), dir.c_str());
        ++stale;
      }
      continue;
    }
    std::ofstream out(path);
    out << text;
    // Tested after the write, which also catches a failed open, for example when DIR doesn't
    // exist. Files written before the failure stay in place.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  return stale ? 1 : 0;
}
