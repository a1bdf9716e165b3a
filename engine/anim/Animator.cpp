/*
 * Plays a controller's layered states on a bone hierarchy: parameters and queued requests become
 * transitions, times advance, events and behaviour calls go out, then the blended pose and the
 * root motion are written. The frame hooks call UpdateAll, which calls Advance on the registered
 * animators that are due; Advance binds if needed, runs Runtime::Step, then handles root motion
 * and target matching. Parameter changes take effect at once, while Play and CrossFade leave a
 * request on the layer for the next Step. Pose data lies in flat buffers sized by Bind, and
 * updating_ keeps callbacks from rebinding while those are in use.
 */
#include "engine/anim/Animator.h"

// Index:
//   - frame phase and registry      UpdateAll, OnEnable/OnDisable
//   - run-time state                Animator::Runtime (plays, layers, pose buffers)
//   - state queries                 length, speed, loop, blend weights, state info
//   - one update                    Step: requests, transitions, time, events, behaviours, pose, root
//   - binding                       Bind, bones, default pose
//   - public API                    parameters, Play/CrossFade, state info, layers, matching

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

REGISTER_COMPONENT(Animator)

// ---------------------------------------------------------------- frame phase and registry

namespace {

// Never destroyed: animators still alive at exit unregister from it.
std::vector<Animator*>& Registry() {
  static auto* r = new std::vector<Animator*>();
  return *r;
}
// Depth of the running UpdateAll passes. Above zero, Unregister blanks an entry instead of erasing
// it, so the loop's indices stay valid.
int g_iterating = 0;
// Set when blanked entries wait to be erased by the outermost pass.
bool g_holes = false;

// Initialising this constant adds both hooks at program start, so no setup call is needed.
// Animators on unscaled time run in the Normal hook.
[[maybe_unused]] const bool g_hooked = [] {
  Engine::AddHook(FrameHook::Animators, [] { Animator::UpdateAll(AnimatorUpdateMode::Normal); });
  Engine::AddHook(FrameHook::FixedAnimators, [] { Animator::UpdateAll(AnimatorUpdateMode::AnimatePhysics); });
  return true;
}();

void Unregister(Animator* a) {
  auto& r = Registry();
  auto it = std::find(r.begin(), r.end(), a);
  if (it == r.end()) return;
  if (g_iterating) {
    *it = nullptr;
    g_holes = true;
  } else {
    r.erase(it);
  }
}

/// Normalised linear blend along the shorter arc: the pose blend (close rotations, many bones).
inline Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
  // q and -q are the same rotation. A negative dot product means b is given in the form farther
  // from a, so flipping the sign of its weight blends the short way round.
  float s = glm::dot(a, b) < 0.0f ? -t : t;
  float u = 1.0f - t;
  Quaternion q(a.w * u + b.w * s, a.x * u + b.x * s, a.y * u + b.y * s, a.z * u + b.z * s);
  float len2 = glm::dot(q, q);
  // A zero-length blend cannot be normalized, so `a` is returned instead of dividing by zero.
  return len2 > 0.0f ? q * (1.0f / std::sqrt(len2)) : a;
}

// Position within the loop, also for negative times: -0.25 gives 0.75, since floor takes it down
// to -1.
inline float Frac(float n) { return n - std::floor(n); }

// One bit per parameter type, so that Param can accept several types at once, as SetBool does for
// bools and triggers.
constexpr int kTypeFloat = 1 << int(AnimatorControllerParameterType::Float);
constexpr int kTypeInt = 1 << int(AnimatorControllerParameterType::Int);
constexpr int kTypeBool = 1 << int(AnimatorControllerParameterType::Bool);
constexpr int kTypeTrigger = 1 << int(AnimatorControllerParameterType::Trigger);
// Longest run of loops one update fires events for (a frame is at most Time::maximumDeltaTime).
constexpr int kMaxEventLoops = 64;

}  // namespace

