/*
 * Checks a clip's keys, then works out where a bone or the root is at a given time. The builder
 * methods only append keys and clear `prepared_`, so OnLoaded, directly or through Prepare, has to
 * run after the last change. It validates the key arrays, fills each event's argument and sorts
 * the events. The samplers do no checks of their own and index the arrays on the strength of that
 * validation. They share Segment, which turns a time into a key index and a fraction.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace engine {

REGISTER_ASSET(AnimationClip)

namespace {

// Index i of the segment [times[i], times[i+1]] holding t, and the fraction within it.
// Times are few per curve (a handful of key poses): a forward scan beats a search.
inline void Segment(const std::vector<float>& times, float t, size_t& i, float& f) {
  // Both end cases return a fraction of 0, which tells callers to read key i alone. That matters
  // at the last key, where i + 1 would be past the end.
  size_t n = times.size();
  if (n < 2 || t <= times[0]) {
    i = 0;
    f = 0;
    return;
  }
  if (t >= times[n - 1]) {
    i = n - 1;
    f = 0;
    return;
  }
  // Stopping at n - 2 keeps i + 1 a valid key. With times 0, 0.5, 1 and t = 0.6, i becomes 1 and f
  // = 0.1 / 0.5 = 0.2.
  i = 0;
  while (i + 2 < n && times[i + 1] <= t) ++i;
  float span = times[i + 1] - times[i];
  f = span > 0 ? (t - times[i]) / span : 0.0f;
}

// Strictly increasing: equal neighbours fail. The negated comparison also fails when either
// neighbour is NaN.
bool Increasing(const std::vector<float>& times) {
  for (size_t i = 1; i < times.size(); ++i)
    if (!(times[i] > times[i - 1])) return false;
  return true;
}

}  // namespace

bool AnimationClip::OnLoaded(std::string& error) {
  // Cleared first, so a clip that passed earlier and now fails is left unprepared.
  prepared_ = false;
  // Written as a negation so that a NaN length is refused too.
  if (!(length > 0)) {
    error = "length must be above 0, got " + std::to_string(length);
    return false;
  }
  for (size_t b = 0; b < bones.size(); ++b) {
    const BoneCurve& c = bones[b];
    std::string where = "bones[" + std::to_string(b) + "] (" + c.bone + ")";
    if (c.bone.empty()) {
      error = where + ": no bone name";
      return false;
    }
    if (c.times.empty() || c.rotations.size() != c.times.size()) {
      error = where + ": needs one rotation per key time (" + std::to_string(c.times.size()) + " times, " +
              std::to_string(c.rotations.size()) + " rotations)";
      return false;
    }
    if (!c.positions.empty() && c.positions.size() != c.times.size()) {
      error = where + ": positions must be empty or one per key time";
      return false;
    }
    if (!Increasing(c.times)) {
      error = where + ": key times must increase";
      return false;
    }
  }
  if (!rootTimes.empty()) {
    if ((!rootPositions.empty() && rootPositions.size() != rootTimes.size()) ||
        (!rootYaws.empty() && rootYaws.size() != rootTimes.size())) {
      error = "rootPositions and rootYaws must be empty or one per root time";
      return false;
    }
    if (!Increasing(rootTimes)) {
      error = "root times must increase";
      return false;
    }
  } else if (!rootPositions.empty() || !rootYaws.empty()) {
    error = "root motion keys need rootTimes";
    return false;
  }
  for (AnimationEvent& e : events) {
    if (e.functionName.empty()) {
      error = "an event at " + std::to_string(e.time) + " s has no functionName";
      return false;
    }
    if (e.time < 0 || e.time > length) {
      error = "event " + e.functionName + " at " + std::to_string(e.time) + " s is outside the clip (0.." +
              std::to_string(length) + ")";
      return false;
    }
    // The first parameter that is set wins, and 0 or an empty string counts as not set. The
    // argument is rebuilt on each call, so preparing again after an edit picks up the new values.
    if (!e.stringParameter.empty()) e.argument_ = Value(e.stringParameter);
    else if (e.floatParameter != 0.0f) e.argument_ = Value(e.floatParameter);
    else if (e.intParameter != 0) e.argument_ = Value(e.intParameter);
    else e.argument_ = Value();
  }
  // Events fire in time order within a loop.
  for (size_t i = 1; i < events.size(); ++i)
    for (size_t j = i; j > 0 && events[j].time < events[j - 1].time; --j) std::swap(events[j], events[j - 1]);
  prepared_ = true;
  return true;
}

bool AnimationClip::Prepare() {
  std::string error;
  if (OnLoaded(error)) return true;
  Debug::LogError("AnimationClip '" + name + "': " + error);
  return false;
}

BoneCurve& AnimationClip::Key(const std::string& bone, float time, const Vector3& euler) {
  BoneCurve* c = nullptr;
  for (BoneCurve& b : bones)
    if (b.bone == bone) c = &b;
  if (!c) {
    // Growing `bones` may move its elements, so a BoneCurve reference from an earlier Key call
    // must not be kept past this.
    bones.push_back({});
    c = &bones.back();
    c->bone = bone;
  }
  // Keys are appended, not sorted: add them in rising time order, or OnLoaded rejects the curve.
  c->times.push_back(time);
  c->rotations.push_back(Quat::Euler(euler));
  // Keeps positions as long as times: a key without a position repeats the previous one.
  if (!c->positions.empty()) c->positions.push_back(c->positions.back());
  prepared_ = false;
  return *c;
}

BoneCurve& AnimationClip::Key(const std::string& bone, float time, const Vector3& euler, const Vector3& position) {
  BoneCurve& c = Key(bone, time, euler);
  // The first key with a position also gives it to the keys before it. After rotation-only keys at
  // 0 and 0.5, a positioned key at 1 leaves three equal positions.
  if (c.positions.empty()) c.positions.assign(c.times.size(), position);
  c.positions.back() = position;
  return c;
}

void AnimationClip::RootKey(float time, const Vector3& position, float yawDegrees) {
  rootTimes.push_back(time);
  rootPositions.push_back(position);
  rootYaws.push_back(yawDegrees);
  prepared_ = false;
}

// Use the returned reference before the next AddEvent or Prepare: growth may move the events, and
// sorting may put another event in its place.
AnimationEvent& AnimationClip::AddEvent(float time, const std::string& functionName) {
  events.push_back({});
  events.back().time = time;
  events.back().functionName = functionName;
  prepared_ = false;
  return events.back();
}

Quaternion AnimationClip::SampleRotation(const BoneCurve& c, float t) {
  size_t i;
  float f;
  Segment(c.times, t, i, f);
  if (f <= 0.0f) return c.rotations[i];
  return glm::slerp(c.rotations[i], c.rotations[i + 1], f);
}

// Valid only for a curve that has positions; SampleClip tests for that before calling.
Vector3 AnimationClip::SamplePosition(const BoneCurve& c, float t) {
  size_t i;
  float f;
  Segment(c.times, t, i, f);
  if (f <= 0.0f) return c.positions[i];
  return c.positions[i] + (c.positions[i + 1] - c.positions[i]) * f;
}

void AnimationClip::RootAt(float t, Vector3& position, float& yaw) const {
  size_t i;
  float f;
  Segment(rootTimes, t, i, f);
  position = Vector3(0.0f);
  yaw = 0.0f;
  if (!rootPositions.empty())
    position = f <= 0.0f ? rootPositions[i] : rootPositions[i] + (rootPositions[i + 1] - rootPositions[i]) * f;
  if (!rootYaws.empty()) yaw = f <= 0.0f ? rootYaws[i] : rootYaws[i] + (rootYaws[i + 1] - rootYaws[i]) * f;
}

void AnimationClip::SampleRoot(float normalizedTime, bool looping, Vector3& position, float& yaw) const {
  position = Vector3(0.0f);
  yaw = 0.0f;
  if (rootTimes.empty()) return;
  if (!looping) {
    RootAt(Mathf::Clamp01(normalizedTime) * length, position, yaw);
    return;
  }
  // Rounds down for negative times as well: -0.25 is loop -1 at phase 0.75.
  float loops = std::floor(normalizedTime);
  RootAt((normalizedTime - loops) * length, position, yaw);
  // Whole loops add the start-to-end motion. With a 1.4 m loop, 2.5 gives 0.7 + 2 * 1.4 = 3.5 m.
  // At exactly 1.0 the phase is 0 and one loop is added, so the result meets the end key without a
  // jump.
  if (loops != 0.0f) {
    Vector3 p0, p1;
    float y0, y1;
    RootAt(0.0f, p0, y0);
    RootAt(length, p1, y1);
    position += (p1 - p0) * loops;
    yaw += (y1 - y0) * loops;
  }
}

}  // namespace engine
