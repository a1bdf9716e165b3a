/*
 * Turns an authored or code-built state machine into index tables that can be played without name
 * lookups. The VisitFields methods carry the authored data, and a bad enumeration name waits in
 * `fault` instead of stopping the load. The Add methods append to the same lists. Prepare then
 * checks the whole tree, stopping at the first error, and writes indices and hashes back into the
 * authored structs. Order matters inside it: parameters come first, then each layer's states
 * before its transitions, and bones once all clips are known. Anything changed afterwards needs
 * Prepare again.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

REGISTER_ASSET(AnimatorController)

namespace {

// Enumerations are authored by name; a bad name is kept as a fault that Prepare reports.
template <class E, size_t N>
void VisitNamed(FieldVisitor& v, const char* field, E& value, const char* const (&names)[N], std::string& fault) {
  // The field travels as text, starting from the current value's name. If the visitor leaves the
  // text alone, as when it only writes or finds no such field, the early return below keeps
  // `value` as it was.
  std::string before = names[size_t(value)];
  std::string s = before;
  v.Field(field, s);
  if (s == before) return;
  for (size_t i = 0; i < N; ++i)
    if (s == names[i]) {
      // The position in `names` becomes the enumerator, so each table below must list its names in
      // the enum's declaration order.
      value = E(i);
      return;
    }
  std::string all;
  for (size_t i = 0; i < N; ++i) all += std::string(i ? ", " : "") + names[i];
  // `value` keeps its earlier setting here; only the fault text records the bad name, and Prepare
  // puts the path of the owning element in front of it.
  fault = std::string(field) + ": \"" + s + "\" is not one of " + all;
}

const char* const kParameterTypes[] = {"Float", "Int", "Bool", "Trigger"};
const char* const kConditionModes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
const char* const kInterruptionSources[] = {"None", "Source", "Destination", "SourceThenDestination",
                                            "DestinationThenSource"};
const char* const kStateLoops[] = {"Clip", "Loop", "Once"};

// Bool and Trigger accept only If and IfNot; Float and Int accept only the four comparisons. Thus
// Greater on a Trigger is refused, while Equals on a Float passes.
bool ConditionFits(AnimatorConditionMode m, AnimatorControllerParameterType t) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  bool logical = m == M::If || m == M::IfNot;
  if (t == T::Bool || t == T::Trigger) return logical;
  return !logical;
}

}  // namespace

void AnimatorControllerParameter::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  VisitNamed(v, "type", type, kParameterTypes, fault);
  v.Field("defaultFloat", defaultFloat);
  v.Field("defaultInt", defaultInt);
  v.Field("defaultBool", defaultBool);
}

void AnimatorCondition::VisitFields(FieldVisitor& v) {
  VisitNamed(v, "mode", mode, kConditionModes, fault);
  v.Field("parameter", parameter);
  v.Field("threshold", threshold);
}

void AnimatorStateTransition::VisitFields(FieldVisitor& v) {
  v.Field("destination", destination);
  v.Field("conditions", conditions);
  v.Field("hasExitTime", hasExitTime);
  v.Field("exitTime", exitTime);
  v.Field("hasFixedDuration", hasFixedDuration);
  v.Field("duration", duration);
  v.Field("offset", offset);
  VisitNamed(v, "interruptionSource", interruptionSource, kInterruptionSources, fault);
  v.Field("orderedInterruption", orderedInterruption);
  v.Field("canTransitionToSelf", canTransitionToSelf);
}

// Returns the transition itself, so calls can be chained to add several conditions. The parameter
// name is not looked up here; Prepare does that, so the parameter may be added to the controller
// later.
AnimatorStateTransition& AnimatorStateTransition::When(std::string parameter, AnimatorConditionMode mode,
                                                       float threshold) {
  AnimatorCondition c;
  c.mode = mode;
  c.parameter = std::move(parameter);
  c.threshold = threshold;
  conditions.push_back(std::move(c));
  return *this;
}

void StateBehaviourSlot::VisitFields(FieldVisitor& v) {
  // The type comes first: it decides which fields follow on the same object.
  if (behaviour && type.empty()) type = behaviour->typeName();
  v.Field("type", type);
  // The existing object is kept while its type still matches, so fields it already holds survive
  // when the visitor leaves them alone. A changed type gets a fresh object. If the slot ends up
  // without a behaviour, its fields are skipped and Prepare reports the type name.
  if (!behaviour || type != behaviour->typeName()) behaviour = StateMachineBehaviours::Create(type);
  if (behaviour) behaviour->VisitFields(v);
}

void AnimatorState::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("tag", tag);
  v.Field("clip", clip);
  v.Field("clipName", clipName);
  v.Field("blendParameter", blendParameter);
  v.Field("motions", motions);
  v.Field("speed", speed);
  v.Field("speedParameter", speedParameter);
  VisitNamed(v, "loop", loop, kStateLoops, fault);
  v.Field("transitions", transitions);
  v.Field("behaviours", behaviours);
}

AnimatorStateTransition& AnimatorState::AddTransition(const std::string& destinationState) {
  // Growing the vector can move its elements, which is why a reference from an earlier call must
  // not be used after this one.
  transitions.push_back({});
  transitions.back().destination = destinationState;
  return transitions.back();
}

AnimatorState& AnimatorControllerLayer::AddState(const std::string& n, std::shared_ptr<AnimationClip> c) {
  states.push_back({});
  states.back().name = n;
  states.back().clip = std::move(c);
  return states.back();
}

AnimatorState& AnimatorControllerLayer::AddBlendState(const std::string& n, const std::string& parameter,
                                                      std::vector<std::pair<std::shared_ptr<AnimationClip>, float>> cs) {
  // The state is created without a clip, because Prepare refuses one that has both a clip and
  // motions. The pairs must already be in increasing threshold order; nothing sorts them.
  AnimatorState& s = AddState(n);
  s.blendParameter = parameter;
  for (auto& [clip, threshold] : cs) {
    ChildMotion m;
    m.clip = clip;
    m.threshold = threshold;
    s.motions.push_back(std::move(m));
  }
  return s;
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(const std::string& destinationState) {
  anyStateTransitions.push_back({});
  anyStateTransitions.back().destination = destinationState;
  return anyStateTransitions.back();
}

// Compares names rather than hashes, so it works while building, before Prepare has run. The
// pointer goes into `states` and is invalidated when that list reallocates.
AnimatorState* AnimatorControllerLayer::FindState(const std::string& n) {
  for (AnimatorState& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

AnimatorControllerParameter& AnimatorController::AddParameter(const std::string& n, AnimatorControllerParameterType t) {
  parameters.push_back({});
  parameters.back().name = n;
  parameters.back().type = t;
  // The hash table no longer covers the whole list, so the controller has to be prepared again
  // before it is played.
  prepared_ = false;
  return parameters.back();
}

AnimatorControllerLayer& AnimatorController::AddLayer(const std::string& n, float weight) {
  layers.push_back({});
  layers.back().name = n;
  layers.back().defaultWeight = weight;
  prepared_ = false;
  return layers.back();
}

bool AnimatorController::OnLoaded(std::string& error) { return Prepare(error); }

int AnimatorController::FindParameter(int hash) const {
  // Indices start at 0, so the probe (hash, -1) sorts just before a real entry with that hash.
  // With entries (5, 2) and (9, 0), looking up 9 lands on (9, 0) and gives 0; looking up 7 lands
  // there too, but the hash differs and the result is -1.
  auto it = std::lower_bound(parameterByHash_.begin(), parameterByHash_.end(), std::pair<int, int>(hash, -1));
  return it != parameterByHash_.end() && it->first == hash ? it->second : -1;
}

// A bad layer number gives -1 just as an unknown state does. The hashes compared are those Prepare
// stored; if several states match, the lowest index wins.
int AnimatorController::FindState(int layer, int hash) const {
  if (layer < 0 || size_t(layer) >= layers.size()) return -1;
  const auto& states = layers[size_t(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return int(i);
  return -1;
}

bool AnimatorController::Prepare(std::string& error) {
  // Cleared first so that a failure at any point below leaves the controller unprepared, even if
  // it was prepared before. The tables are emptied for the same reason: a repeated call rebuilds
  // them instead of appending.
  prepared_ = false;
  motionClips_.clear();
  boneNames_.clear();
  curveSlots_.clear();
  parameterByHash_.clear();

  // Parameters: unique names, looked up by hash.
  for (size_t i = 0; i < parameters.size(); ++i) {
    AnimatorControllerParameter& p = parameters[i];
    std::string where = "parameters[" + std::to_string(i) + "]";
    if (!p.fault.empty()) {
      error = where + "." + p.fault;
      return false;
    }
    if (p.name.empty()) {
      error = where + ": no name";
      return false;
    }
    p.nameHash = AnimatorHash(p.name);
    // The lookup sees only the parameters before this one. It compares hashes, so two different
    // names with the same hash are refused as well, which keeps each hash tied to one index.
    if (FindParameter(p.nameHash) >= 0) {
      error = where + ": a second parameter named \"" + p.name + "\"";
      return false;
    }
    // Inserting at the sorted position keeps the table ready for the binary search that the next
    // round of this loop performs.
    parameterByHash_.insert(std::lower_bound(parameterByHash_.begin(), parameterByHash_.end(),
                                             std::pair<int, int>(p.nameHash, -1)),
                            {p.nameHash, int(i)});
  }
  auto paramIndex = [&](const std::string& n) { return FindParameter(AnimatorHash(n)); };

  // A clip used by a state gets one index, however many states play it.
  auto addClip = [&](AnimationClip* c, std::string& err) -> int {
    // Clips are told apart by address, not by name. The list holds plain pointers; the shared
    // pointers in the states and in `clips` keep the objects alive.
    for (size_t i = 0; i < motionClips_.size(); ++i)
      if (motionClips_[i] == c) return int(i);
    if (!c->prepared() && !c->OnLoaded(err)) {
      err = "clip \"" + c->name + "\": " + err;
      return -1;
    }
    motionClips_.push_back(c);
    return int(motionClips_.size() - 1);
  };
  auto resolveClip = [&](const std::shared_ptr<AnimationClip>& c, const std::string& name, std::string& err) -> int {
    // A direct clip reference wins over a name. With neither, the result is -1 and `err` stays
    // empty, which lets the motion loop below supply its own "no clip" text.
    if (c) return addClip(c.get(), err);
    if (name.empty()) return -1;
    for (auto& known : clips)
      if (known && known->name == name) return addClip(known.get(), err);
    err = "no clip named \"" + name + "\" in the controller's clips";
    return -1;
  };

  auto checkTransition = [&](const AnimatorControllerLayer& layer, AnimatorStateTransition& t,
                             const std::string& where) -> bool {
    if (!t.fault.empty()) {
      error = where + "." + t.fault;
      return false;
    }
    // Reset first, since an index from an earlier Prepare could otherwise survive a renamed or
    // removed destination. Only this layer's states are searched, so a transition cannot leave its
    // layer.
    t.destinationIndex = -1;
    for (size_t s = 0; s < layer.states.size(); ++s)
      if (layer.states[s].name == t.destination) t.destinationIndex = int(s);
    if (t.destinationIndex < 0) {
      error = where + ": no state \"" + t.destination + "\" in layer \"" + layer.name + "\"";
      return false;
    }
    if (t.conditions.empty() && !t.hasExitTime) {
      error = where + ": a transition needs conditions or an exit time";
      return false;
    }
    if (t.duration < 0) {
      error = where + ": duration must not be negative";
      return false;
    }
    for (size_t c = 0; c < t.conditions.size(); ++c) {
      AnimatorCondition& cond = t.conditions[c];
      std::string cw = where + ".conditions[" + std::to_string(c) + "]";
      if (!cond.fault.empty()) {
        error = cw + "." + cond.fault;
        return false;
      }
      // The index must be known before the mode can be checked, because the parameter's type
      // decides which modes are allowed.
      cond.parameterIndex = paramIndex(cond.parameter);
      if (cond.parameterIndex < 0) {
        error = cw + ": no parameter \"" + cond.parameter + "\"";
        return false;
      }
      auto type = parameters[size_t(cond.parameterIndex)].type;
      if (!ConditionFits(cond.mode, type)) {
        error = cw + ": " + kConditionModes[int(cond.mode)] + " cannot test the " + kParameterTypes[int(type)] +
                " parameter \"" + cond.parameter + "\"";
        return false;
      }
    }
    return true;
  };

  if (layers.empty()) {
    error = "a controller needs at least one layer";
    return false;
  }
  for (size_t li = 0; li < layers.size(); ++li) {
    AnimatorControllerLayer& layer = layers[li];
    std::string lw = "layers[" + std::to_string(li) + "] (" + layer.name + ")";
    if (layer.name.empty()) {
      error = "layers[" + std::to_string(li) + "]: no name";
      return false;
    }
    // Layer names form the first half of each full path hash, so they must be unique for
    // "Layer.State" to name a single state.
    for (size_t o = 0; o < li; ++o)
      if (layers[o].name == layer.name) {
        error = lw + ": a second layer with this name";
        return false;
      }
    if (layer.states.empty()) {
      error = lw + ": a layer needs at least one state";
      return false;
    }
    // No entry name means state 0. Otherwise -1 marks the entry as not found until the loop below
    // meets the name, and the check after that loop reports it if it never does.
    layer.entryIndex = layer.entryState.empty() ? 0 : -1;
    for (size_t si = 0; si < layer.states.size(); ++si) {
      AnimatorState& s = layer.states[si];
      std::string sw = lw + ".states[" + std::to_string(si) + "] (" + s.name + ")";
      if (!s.fault.empty()) {
        error = sw + "." + s.fault;
        return false;
      }
      if (s.name.empty()) {
        error = lw + ".states[" + std::to_string(si) + "]: no name";
        return false;
      }
      for (size_t o = 0; o < si; ++o)
        if (layer.states[o].name == s.name) {
          error = sw + ": a second state with this name";
          return false;
        }
      if (s.name == layer.entryState) layer.entryIndex = int(si);
      s.shortNameHash = AnimatorHash(s.name);
      s.fullPathHash = AnimatorHash(layer.name + "." + s.name);
      s.tagHash = AnimatorHash(s.tag);

      std::string err;
      bool single = s.clip || !s.clipName.empty();
      if (single && !s.motions.empty()) {
        error = sw + ": a state plays a clip or a blend tree, not both";
        return false;
      }
      s.clipIndex = -1;
      if (single) {
        s.clipIndex = resolveClip(s.clip, s.clipName, err);
        if (s.clipIndex < 0) {
          error = sw + ": " + err;
          return false;
        }
      }
      s.blendParameterIndex = -1;
      if (!s.motions.empty()) {
        s.blendParameterIndex = paramIndex(s.blendParameter);
        if (s.blendParameterIndex < 0 ||
            parameters[size_t(s.blendParameterIndex)].type != AnimatorControllerParameterType::Float) {
          error = sw + ": the blend tree needs a Float parameter, \"" + s.blendParameter + "\" is not one";
          return false;
        }
        for (size_t m = 0; m < s.motions.size(); ++m) {
          ChildMotion& cm = s.motions[m];
          cm.clipIndex = resolveClip(cm.clip, cm.clipName, err);
          if (cm.clipIndex < 0) {
            error = sw + ".motions[" + std::to_string(m) + "]: " + (err.empty() ? "no clip" : err);
            return false;
          }
          // Written as a negated comparison so that NaN is refused along with equal or falling
          // values. Thresholds 0, 1.4, 1.4 fail at motions[2], so the gap between neighbours is
          // never zero.
          if (m > 0 && !(cm.threshold > s.motions[m - 1].threshold)) {
            error = sw + ".motions[" + std::to_string(m) + "]: thresholds must increase";
            return false;
          }
        }
      }
      s.speedParameterIndex = -1;
      if (!s.speedParameter.empty()) {
        s.speedParameterIndex = paramIndex(s.speedParameter);
        if (s.speedParameterIndex < 0 ||
            parameters[size_t(s.speedParameterIndex)].type != AnimatorControllerParameterType::Float) {
          error = sw + ": the speed parameter \"" + s.speedParameter + "\" is not a Float parameter";
          return false;
        }
      }
      for (size_t b = 0; b < s.behaviours.size(); ++b)
        if (!s.behaviours[b].behaviour) {
          error = sw + ".behaviours[" + std::to_string(b) + "]: unknown state behaviour type \"" +
                  s.behaviours[b].type + "\"";
          return false;
        }
    }
    if (layer.entryIndex < 0) {
      error = lw + ": no entry state \"" + layer.entryState + "\"";
      return false;
    }
    // A second pass, because a transition may lead to a state further down the list; by now each
    // state name is known to be present and unique.
    for (size_t si = 0; si < layer.states.size(); ++si)
      for (size_t ti = 0; ti < layer.states[si].transitions.size(); ++ti)
        if (!checkTransition(layer, layer.states[si].transitions[ti],
                             lw + ".states[" + std::to_string(si) + "] (" + layer.states[si].name + ").transitions[" +
                                 std::to_string(ti) + "]"))
          return false;
    for (size_t ti = 0; ti < layer.anyStateTransitions.size(); ++ti)
      if (!checkTransition(layer, layer.anyStateTransitions[ti], lw + ".anyStateTransitions[" + std::to_string(ti) + "]"))
        return false;
  }

  // Bone slots: every distinct bone any clip animates.
  curveSlots_.resize(motionClips_.size());
  // Slots are numbered in order of first appearance. If clip 0 animates Hips and Spine, and clip 1
  // Spine and Head, the bones become Hips, Spine, Head and the curve slots {0, 1} and {1, 2}.
  for (size_t c = 0; c < motionClips_.size(); ++c) {
    const AnimationClip* clip = motionClips_[c];
    curveSlots_[c].resize(clip->bones.size());
    for (size_t k = 0; k < clip->bones.size(); ++k) {
      const std::string& b = clip->bones[k].bone;
      auto it = std::find(boneNames_.begin(), boneNames_.end(), b);
      if (it == boneNames_.end()) {
        boneNames_.push_back(b);
        // The insertion may have reallocated the list, so the iterator is taken afresh before the
        // slot number is computed from it.
        it = boneNames_.end() - 1;
      }
      curveSlots_[c][k] = int(it - boneNames_.begin());
    }
  }
  // Masks wait until the bone list is complete, since they hold one flag per slot. A mask name
  // that no clip animates has no slot and no effect.
  for (AnimatorControllerLayer& layer : layers) {
    layer.maskedSlots.clear();
    if (layer.mask.empty()) continue;
    layer.maskedSlots.assign(boneNames_.size(), 0);
    for (size_t s = 0; s < boneNames_.size(); ++s)
      if (std::find(layer.mask.begin(), layer.mask.end(), boneNames_[s]) != layer.mask.end()) layer.maskedSlots[s] = 1;
  }
  prepared_ = true;
  return true;
}

}  // namespace engine