// Advances the enabled animators whose mode belongs to the phase: AnimatePhysics ones in the
// physics phase, the rest in the other. Entries are read by index because a callback may enable an
// animator, and the push_back can then reallocate the vector.
void Animator::UpdateAll(AnimatorUpdateMode phase) {
  auto& r = Registry();
  ++g_iterating;
  size_t n = r.size();  // animators enabled during the phase start next time
  for (size_t i = 0; i < n; ++i) {
    Animator* a = r[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    bool physics = a->updateMode == AnimatorUpdateMode::AnimatePhysics;
    if (physics != (phase == AnimatorUpdateMode::AnimatePhysics)) continue;
    a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
  // Compacting waits for the outermost pass; erasing in a nested one would shift entries under the
  // outer loop's index.
  if (--g_iterating == 0 && g_holes) {
    std::erase(r, nullptr);
    g_holes = false;
  }
}

void Animator::OnEnable() {
  if (!registered_) {
    Registry().push_back(this);
    registered_ = true;
  }
  // The rebind is just marked here and happens at the next EnsureBound. With
  // keepAnimatorStateOnDisable set, states and parameters carry on from where they stopped.
  if (!keepAnimatorStateOnDisable) needsBind_ = true;
}

void Animator::OnDisable() {
  if (registered_) Unregister(this);
  registered_ = false;
}

// ---------------------------------------------------------------- run-time state

struct Animator::ParamValue {
  // The parameter's declared type decides which field counts: f for Float, i for Int, b for Bool
  // and Trigger.
  float f = 0;
  int i = 0;
  bool b = false;
  float velocity = 0;  // of the damped SetFloat
};

// The playing state of one animator, kept across rebinds so that its vectors can reuse their
// storage. The helpers index without range checks and rely on `valid`, which Bind sets once the
// buffers and indices match the controller.
struct Animator::Runtime {
  /// One playing state of a layer.
  struct Play {
    // Index into the layer's states; -1 marks an unused play, for which Info returns a default
    // record.
    int state = -1;
    float time = 0;      // normalized, counting loops
    float prevTime = 0;  // before this update's advance
    float evalFrom = 0;  // normalized time of the last transition check (exit times)
    // Whether evalFrom itself belongs to the interval ExitTimeReached looks at: yes for a new
    // play, no once a check has covered that point.
    bool evalInclusive = true;
    bool fresh = true;    // started; enter call and events from `time` inclusive still due
    bool bornNow = true;  // started in this update
    bool frozen = false;  // pose replaced by the frozen blend of an interrupted transition
  };
  enum Request { kNone, kPlay, kCrossFade };
  // The list the running transition came from. Ordered interruption needs it, because `index`
  // ranks transitions within the source state's list alone.
  enum Group { kFromCode, kFromAnyState, kFromSource, kFromDestination };

  struct Layer {
    Play cur, next;
    bool inTransition = false;
    // True while the outgoing side of the blend is the stored snap* pose rather than a live sample
    // of `cur`.
    bool snapshotActive = false;
    float elapsed = 0, duration = 0;  // s
    // Null for a blend begun by a cross-fade request. Otherwise it points into the controller's
    // lists, and the address is compared to skip the transition that is already running.
    const AnimatorStateTransition* transition = nullptr;
    int group = kFromCode, index = -1;  // where the running transition is listed
    float weight = 1;
    // Play / CrossFade waiting for the next update.
    Request request = kNone;
    int requestState = -1;
    float requestTime = 0, requestDuration = 0;
    bool requestFixed = false;
    // What this update did, for events and behaviour calls.
    bool requestApplied = false;
    bool hasCompleted = false;
    Play completed;
    // States abandoned in this update that are still owed an exit call. Two places are enough: a
    // Play request during a blend abandons both `cur` and `next`, and a cut blend abandons one.
    Play dropped[2];
    int droppedCount = 0;
  };
  // A state's slice of Animator::behaviours_, which Bind fills in controller order.
  struct StateRt {
    int firstBehaviour = 0, behaviourCount = 0;
  };
  struct BindPose {
    Ref<Transform> bone;
    Quaternion rotation;
    Vector3 position;
  };

  std::shared_ptr<AnimatorController> controller;  // held while bound: callbacks may replace the field
  bool valid = false;
  std::vector<ParamValue> params;
  std::vector<Layer> layers;
  std::vector<std::vector<StateRt>> states;
  std::vector<BindPose> bindPoses;  // every bone ever bound, with its pose when first seen

  // Bones by slot (the controller's bone names) and the pose buffers, [layer * slots + slot].
  size_t slots = 0;
  std::vector<Ref<Transform>> bones;
  // The default and final arrays hold one pose of `slots` entries, the others one pose per layer.
  // With 20 slots, slot 3 of layer 2 is entry 2 * 20 + 3 = 43.
  std::vector<Quaternion> defaultRot, rot, snapRot, finalRot;
  std::vector<Vector3> defaultPos, pos, snapPos, finalPos;
  std::vector<float> rw, pw, snapRw, snapPw;  // how much of each bone the layer's states cover
  std::vector<uint8_t> animatesPosition;

  const AnimatorController& ctrl() const { return *controller; }
  const AnimatorState& State(int layer, int s) const { return ctrl().layers[size_t(layer)].states[size_t(s)]; }
  const AnimationClip& Clip(int index) const { return *ctrl().motionClips()[size_t(index)]; }

  // ---- state queries ----
  /// Value of a state's speed parameter (1 without one).
  float Multiplier(int index) const { return index >= 0 ? params[size_t(index)].f : 1.0f; }
  /// The two blend-tree clips around the parameter and the weight of the second.
  void Blend(const AnimatorState& s, int& a, int& b, float& t) const {
    // Needs at least one motion, with thresholds in ascending order. With thresholds 0, 2 and 6, a
    // value of 3 picks motions 1 and 2 with t = (3 - 2) / (6 - 2) = 0.25. Beyond either end, that
    // end's motion plays alone, shown by a == b and t = 0.
    float v = params[size_t(s.blendParameterIndex)].f;
    const auto& m = s.motions;
    size_t n = m.size();
    a = b = 0;
    t = 0;
    if (n == 1 || v <= m[0].threshold) return;
    if (v >= m[n - 1].threshold) {
      a = b = int(n - 1);
      return;
    }
    size_t i = 0;
    while (i + 2 < n && m[i + 1].threshold <= v) ++i;
    a = int(i);
    b = int(i + 1);
    t = (v - m[i].threshold) / (m[i + 1].threshold - m[i].threshold);
  }
  // A blend tree's length is interpolated between its two clips, which share one normalized time
  // and so stay in step: 1 s and 0.6 s at t = 0.5 give 0.8 s. A state without motion counts as 1 s
  // long.
  float Length(const AnimatorState& s) const {
    if (s.clipIndex >= 0) return Clip(s.clipIndex).length;
    if (s.motions.empty()) return 1.0f;
    int a, b;
    float t;
    Blend(s, a, b, t);
    float la = Clip(s.motions[size_t(a)].clipIndex).length, lb = Clip(s.motions[size_t(b)].clipIndex).length;
    return la + (lb - la) * t;
  }
  float Speed(const AnimatorState& s) const { return s.speed * Multiplier(s.speedParameterIndex); }
  // The state's own setting wins over the clip's. A blend tree that follows its clips goes by the
  // first motion, so looping does not flip while the parameter moves between motions.
  bool Loops(const AnimatorState& s) const {
    if (s.loop != StateLoop::Clip) return s.loop == StateLoop::Loop;
    if (s.clipIndex >= 0) return Clip(s.clipIndex).loop;
    if (!s.motions.empty()) return Clip(s.motions[0].clipIndex).loop;
    return false;
  }
  /// Seconds one loop of a state lasts at its current speed.
  float SecondsPerLoop(const AnimatorState& s) const {
    // Playing backwards takes as long as forwards: 2 s at speed -0.5 lasts 4 s. A state that
    // hardly moves would last almost forever, so its plain length is used instead.
    float sp = std::fabs(Speed(s));
    return sp > 1e-6f ? Length(s) / sp : Length(s);
  }
  AnimatorStateInfo Info(int layer, const Play& p) const {
    AnimatorStateInfo i;
    if (p.state < 0) return i;
    const AnimatorState& s = State(layer, p.state);
    i.fullPathHash = i.nameHash = s.fullPathHash;
    i.shortNameHash = s.shortNameHash;
    i.tagHash = s.tagHash;
    i.normalizedTime = p.time;
    i.length = Length(s);
    i.speed = s.speed;
    i.speedMultiplier = Multiplier(s.speedParameterIndex);
    i.loop = Loops(s);
    return i;
  }

  // ---- transitions ----
  bool ConditionHolds(const AnimatorCondition& c) const {
    const ParamValue& p = params[size_t(c.parameterIndex)];
    auto type = ctrl().parameters[size_t(c.parameterIndex)].type;
    // Greater and Less compare ints as floats, while Equals and NotEqual round the threshold and
    // compare whole numbers.
    float v = type == AnimatorControllerParameterType::Int ? float(p.i) : p.f;
    switch (c.mode) {
      case AnimatorConditionMode::If: return p.b;
      case AnimatorConditionMode::IfNot: return !p.b;
      case AnimatorConditionMode::Greater: return v > c.threshold;
      case AnimatorConditionMode::Less: return v < c.threshold;
      case AnimatorConditionMode::Equals:
        return type == AnimatorControllerParameterType::Int ? p.i == int(std::lround(c.threshold)) : v == c.threshold;
      case AnimatorConditionMode::NotEqual:
        return type == AnimatorControllerParameterType::Int ? p.i != int(std::lround(c.threshold)) : v != c.threshold;
    }
    return false;
  }
  /// Below 1 on a looping state: crossed (once per loop) since the last check; else reached.
  bool ExitTimeReached(float exitTime, const Play& p, bool loops) const {
    // Here the exit time is a threshold that, once passed, holds on later checks too, so a
    // transition still waiting for its conditions can be taken at a later time.
    if (!loops || exitTime >= 1.0f) return p.time >= exitTime;
    float lo = p.evalFrom;
    // k is the loop holding the first crossing since the last check. With exit time 0.75 and the
    // last check at 1.8, k = ceil(1.05) = 2, so the transition is due once time reaches 2.75. If
    // the last check fell exactly on 1.75, the next line moves k from 1 to 2 so that this crossing
    // does not count twice.
    float k = std::ceil(lo - exitTime);
    if (!p.evalInclusive && k + exitTime <= lo) k += 1.0f;
    // Time can be negative when a state plays backwards; crossings before the first loop do not
    // count.
    if (k < 0.0f) k = 0.0f;
    return k + exitTime <= p.time;
  }
  bool Holds(int layer, const AnimatorStateTransition& t, const Play& source) const {
    // Exit time is measured on the play the caller passes as source. A transition with neither
    // exit time nor conditions holds at once.
    if (t.hasExitTime && !ExitTimeReached(t.exitTime, source, Loops(State(layer, source.state)))) return false;
    for (const AnimatorCondition& c : t.conditions)
      if (!ConditionHolds(c)) return false;
    return true;
  }
  // Runs for the transition that is taken, so a trigger tested by one that failed stays set for
  // later checks. The type is checked because plain bools use the If mode too and must keep their
  // value.
  void ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
      if (c.mode == AnimatorConditionMode::If &&
          ctrl().parameters[size_t(c.parameterIndex)].type == AnimatorControllerParameterType::Trigger)
        params[size_t(c.parameterIndex)].b = false;
  }

  static Play Start(int state, float time) {
    Play p;
    p.state = state;
    // Equal times make the play begin cleanly at its offset: started at 0.5, a looping state looks
    // for exit times and events from 0.5 on, not for those before it.
    p.time = p.prevTime = p.evalFrom = time;
    return p;
  }
  static void Drop(Layer& L, const Play& p) {
    if (p.fresh || L.droppedCount == 2) return;  // never entered: nothing to exit
    L.dropped[L.droppedCount++] = p;
  }

  /// Starts a blend into `dest`. While another blend runs it is cut: its pose freezes and the
  /// state named by `keepSource` (true: the current one, false: the one being entered) stays.
  void BeginTransition(int li, const AnimatorStateTransition* t, int group, int index, int dest, float offset,
                       float duration, bool fixedDuration, bool keepSource) {
    Layer& L = layers[li];
    if (L.inTransition) {
      // The rot, pos and weight buffers still hold the blend sampled in the previous update, since
      // Step samples after it checks transitions. Copying them lets the new blend start from
      // exactly the pose last computed for this layer.
      size_t base = size_t(li) * slots;
      std::copy_n(rot.begin() + long(base), slots, snapRot.begin() + long(base));
      std::copy_n(pos.begin() + long(base), slots, snapPos.begin() + long(base));
      std::copy_n(rw.begin() + long(base), slots, snapRw.begin() + long(base));
      std::copy_n(pw.begin() + long(base), slots, snapPw.begin() + long(base));
      L.snapshotActive = true;
      if (keepSource) {
        Drop(L, L.next);
      } else {
        Drop(L, L.cur);
        L.cur = L.next;
      }
      // The state that stays no longer advances, fires events or adds root motion; the snapshot
      // stands in for its pose until the new blend ends.
      L.cur.frozen = true;
    }
    // A duration that is not fixed is a share of the source state's loop: 0.25 of a 2 s clip at
    // speed 2 is 0.25 s. It is read after the swap above, so a cut blend measures the state that
    // stayed.
    float seconds = fixedDuration ? duration : duration * SecondsPerLoop(State(li, L.cur.state));
    L.next = Start(dest, offset);
    L.inTransition = true;
    L.elapsed = 0;
    L.duration = seconds;
    L.transition = t;
    L.group = group;
    L.index = index;
  }
  bool Take(int li, const AnimatorStateTransition& t, int group, int index, bool keepSource) {
    ConsumeTriggers(t);
    BeginTransition(li, &t, group, index, t.destinationIndex, t.offset, t.duration, t.hasFixedDuration, keepSource);
    return true;
  }

  /// Checks a state's list; `limit` stops before that index (ordered interruption).
  bool TryList(int li, const std::vector<AnimatorStateTransition>& list, const Play& source, int group, int limit,
               bool keepSource) {
    const Layer& L = layers[li];
    // A limit of -1 matches no index, so the whole list is tried. A limit of 2 tries entries 0 and
    // 1, the ones that rank above the running transition.
    for (size_t i = 0; i < list.size() && int(i) != limit; ++i) {
      const AnimatorStateTransition& t = list[i];
      // The conditions of the running transition may still hold; without this skip it would cut
      // and restart itself on each update.
      if (&t == L.transition) continue;
      if (Holds(li, t, source)) return Take(li, t, group, int(i), keepSource);
    }
    return false;
  }
  bool TryAnyState(int li) {
    const Layer& L = layers[li];
    const auto& list = ctrl().layers[size_t(li)].anyStateTransitions;
    // During a blend the state being entered counts as the playing one, so a transition into it is
    // held back unless canTransitionToSelf is set.
    int playing = L.inTransition ? L.next.state : L.cur.state;
    for (size_t i = 0; i < list.size(); ++i) {
      const AnimatorStateTransition& t = list[i];
      if (&t == L.transition) continue;
      if (!t.canTransitionToSelf && t.destinationIndex == playing) continue;
      // Exit times are read from `cur` even during a blend, but the state being entered is the one
      // kept as source when that blend is cut.
      if (Holds(li, t, L.cur)) return Take(li, t, kFromAnyState, int(i), false);
    }
    return false;
  }
  void EvaluateTransitions(int li) {
    Layer& L = layers[li];
    // Any-state transitions are tried first and can cut a running blend whatever its
    // interruptionSource says.
    if (!TryAnyState(li)) {
      if (!L.inTransition) {
        TryList(li, State(li, L.cur.state).transitions, L.cur, kFromSource, -1, true);
      } else {
        auto source = L.transition ? L.transition->interruptionSource : TransitionInterruptionSource::None;
        const auto& fromSource = State(li, L.cur.state).transitions;
        const auto& fromDest = State(li, L.next.state).transitions;
        // The limit applies just to a running transition from the source's own list; an index from
        // another list would rank nothing here.
        int limit = L.group == kFromSource && L.transition && L.transition->orderedInterruption ? L.index : -1;
        auto trySource = [&] { return TryList(li, fromSource, L.cur, kFromSource, limit, true); };
        auto tryDest = [&] { return TryList(li, fromDest, L.next, kFromDestination, -1, false); };
        using S = TransitionInterruptionSource;
        switch (source) {
          case S::None: break;
          case S::Source: trySource(); break;
          case S::Destination: tryDest(); break;
          // The || stops at the first transition taken. Trying the second list after that would
          // work on plays that BeginTransition has already replaced.
          case S::SourceThenDestination: trySource() || tryDest(); break;
          case S::DestinationThenSource: tryDest() || trySource(); break;
        }
      }
    }
    // A play started in this update keeps its start as an inclusive bound, so an exit time lying
    // exactly on its offset is still found at the next check. For the others, the next check
    // begins just after the present time.
    for (Play* p : {&L.cur, &L.next})
      if (!p->bornNow) {
        p->evalFrom = p->time;
        p->evalInclusive = false;
      }
  }

  void ApplyRequest(int li) {
    Layer& L = layers[li];
    Request r = L.request;
    // Cleared first, so the early returns below use the request up as well.
    L.request = kNone;
    int s = L.requestState;
    if (r == kPlay) {
      // Playing the current state again without a time changes nothing. With a time it restarts,
      // and its behaviours get exit and enter calls.
      if (!L.inTransition && L.cur.state == s && L.requestTime == kKeepTime) return;
      Drop(L, L.cur);
      if (L.inTransition) Drop(L, L.next);
      L.inTransition = L.snapshotActive = false;
      L.transition = nullptr;
      L.cur = Start(s, L.requestTime == kKeepTime ? 0.0f : L.requestTime);
    } else {
      // The blend into that state is already under way and simply carries on.
      if (L.inTransition && L.next.state == s) return;
      float offset = L.requestTime;
      // An offset in seconds becomes a normalized one: 0.5 s into a 2 s state is 0.25. The lower
      // bound on the length prevents a division by zero.
      if (L.requestFixed) offset = offset / std::max(Length(State(li, s)), 1e-6f);
      else if (offset == kKeepTime) offset = 0;
      BeginTransition(li, nullptr, kFromCode, -1, s, offset, L.requestDuration, L.requestFixed, false);
    }
    // Makes Step skip the transition check for this layer, so that a transition which already
    // holds cannot replace the requested state in the same update. The early returns above leave
    // the check on.
    L.requestApplied = true;
  }

  // ---- time ----
  void AdvancePlay(int li, Play& p, float dt) const {
    p.prevTime = p.time;
    if (p.frozen) return;
    const AnimatorState& s = State(li, p.state);
    // Time counts in loops and is not wrapped: a 2 s state at speed 1 gains 0.05 from a 0.1 s
    // step, and 2.25 means a quarter into the third loop. A negative speed runs it backwards.
    p.time += dt * Speed(s) / std::max(Length(s), 1e-6f);
  }
  void AdvanceLayer(int li, float dt) {
    Layer& L = layers[li];
    AdvancePlay(li, L.cur, dt);
    if (!L.inTransition) return;
    AdvancePlay(li, L.next, dt);
    // The absolute value lets a blend finish even while the animator plays backwards.
    L.elapsed += std::fabs(dt);
    // A blend of zero duration ends here in the same update it began, so the new state shows at
    // once at full weight.
    if (L.elapsed >= L.duration) {
      // The finished source is set aside before it is overwritten, because its last events and its
      // exit call are still due later in this update.
      L.completed = L.cur;
      L.hasCompleted = true;
      L.cur = L.next;
      L.inTransition = L.snapshotActive = false;
      L.transition = nullptr;
    }
  }
  float TransitionWeight(const Layer& L) const {
    if (!L.inTransition) return 0.0f;
    return L.duration > 0 ? std::min(1.0f, L.elapsed / L.duration) : 1.0f;
  }

  // ---- events ----
  void FireClipEvents(Animator& a, const AnimationClip& c, const Play& p, bool loops) {
    if (c.events.empty()) return;
    float lo = std::min(p.prevTime, p.time), hi = std::max(p.prevTime, p.time);
    // The interval is open at its lower end, so an event lying where two forward updates meet
    // fires once. A fresh play includes its start, or an event at time 0 would be missed.
    bool inclusive = p.fresh;
    if (lo == hi && !inclusive) return;
    float invLength = 1.0f / c.length;
    auto crossed = [&](float x) { return (x > lo || (inclusive && x == lo)) && x <= hi; };
    // k walks the loops that the interval touches. From 0.9 to 1.2 in a 1 s clip, an event at 0.1
    // s is tried at 0.1 and 1.1, and the second fires. Without looping k stays 0, so events do not
    // repeat past the end.
    float k0 = loops ? std::floor(lo) : 0.0f;
    float k1 = loops ? std::min(std::floor(hi), k0 + float(kMaxEventLoops - 1)) : 0.0f;
    for (float k = k0; k <= k1; k += 1.0f)
      for (const AnimationEvent& e : c.events)
        if (crossed(k + e.time * invLength)) a.SendEvent(e);
  }
  void FireEvents(Animator& a, int li, const Play& p) {
    if (p.frozen) return;
    const AnimatorState& s = State(li, p.state);
    bool loops = Loops(s);
    if (s.clipIndex >= 0) {
      FireClipEvents(a, Clip(s.clipIndex), p, loops);
    } else if (!s.motions.empty()) {
      int ia, ib;
      float t;
      Blend(s, ia, ib, t);
      // Both clips of a blend tree fire their own events while they share the blend, so two clips
      // with the same event send it twice.
      if (t < 1.0f) FireClipEvents(a, Clip(s.motions[size_t(ia)].clipIndex), p, loops);
      if (t > 0.0f && ib != ia) FireClipEvents(a, Clip(s.motions[size_t(ib)].clipIndex), p, loops);
    }
  }

  // ---- behaviours ----
  enum Call { kEnter, kUpdate, kExit };
  void CallBehaviours(Animator& a, int li, const Play& p, Call call) {
    const StateRt& st = states[size_t(li)][size_t(p.state)];
    if (st.behaviourCount == 0) return;
    // Built once before the calls, so a parameter changed by one behaviour does not alter what the
    // next one is told.
    AnimatorStateInfo info = Info(li, p);
    for (int i = 0; i < st.behaviourCount; ++i) {
      StateMachineBehaviour* b = a.behaviours_[size_t(st.firstBehaviour + i)].get();
      switch (call) {
        case kEnter: b->OnStateEnter(&a, info, li); break;
        case kUpdate: b->OnStateUpdate(&a, info, li); break;
        case kExit: b->OnStateExit(&a, info, li); break;
      }
    }
  }
  void RunBehaviours(Animator& a, int li) {
    Layer& L = layers[li];
    // Exits come before the enter call of the state that took over.
    for (int i = 0; i < L.droppedCount; ++i) CallBehaviours(a, li, L.dropped[i], kExit);
    if (L.hasCompleted) {
      // A source can finish before it was entered, such as an entry state left by a zero-length
      // transition in the first update. It gets its enter call here so that enter and exit stay
      // paired.
      if (L.completed.fresh) CallBehaviours(a, li, L.completed, kEnter);
      CallBehaviours(a, li, L.completed, kExit);
    }
    CallBehaviours(a, li, L.cur, L.cur.fresh ? kEnter : kUpdate);
    if (L.inTransition) CallBehaviours(a, li, L.next, L.next.fresh ? kEnter : kUpdate);
  }
  void EndUpdate(int li) {
    Layer& L = layers[li];
    L.droppedCount = 0;
    L.hasCompleted = false;
    L.requestApplied = false;
    // Cleared last, since the events and the behaviour calls of this update both depend on
    // `fresh`.
    for (Play* p : {&L.cur, &L.next}) p->fresh = p->bornNow = false;
  }

  // ---- pose ----
  void Accumulate(size_t i, const Quaternion& q, float w) {
    // Keeps a running weighted mean: A at 0.25 and then B at 0.75 gives a weight sum of 1 and a
    // blend from A towards B by 0.75 / 1. The first value is stored whole whatever its weight; the
    // sum records how far the bone is covered, and WritePose applies that.
    float& cw = rw[i];
    if (cw <= 0.0f) {
      rot[i] = q;
      cw = w;
    } else {
      cw += w;
      rot[i] = Nlerp(rot[i], q, w / cw);
    }
  }
  void AccumulatePosition(size_t i, const Vector3& p, float w) {
    float& cw = pw[i];
    if (cw <= 0.0f) {
      pos[i] = p;
      cw = w;
    } else {
      cw += w;
      pos[i] += (p - pos[i]) * (w / cw);
    }
  }
  void SampleClip(int li, int clipIndex, float normalized, bool loops, float w) {
    const AnimationClip& c = Clip(clipIndex);
    // At time 2.25 a 2 s clip is read at 0.5 s when it loops, and held at its end, 2 s, when it
    // does not.
    float t = (loops ? Frac(normalized) : Mathf::Clamp01(normalized)) * c.length;
    const std::vector<int>& slotOf = ctrl().curveSlots(clipIndex);
    const std::vector<uint8_t>& mask = ctrl().layers[size_t(li)].maskedSlots;
    size_t base = size_t(li) * slots;
    for (size_t k = 0; k < c.bones.size(); ++k) {
      size_t s = size_t(slotOf[k]);
      // An empty mask lets the layer animate all its bones. A slot with a zero entry is skipped
      // and keeps weight 0, so the layers below show through.
      if (!mask.empty() && !mask[s]) continue;
      const BoneCurve& curve = c.bones[k];
      Accumulate(base + s, AnimationClip::SampleRotation(curve, t), w);
      if (!curve.positions.empty()) AccumulatePosition(base + s, AnimationClip::SamplePosition(curve, t), w);
    }
  }
  void SamplePlay(int li, const Play& p, float w) {
    if (w <= 0.0f) return;
    const AnimatorState& s = State(li, p.state);
    bool loops = Loops(s);
    if (s.clipIndex >= 0) {
      SampleClip(li, s.clipIndex, p.time, loops, w);
    } else if (!s.motions.empty()) {
      int ia, ib;
      float t;
      Blend(s, ia, ib, t);
      // The two shares add up to w, so a bone keyed in both clips gets the same cover as from a
      // single clip.
      if (t < 1.0f) SampleClip(li, s.motions[size_t(ia)].clipIndex, p.time, loops, w * (1.0f - t));
      if (t > 0.0f && ib != ia) SampleClip(li, s.motions[size_t(ib)].clipIndex, p.time, loops, w * t);
    }
  }
  void SampleLayer(int li) {
    const Layer& L = layers[li];
    size_t base = size_t(li) * slots;
    // Zero weights mark the slots as uncovered. The old rotations and positions can stay, because
    // the first contribution to a slot overwrites them.
    std::fill_n(rw.begin() + long(base), slots, 0.0f);
    std::fill_n(pw.begin() + long(base), slots, 0.0f);
    float w = TransitionWeight(L);
    if (L.snapshotActive) {
      for (size_t s = 0; s < slots; ++s) {
        size_t i = base + s;
        // The frozen pose fades out with the cover it had when it was cut, so bones that were
        // partly covered do not jump.
        if (snapRw[i] > 0.0f) Accumulate(i, snapRot[i], snapRw[i] * (1.0f - w));
        if (snapPw[i] > 0.0f) AccumulatePosition(i, snapPos[i], snapPw[i] * (1.0f - w));
      }
    } else {
      SamplePlay(li, L.cur, 1.0f - w);
    }
    if (L.inTransition) SamplePlay(li, L.next, w);
  }
  void WritePose() {
    // First layer over the default pose: bones its states do not cover keep their bind pose.
    for (size_t s = 0; s < slots; ++s) {
      // If just the outgoing state animates a bone and the blend is 0.3 through, rw is 0.7 and the
      // bone lies 0.7 of the way from its default pose to that state's.
      finalRot[s] = rw[s] >= 1.0f ? rot[s] : rw[s] > 0.0f ? Nlerp(defaultRot[s], rot[s], rw[s]) : defaultRot[s];
      finalPos[s] = pw[s] >= 1.0f ? pos[s] : defaultPos[s] + (pos[s] - defaultPos[s]) * pw[s];
    }
    // Higher layers override by their weight, for the bones their states cover.
    for (size_t li = 1; li < layers.size(); ++li) {
      float lw = layers[li].weight;
      if (lw <= 0.0f) continue;
      size_t base = li * slots;
      for (size_t s = 0; s < slots; ++s) {
        size_t i = base + s;
        // The weight sum is capped at 1, so that rounding cannot carry the blend past the layer's
        // own pose.
        if (rw[i] > 0.0f) finalRot[s] = Nlerp(finalRot[s], rot[i], lw * std::min(rw[i], 1.0f));
        if (pw[i] > 0.0f) finalPos[s] += (pos[i] - finalPos[s]) * (lw * std::min(pw[i], 1.0f));
      }
    }
    for (size_t s = 0; s < slots; ++s) {
      Transform* t = bones[s].get();
      // Slots whose bone Bind did not find are empty.
      if (!t) continue;
      // Bones without position keys get a rotation alone, so a position set by other code is kept.
      if (animatesPosition[s]) t->SetLocalPositionAndRotation(finalPos[s], finalRot[s]);
      else t->SetLocalRotation(finalRot[s]);
    }
  }

  // ---- root motion (first layer) ----
  void PlayRootDelta(int li, const Play& p, float w, Vector3& d, float& yaw) const {
    if (w <= 0.0f || p.frozen) return;
    const AnimatorState& s = State(li, p.state);
    bool loops = Loops(s);
    auto add = [&](int clipIndex, float cw) {
      const AnimationClip& c = Clip(clipIndex);
      if (!c.hasRootMotion()) return;
      Vector3 p0, p1;
      float y0, y1;
      // Both samples use time that counts loops, so passing the end of a loop does not pull the
      // object back. With an even 1.4 m per loop, going from 0.9 to 1.1 gives 1.54 - 1.26 = 0.28
      // m.
      c.SampleRoot(p.prevTime, loops, p0, y0);
      c.SampleRoot(p.time, loops, p1, y1);
      d += (p1 - p0) * cw;
      yaw += (y1 - y0) * cw;
    };
    if (s.clipIndex >= 0) {
      add(s.clipIndex, w);
    } else if (!s.motions.empty()) {
      int ia, ib;
      float t;
      Blend(s, ia, ib, t);
      if (t < 1.0f) add(s.motions[size_t(ia)].clipIndex, w * (1.0f - t));
      if (t > 0.0f && ib != ia) add(s.motions[size_t(ib)].clipIndex, w * t);
    }
  }
  void RootDelta(Vector3& d, float& yaw) const {
    d = Vector3(0.0f);
    yaw = 0.0f;
    // The first layer alone moves the object. This runs after Step, so when a blend has just ended
    // the new state already counts in full.
    const Layer& L = layers[0];
    float w = TransitionWeight(L);
    PlayRootDelta(0, L.cur, 1.0f - w, d, yaw);
    if (L.inTransition) PlayRootDelta(0, L.next, w, d, yaw);
  }

  /// One update of every layer, in the order of the header's list.
  void Step(Animator& a, float dt) {
    // A stage is finished for the whole set of layers before the next begins, so callbacks see
    // times that have already advanced throughout. A Play or CrossFade made in a callback waits
    // for the next update.
    int n = int(layers.size());
    for (int li = 0; li < n; ++li) {
      Layer& L = layers[li];
      if (L.request != kNone) ApplyRequest(li);
      if (!L.requestApplied) EvaluateTransitions(li);
    }
    for (int li = 0; li < n; ++li) AdvanceLayer(li, dt);
    for (int li = 0; li < n; ++li) {
      Layer& L = layers[li];
      // A layer without weight sends no events, but its transitions, times and behaviours keep
      // running, so it is in step when its weight rises again.
      if (li > 0 && L.weight <= 0.0f) continue;
      if (L.hasCompleted) FireEvents(a, li, L.completed);
      FireEvents(a, li, L.cur);
      if (L.inTransition) FireEvents(a, li, L.next);
    }
    // Behaviours run before sampling, so a blend parameter or layer weight they set already shapes
    // the pose of this update.
    for (int li = 0; li < n; ++li) RunBehaviours(a, li);
    for (int li = 0; li < n; ++li) {
      SampleLayer(li);
      EndUpdate(li);
    }
    WritePose();
  }
};

// ---------------------------------------------------------------- binding

Animator::Animator() = default;

Animator::~Animator() {
  if (registered_) Unregister(this);
}

// Binds on first use, also from const queries, hence the const_cast. A new controller is noticed
// by comparing pointers. During an update no rebind happens, because Step holds references into
// the runtime's vectors; the change is picked up at the next call after it.
bool Animator::EnsureBound() const {
  auto* self = const_cast<Animator*>(this);
  if (!updating_ && (needsBind_ || !rt_ || rt_->controller != runtimeAnimatorController)) self->Bind();
  return rt_ && rt_->valid;
}

void Animator::Rebind() {
  needsBind_ = true;
  // During an update just the flag is set, and the next EnsureBound outside it does the work.
  if (!updating_) Bind();
}

void Animator::Bind() {
  needsBind_ = false;
  Transform* root = transform();
  // Done before the early returns below, so GetBoneTransform can find the humanoid bones without a
  // usable controller.
  for (int b = 0; b < int(HumanBodyBones::LastBone); ++b)
    humanBones_[b] = root->FindDeep(HumanoidSkeleton::BoneName(HumanBodyBones(b)));

  // A rebind (the object switched on again, a new controller) starts from the entry states with
  // fresh parameters and behaviour copies, but in the storage of the last binding, so switching
  // an object on in play allocates nothing when its controller stays the same.
  std::shared_ptr<AnimatorController> previous;
  if (!rt_) rt_ = std::make_unique<Runtime>();
  else previous = std::move(rt_->controller);
  // Stays false if the controller is missing or cannot be prepared; EnsureBound then fails and the
  // public calls fall back to their defaults.
  rt_->valid = false;
  const bool sameController = previous && previous == runtimeAnimatorController;
  if (!sameController) behaviours_.clear();
  const size_t oldBehaviours = behaviours_.size();
  size_t behaviourAt = 0;
  // A match or root movement left over from the last binding must not carry into the new one.
  match_.active = false;
  deltaPosition_ = Vector3(0.0f);
  deltaRotation_ = Quat::identity();
  Runtime& r = *rt_;
  r.controller = runtimeAnimatorController;
  if (!r.controller) return;
  AnimatorController& c = *r.controller;
  if (!c.prepared()) {
    std::string error;
    if (!c.Prepare(error)) {
      Debug::LogError("Animator on '" + gameObject()->name + "': controller '" + c.name + "': " + error);
      return;
    }
  }

  r.params.assign(c.parameters.size(), ParamValue{});
  for (size_t i = 0; i < c.parameters.size(); ++i) {
    const AnimatorControllerParameter& p = c.parameters[i];
    r.params[i].f = p.defaultFloat;
    r.params[i].i = p.defaultInt;
    r.params[i].b = p.defaultBool;
  }

  // Behaviours: one copy per state slot, in controller order.
  r.layers.assign(c.layers.size(), Runtime::Layer{});
  r.states.resize(c.layers.size());
  for (size_t li = 0; li < c.layers.size(); ++li) {
    const AnimatorControllerLayer& layer = c.layers[li];
    // The first layer has full weight whatever its defaultWeight says, and SetLayerWeight refuses
    // to change it.
    r.layers[li].weight = li == 0 ? 1.0f : Mathf::Clamp01(layer.defaultWeight);
    r.layers[li].cur = Runtime::Start(layer.entryIndex, 0.0f);
    // Start marks the play as born in an update, but none is running here. Clearing the mark lets
    // the first transition check count as having covered the start.
    r.layers[li].cur.bornNow = false;
    r.states[li].resize(layer.states.size());
    for (size_t si = 0; si < layer.states.size(); ++si) {
      Runtime::StateRt& st = r.states[li][si];
      st.firstBehaviour = int(behaviourAt);
      for (const StateBehaviourSlot& slot : layer.states[si].behaviours) {
        if (!slot.behaviour) continue;
        // behaviourAt moves through the old copies in order. One that accepts the slot's values is
        // refilled in place; otherwise a clone takes its position.
        if (behaviourAt < oldBehaviours && behaviours_[behaviourAt]->CopyFrom(*slot.behaviour)) {
          ++behaviourAt;
          continue;
        }
        if (behaviourAt < behaviours_.size()) behaviours_[behaviourAt] = slot.behaviour->Clone();
        else behaviours_.push_back(slot.behaviour->Clone());
        ++behaviourAt;
      }
      st.behaviourCount = int(behaviourAt) - st.firstBehaviour;
    }
  }

  behaviours_.resize(behaviourAt);

  // Bones: found by name (or path) under this object; the pose they have when first bound is
  // their default pose.
  const auto& names = c.boneNames();
  r.slots = names.size();
  r.bones.resize(r.slots);
  r.defaultRot.resize(r.slots);
  r.defaultPos.resize(r.slots);
  r.animatesPosition.assign(r.slots, 0);
  std::string missing;
  for (size_t s = 0; s < r.slots; ++s) {
    const std::string& n = names[s];
    Transform* t = n.find('/') != std::string::npos ? root->Find(n) : root->FindDeep(n);
    r.bones[s] = t;
    if (!t) {
      missing += (missing.empty() ? "" : ", ") + n;
      // A missing bone keeps its slot, with neutral values, so slot numbers still agree with the
      // controller's.
      r.defaultRot[s] = Quat::identity();
      r.defaultPos[s] = Vector3(0.0f);
      continue;
    }
    // On a rebind the bones may stand in an animated pose. Looking up the pose remembered for this
    // transform keeps that from becoming the new default.
    auto known = std::find_if(r.bindPoses.begin(), r.bindPoses.end(),
                              [&](const Runtime::BindPose& b) { return b.bone.get() == t; });
    if (known == r.bindPoses.end()) {
      r.bindPoses.push_back({t, t->localRotation(), t->localPosition()});
      known = r.bindPoses.end() - 1;
    }
    r.defaultRot[s] = known->rotation;
    r.defaultPos[s] = known->position;
  }
  if (!missing.empty())
    Debug::LogWarning("Animator on '" + gameObject()->name + "': controller '" + c.name +
                      "' animates bones this object does not have: " + missing);
  for (size_t ci = 0; ci < c.motionClips().size(); ++ci) {
    const AnimationClip& clip = *c.motionClips()[ci];
    // One clip with position keys is enough to mark the slot. While a state without them plays,
    // the bone goes back to its default position.
    for (size_t k = 0; k < clip.bones.size(); ++k)
      if (!clip.bones[k].positions.empty()) r.animatesPosition[size_t(c.curveSlots(int(ci))[k])] = 1;
  }
  size_t all = r.slots * c.layers.size();
  r.rot.assign(all, Quat::identity());
  r.snapRot.assign(all, Quat::identity());
  r.pos.assign(all, Vector3(0.0f));
  r.snapPos.assign(all, Vector3(0.0f));
  r.rw.assign(all, 0.0f);
  r.pw.assign(all, 0.0f);
  r.snapRw.assign(all, 0.0f);
  r.snapPw.assign(all, 0.0f);
  r.finalRot.assign(r.slots, Quat::identity());
  r.finalPos.assign(r.slots, Vector3(0.0f));
  r.valid = true;
  // Comes after `valid` is set, so a behaviour can already use the animator's parameters and
  // states in this call.
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->OnAnimatorBound(this);
}

// ---------------------------------------------------------------- one update

void Animator::SendEvent(const AnimationEvent& e) {
  if (gameObject()->SendMessage(e.functionName, e.argument()) > 0) return;
  Warn(AnimatorHash(e.functionName) ^ 0x3c6ef372,
       "AnimationEvent '" + e.functionName + "' on '" + gameObject()->name + "' has no receiver");
}

void Animator::Advance(float deltaTime) {
  // The updating_ test also turns away a nested call from one of the callbacks below.
  if (updating_ || !EnsureBound()) return;
  updating_ = true;
  lastDeltaTime_ = deltaTime;
  Runtime& r = *rt_;
  r.Step(*this, deltaTime * speed);

  // Root motion: handed to OnAnimatorMove when a behaviour here overrides it, else applied.
  Vector3 local;
  float yaw;
  r.RootDelta(local, yaw);
  Transform* t = transform();
  Quaternion rotation = t->rotation();
  // Root motion is in the object's own space, so it is turned by the rotation the object has
  // before this update's yaw is added.
  deltaPosition_ = rotation * local;
  deltaRotation_ = yaw != 0.0f ? Quat::AngleAxis(yaw, Vec3::up) : Quat::identity();
  // The pose that root motion would lead to is stored before the handlers run, so it is up to date
  // while OnAnimatorMove is called.
  rootPosition_ = t->position() + deltaPosition_;
  rootRotation_ = glm::normalize(deltaRotation_ * rotation);
  GameObject* go = gameObject();
  bool handled = false;
  // The count is read again on each pass, since a handler may change the components.
  for (size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->componentAt(i);
    if (!(c->type().phases & kPhaseAnimatorMove)) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->isActiveAndEnabled() || !World::OverridesAnimatorMove(b)) continue;
    // One enabled override is enough to take over the movement, whatever applyRootMotion says.
    handled = true;
    b->OnAnimatorMove();
  }
  if (!handled && applyRootMotion && (local != Vector3(0.0f) || yaw != 0.0f))
    t->SetPositionAndRotation(rootPosition_, rootRotation_);
  // Matching comes after root motion, so it corrects the place that motion led to. updating_ stays
  // set until then, so the runtime cannot be rebound in between.
  ApplyMatch();
  updating_ = false;
}

