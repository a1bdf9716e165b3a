#pragma once
/// The state machine an Animator plays: parameters, layers of states with clips or 1D blend
/// trees, transitions with conditions, and state behaviours. Authored as JSON or built in code:
///
///   {"type": "AnimatorController",
///    "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Punch", "type": "Trigger"}],
///    "layers": [{"name": "Base Layer", "entryState": "Locomotion",
///      "states": [
///        {"name": "Locomotion", "blendParameter": "Speed",
///         "motions": [{"clip": "anim/MannequinIdle.json", "threshold": 0},
///                     {"clip": "anim/MannequinWalk.json", "threshold": 1.4}]},
///        {"name": "Punch", "tag": "Attack", "clip": "anim/MannequinPunch.json",
///         "transitions": [{"destination": "Locomotion", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1}],
///         "behaviours": [{"type": "StateMachineFunctions", "NotifyAnimatorOnFinish": true}]}],
///      "anyStateTransitions": [{"destination": "Punch", "duration": 0.05,
///                               "conditions": [{"mode": "If", "parameter": "Punch"}]}]}]}
///
/// Enumerations are written by name ("Greater", "Trigger", "Destination"). A controller is
/// checked as a whole when loaded (or by Prepare when built in code): unknown states,
/// parameters, behaviour types or clips fail the load with a message naming the place.
///
/// Index:
///   - parameters          AnimatorControllerParameter
///   - transitions         AnimatorCondition, AnimatorStateTransition
///   - states              ChildMotion, StateBehaviourSlot, AnimatorState
///   - layers              AnimatorControllerLayer
///   - the asset           AnimatorController (fields, building, what Prepare resolves)
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Asset.h"

namespace engine {

// ---------------------------------------------------------------- parameters

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
ENUM_NAMES(AnimatorControllerParameterType, Float, Int, Bool, Trigger)

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  ///< also the start value of a trigger
  void VisitFields(FieldVisitor& v);

  int nameHash = 0;  ///< resolved by Prepare
  std::string fault;  ///< a bad enumeration name met while loading
};

// ---------------------------------------------------------------- transitions

/// If/IfNot test bools and triggers; Greater/Less test floats and ints; Equals/NotEqual test ints
/// (and floats, exactly).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
ENUM_NAMES(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
  void VisitFields(FieldVisitor& v);

  int parameterIndex = -1;  ///< resolved by Prepare
  std::string fault;
};

/// Which transitions may cut into a transition while it blends. Transitions from any state can
/// always cut in (except the running one itself).
enum class TransitionInterruptionSource { None, Source, Destination, SourceThenDestination, DestinationThenSource };
ENUM_NAMES(TransitionInterruptionSource, None, Source, Destination, SourceThenDestination, DestinationThenSource)

struct AnimatorStateTransition {
  /// Name of a state of the same layer.
  std::string destination;
  /// All must hold; a transition without conditions needs hasExitTime.
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  /// Normalized time of the source after which the transition may start. Below 1 on a looping
  /// state it is tested once per loop (when crossed); otherwise it holds from then on.
  float exitTime = 0.75f;
  /// `duration` in seconds, or else in loops of the source state.
  bool hasFixedDuration = true;
  float duration = 0.25f;
  /// Normalized time the destination starts at.
  float offset = 0;
  TransitionInterruptionSource interruptionSource = TransitionInterruptionSource::None;
  /// With Source interruption: only the source's transitions listed before this one cut in.
  bool orderedInterruption = true;
  /// For any-state transitions: may restart the state that is already playing.
  bool canTransitionToSelf = true;
  void VisitFields(FieldVisitor& v);

  /// Adds a condition (building in code).
  AnimatorStateTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0);

  int destinationIndex = -1;  ///< resolved by Prepare
  std::string fault;
};

// ---------------------------------------------------------------- states

/// One clip of a 1D blend tree.
struct ChildMotion {
  std::shared_ptr<AnimationClip> clip;
  /// Or a clip of the controller's `clips` list by name.
  std::string clipName;
  /// Value of the blend parameter where this clip has full weight (increasing along the list).
  float threshold = 0;
  RECORD_FIELDS(clip, clipName, threshold)

  int clipIndex = -1;  ///< resolved by Prepare
};

/// A state behaviour as authored: its type name and its own fields on the same JSON object.
struct StateBehaviourSlot {
  std::string type;
  /// The authored behaviour; every animator plays a copy of it.
  std::shared_ptr<StateMachineBehaviour> behaviour;
  void VisitFields(FieldVisitor& v);
};

/// Whether a state loops: as its clip says, or forced either way.
enum class StateLoop { Clip, Loop, Once };
ENUM_NAMES(StateLoop, Clip, Loop, Once)