// ---------------------------------------------------------------- public API

void Animator::Warn(int key, const std::string& text) const {
  // A key is logged once per animator, so a fault repeated each frame does not flood the log.
  // Callers mix a constant into the hash for some kinds of warning, so that different faults of
  // one name are kept apart.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Debug::LogWarning(text);
}

// The shared path of the typed getters and setters. A failed lookup warns once and returns null,
// on which setters do nothing and getters return 0 or false.
Animator::ParamValue* Animator::Param(int id, std::string_view name, int typeMask, const char* op) const {
  if (!EnsureBound()) {
    Warn(0, "Animator on '" + gameObject()->name + "' has no valid controller (" + op + ")");
    return nullptr;
  }
  int i = rt_->ctrl().FindParameter(id);
  auto label = [&] { return name.empty() ? "with hash " + std::to_string(id) : "'" + std::string(name) + "'"; };
  if (i < 0) {
    Warn(id, "Animator on '" + gameObject()->name + "': parameter " + label() + " does not exist (" + op + ")");
    return nullptr;
  }
  if (!(typeMask & (1 << int(rt_->ctrl().parameters[size_t(i)].type)))) {
    Warn(id ^ 0x1b873593, "Animator on '" + gameObject()->name + "': parameter " + label() + " is not of the type " +
                              op + " expects");
    return nullptr;
  }
  // The pointer leads into a vector that Bind refills, so it is to be used at once and not kept.
  return &rt_->params[size_t(i)];
}