struct AnimatorState {
  std::string name;
  std::string tag;
  /// A single clip...
  std::shared_ptr<AnimationClip> clip;
  std::string clipName;
  /// ...or a 1D blend tree over a float parameter. Neither: an empty state (1 s, no pose).
  std::string blendParameter;
  std::vector<ChildMotion> motions;
  float speed = 1;
  /// Float parameter the speed is multiplied with ("" for none).
  std::string speedParameter;
  StateLoop loop = StateLoop::Clip;
  /// Checked in list order; the first that holds is taken.
  std::vector<AnimatorStateTransition> transitions;
  std::vector<StateBehaviourSlot> behaviours;
  void VisitFields(FieldVisitor& v);

  /// Building in code. References stay valid until the next Add on the same list.
  AnimatorStateTransition& AddTransition(const std::string& destinationState);
  template <class T>
  T* AddBehaviour() {
    auto b = std::make_shared<T>();
    T* raw = b.get();
    behaviours.push_back({T::StaticTypeName(), std::move(b)});
    return raw;
  }

  // resolved by Prepare
  int shortNameHash = 0, fullPathHash = 0, tagHash = 0;
  int clipIndex = -1;  ///< single clip
  int blendParameterIndex = -1, speedParameterIndex = -1;
  std::string fault;
};

// ---------------------------------------------------------------- layers

struct AnimatorControllerLayer {
  std::string name;
  /// Weight the layer starts with; the first layer always has weight 1. A layer overrides the
  /// layers below it, bone by bone, for the bones its playing clips animate.
  float defaultWeight = 1;
  /// Bones this layer may touch (names); empty: every bone.
  std::vector<std::string> mask;
  /// State played at start ("" : the first).
  std::string entryState;
  std::vector<AnimatorState> states;
  /// Checked before the current state's transitions, in list order, also during transitions.
  std::vector<AnimatorStateTransition> anyStateTransitions;
  RECORD_FIELDS(name, defaultWeight, mask, entryState, states, anyStateTransitions)

  /// Building in code. References stay valid until the next Add on the same list.
  AnimatorState& AddState(const std::string& name, std::shared_ptr<AnimationClip> clip = nullptr);
  AnimatorState& AddBlendState(const std::string& name, const std::string& parameter,
                               std::vector<std::pair<std::shared_ptr<AnimationClip>, float>> clips);
  AnimatorStateTransition& AddAnyStateTransition(const std::string& destinationState);
  AnimatorState* FindState(const std::string& name);

  int entryIndex = 0;  ///< resolved by Prepare
  std::vector<uint8_t> maskedSlots;  ///< per bone slot: 1 when the mask allows it (empty: all)
};

// ---------------------------------------------------------------- the asset

class AnimatorController : public Asset {
  ASSET(AnimatorController, Asset)
public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;
  /// Clips states may name with `clipName` (matched against the clip's asset name).
  std::vector<std::shared_ptr<AnimationClip>> clips;
  FIELDS(parameters, layers, clips)

  /// Checks and resolves the whole controller (see Prepare).
  bool OnLoaded(std::string& error) override;
  /// Resolves names to indices and hashes, collects the clips and bones; false with a message
  /// naming the faulty place. Animators call it for controllers built in code.
  bool Prepare(std::string& error);
  bool prepared() const { return prepared_; }

  // ---- building in code ----
  AnimatorControllerParameter& AddParameter(const std::string& name, AnimatorControllerParameterType type);
  AnimatorControllerLayer& AddLayer(const std::string& name, float weight = 1);

  // ---- resolved (valid after Prepare) ----
  /// Index of the parameter with this name hash, or -1.
  int FindParameter(int nameHash) const;
  /// Index of the state of a layer with this short-name or full-path hash, or -1.
  int FindState(int layer, int hash) const;
  /// Every distinct clip the states play; motions refer to them by clipIndex.
  const std::vector<AnimationClip*>& motionClips() const { return motionClips_; }
  /// Every distinct bone the clips animate; clips refer to them by slot.
  const std::vector<std::string>& boneNames() const { return boneNames_; }
  /// Bone slot of each curve of a motion clip.
  const std::vector<int>& curveSlots(int clipIndex) const { return curveSlots_[size_t(clipIndex)]; }

private:
  bool prepared_ = false;
  std::vector<AnimationClip*> motionClips_;
  std::vector<std::string> boneNames_;
  std::vector<std::vector<int>> curveSlots_;
  std::vector<std::pair<int, int>> parameterByHash_;  // sorted (hash, index)
};

}  // namespace engine