void Animator::SetFloat(std::string_view name, float v) {
  if (ParamValue* p = Param(StringToHash(name), name, kTypeFloat, "SetFloat")) p->f = v;
}
void Animator::SetFloat(int id, float v) {
  if (ParamValue* p = Param(id, {}, kTypeFloat, "SetFloat")) p->f = v;
}
namespace {
void Damp(float& value, float& velocity, float target, float dampTime, float dt) {
  // With no time passed, as in a pause, value and velocity stay as they are.
  if (dt <= 0.0f) return;
  // Without damping the value jumps to the target, and the cleared velocity lets a later damped
  // call start from rest.
  if (dampTime <= 0.0f) {
    value = target;
    velocity = 0;
    return;
  }
  value = Mathf::SmoothDamp(value, target, velocity, dampTime, Mathf::Infinity, dt);
}
}  // namespace
void Animator::SetFloat(std::string_view name, float v, float dampTime, float dt) {
  if (ParamValue* p = Param(StringToHash(name), name, kTypeFloat, "SetFloat")) Damp(p->f, p->velocity, v, dampTime, dt);
}
void Animator::SetFloat(int id, float v, float dampTime, float dt) {
  if (ParamValue* p = Param(id, {}, kTypeFloat, "SetFloat")) Damp(p->f, p->velocity, v, dampTime, dt);
}
float Animator::GetFloat(std::string_view name) const {
  ParamValue* p = Param(StringToHash(name), name, kTypeFloat, "GetFloat");
  return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) const {
  ParamValue* p = Param(id, {}, kTypeFloat, "GetFloat");
  return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (ParamValue* p = Param(StringToHash(name), name, kTypeInt, "SetInteger")) p->i = v;
}
void Animator::SetInteger(int id, int v) {
  if (ParamValue* p = Param(id, {}, kTypeInt, "SetInteger")) p->i = v;
}
int Animator::GetInteger(std::string_view name) const {
  ParamValue* p = Param(StringToHash(name), name, kTypeInt, "GetInteger");
  return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
  ParamValue* p = Param(id, {}, kTypeInt, "GetInteger");
  return p ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool v) {
  // Triggers are accepted too, since both kinds live in `b`; setting one to false does the same as
  // ResetTrigger.
  if (ParamValue* p = Param(StringToHash(name), name, kTypeBool | kTypeTrigger, "SetBool")) p->b = v;
}
void Animator::SetBool(int id, bool v) {
  if (ParamValue* p = Param(id, {}, kTypeBool | kTypeTrigger, "SetBool")) p->b = v;
}
bool Animator::GetBool(std::string_view name) const {
  ParamValue* p = Param(StringToHash(name), name, kTypeBool | kTypeTrigger, "GetBool");
  return p && p->b;
}
bool Animator::GetBool(int id) const {
  ParamValue* p = Param(id, {}, kTypeBool | kTypeTrigger, "GetBool");
  return p && p->b;
}
void Animator::SetTrigger(std::string_view name) {
  // The trigger stays set over later updates until a transition testing it is taken or something
  // resets it.
  if (ParamValue* p = Param(StringToHash(name), name, kTypeTrigger, "SetTrigger")) p->b = true;
}
void Animator::SetTrigger(int id) {
  if (ParamValue* p = Param(id, {}, kTypeTrigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (ParamValue* p = Param(StringToHash(name), name, kTypeTrigger, "ResetTrigger")) p->b = false;
}
void Animator::ResetTrigger(int id) {
  if (ParamValue* p = Param(id, {}, kTypeTrigger, "ResetTrigger")) p->b = false;
}
bool Animator::HasParameter(int id) const { return EnsureBound() && rt_->ctrl().FindParameter(id) >= 0; }
int Animator::parameterCount() const { return EnsureBound() ? int(rt_->params.size()) : 0; }
const AnimatorControllerParameter* Animator::GetParameter(int i) const {
  if (!EnsureBound() || i < 0 || size_t(i) >= rt_->params.size()) return nullptr;
  return &rt_->ctrl().parameters[size_t(i)];
}

int Animator::LayerOfState(int stateHash, int layer, const char* op) const {
  if (!EnsureBound()) return -1;
  const AnimatorController& c = rt_->ctrl();
  // A layer of 0 or more is searched alone. A negative one searches the layers in order, and the
  // first that has the state wins.
  if (layer >= 0) {
    if (c.FindState(layer, stateHash) >= 0) return layer;
  } else {
    for (int li = 0; li < int(c.layers.size()); ++li)
      if (c.FindState(li, stateHash) >= 0) return li;
  }
  Warn(stateHash ^ 0x2545f491, std::string("Animator on '") + gameObject()->name + "': " + op + ": no state with hash " +
                                   std::to_string(stateHash) +
                                   (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
  return -1;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int li = LayerOfState(stateHash, layer, "Play");
  if (li < 0) return;
  Runtime::Layer& L = rt_->layers[size_t(li)];
  // A layer has room for one request, so a later Play or CrossFade before the next update replaces
  // this one. Until then the state queries still report the old state.
  L.request = Runtime::kPlay;
  L.requestState = rt_->ctrl().FindState(li, stateHash);
  L.requestTime = normalizedTime;
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
  int li = LayerOfState(stateHash, layer, "CrossFade");
  if (li < 0) return;
  Runtime::Layer& L = rt_->layers[size_t(li)];
  L.request = Runtime::kCrossFade;
  L.requestState = rt_->ctrl().FindState(li, stateHash);
  L.requestTime = normalizedTimeOffset;
  L.requestDuration = std::max(0.0f, normalizedDuration);
  L.requestFixed = false;
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
  int li = LayerOfState(stateHash, layer, "CrossFadeInFixedTime");
  if (li < 0) return;
  Runtime::Layer& L = rt_->layers[size_t(li)];
  L.request = Runtime::kCrossFade;
  L.requestState = rt_->ctrl().FindState(li, stateHash);
  L.requestTime = std::max(0.0f, fixedTimeOffset);
  L.requestDuration = std::max(0.0f, seconds);
  // Tells ApplyRequest to read the offset and the duration as seconds; CrossFade leaves them
  // normalized.
  L.requestFixed = true;
}

// During a blend this is still the state being left. The one being entered is reported as the next
// state until AdvanceLayer makes it current.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!EnsureBound() || layer < 0 || size_t(layer) >= rt_->layers.size()) return {};
  return rt_->Info(layer, rt_->layers[size_t(layer)].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!EnsureBound() || layer < 0 || size_t(layer) >= rt_->layers.size()) return {};
  const Runtime::Layer& L = rt_->layers[size_t(layer)];
  return L.inTransition ? rt_->Info(layer, L.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
  return EnsureBound() && layer >= 0 && size_t(layer) < rt_->layers.size() && rt_->layers[size_t(layer)].inTransition;
}

bool Animator::HasState(int layer, int stateHash) const {
  return EnsureBound() && rt_->ctrl().FindState(layer, stateHash) >= 0;
}

int Animator::layerCount() const { return EnsureBound() ? int(rt_->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) const {
  if (!EnsureBound()) return -1;
  const auto& layers = rt_->ctrl().layers;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return int(i);
  return -1;
}

std::string_view Animator::GetLayerName(int layer) const {
  if (!EnsureBound() || layer < 0 || size_t(layer) >= rt_->layers.size()) return {};
  // The view refers to the controller's own string, so it must not outlive the controller.
  return rt_->ctrl().layers[size_t(layer)].name;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (!EnsureBound() || layer <= 0 || size_t(layer) >= rt_->layers.size()) return;
  rt_->layers[size_t(layer)].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
  if (!EnsureBound() || layer < 0 || size_t(layer) >= rt_->layers.size()) return 0.0f;
  return rt_->layers[size_t(layer)].weight;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  if (bone < HumanBodyBones::Hips || bone >= HumanBodyBones::LastBone) return nullptr;
  // The result is not needed: the call is made so that Bind has filled humanBones_, which happens
  // even when it returns false.
  EnsureBound();
  return humanBones_[int(bone)].get();
}

// ---------------------------------------------------------------- target matching

void Animator::MatchTarget(const Vector3& position, const Quaternion& rotation, AvatarTarget bodyPart,
                           const MatchTargetWeightMask& weightMask, float startNormalizedTime,
                           float targetNormalizedTime) {
  if (!EnsureBound()) return;
  const Runtime::Layer& L = rt_->layers[0];
  // The times below refer to one state, so a call during a blend is ignored.
  if (L.inTransition) return;
  const AnimatorState& s = rt_->State(0, L.cur.state);
  // The window is moved into the loop now playing: at time 3.2, a start of 0.3 and a target of 0.6
  // become 3.3 and 3.6. If the target has already gone by, the call does nothing.
  float loop = std::floor(L.cur.time);
  float target = loop + targetNormalizedTime;
  if (L.cur.time > target) return;
  match_.active = true;
  match_.complete = false;
  match_.stateHash = s.fullPathHash;
  match_.start = loop + startNormalizedTime;
  match_.target = target;
  match_.last = L.cur.time;
  match_.position = position;
  match_.rotation = rotation;
  match_.part = bodyPart;
  match_.mask = weightMask;
}

void Animator::InterruptMatchTarget(bool completeMatch) {
  if (match_.active && completeMatch) {
    // Makes ApplyMatch close the whole remaining gap in one move, even before the window has
    // opened.
    match_.complete = true;
    ApplyMatch();
  }
  match_.active = false;
}

void Animator::ApplyMatch() {
  if (!match_.active || !rt_ || !rt_->valid) return;
  const Runtime::Layer& L = rt_->layers[0];
  const Runtime::Play& p = L.cur;
  // Once another state is current, the stored times mean nothing, so the match ends where it is.
  if (rt_->State(0, p.state).fullPathHash != match_.stateHash) {
    match_.active = false;
    return;
  }
  float t = p.time;
  bool forced = match_.complete;
  if (!forced && t < match_.start) {
    match_.last = t;
    return;
  }
  float from = std::max(match_.last, match_.start);
  // The share of the gap still left, not of the first one: going from 0.2 to 0.3 with the target
  // at 0.6 closes 0.1 / 0.4 = 0.25 of it. The gap is measured anew each update, so root motion in
  // between is corrected, and at the target alpha is 1.
  float alpha = forced || t >= match_.target || match_.target <= from ? 1.0f : (t - from) / (match_.target - from);
  Transform* root = transform();
  Vector3 rp = root->position();
  Quaternion rr = root->rotation();
  Vector3 offset(0.0f);
  HumanBodyBones part = HumanBodyBones::LastBone;
  switch (match_.part) {
    case AvatarTarget::Root: break;
    case AvatarTarget::Body: part = HumanBodyBones::Hips; break;
    case AvatarTarget::LeftFoot: part = HumanBodyBones::LeftFoot; break;
    case AvatarTarget::RightFoot: part = HumanBodyBones::RightFoot; break;
    case AvatarTarget::LeftHand: part = HumanBodyBones::LeftHand; break;
    case AvatarTarget::RightHand: part = HumanBodyBones::RightHand; break;
  }
  if (part != HumanBodyBones::LastBone)
    if (Transform* b = humanBones_[int(part)].get()) offset = b->position() - rp;
  Vector3 move = (match_.position - offset - rp) * match_.mask.positionXYZWeight * alpha;
  Quaternion r = match_.mask.rotationWeight > 0.0f ? Quat::Slerp(rr, match_.rotation, alpha * match_.mask.rotationWeight) : rr;
  root->SetPositionAndRotation(rp + move, r);
  match_.last = t;
  if (forced || t >= match_.target) match_.active = false;
}

}  // namespace engine
