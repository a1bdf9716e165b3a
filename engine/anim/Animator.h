#pragma once
/// Plays an AnimatorController on its object's skeleton: parameters, states and transitions per
/// layer, clip events as by-name messages, state behaviours, bone poses and root motion.
///
/// One update (in the frame's animator phase for its update mode, or by Advance), in order:
///   1. requests: Play / CrossFade calls made since the last update take effect;
///   2. transitions: each layer picks the first transition that holds (any-state transitions
///      first, then the current state's; while blending, the ones its interruption source
///      allows); triggers used by the taken transition are consumed; exit times are checked
///      against the time the last update reached;
///   3. time: states advance by deltaTime x speed; a finished blend makes the next state current;
///   4. events: clip events whose time was crossed fire once per crossing, every loop crossed,
///      including time 0 when a state starts; the next state's only from its own start; in blend
///      trees, the clips that have weight; in layers, those with weight;
///   5. state behaviours: enter / update / exit (see StateMachineBehaviour.h);
///   6. pose: states blend by transition weight, layers override by weight, bones are written;
///   7. root motion: deltaPosition / deltaRotation of the first layer; behaviours of this object
///      that override OnAnimatorMove get it instead (whatever applyRootMotion says), else with
///      applyRootMotion the object's
///      transform moves (the transform only: a rigid body is the game's to drive from
///      OnAnimatorMove); then target matching.
///
/// A transition cut short by another freezes the blended pose and fades it into the new
/// destination; the state that owns the cutting transition (the destination for any-state
/// and destination cuts) stays current, frozen, until that blend ends; the other one exits.
///
/// Setting `runtimeAnimatorController` (or re-enabling, unless keepAnimatorStateOnDisable)
/// starts over from the entry states with default parameters, at the next call.
#include "engine/core/Reflect.h"
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };
ENUM_NAMES(AnimatorUpdateMode, Normal, AnimatePhysics, UnscaledTime)

/// The body part MatchTarget moves onto the target.
enum class AvatarTarget { Root, Body, LeftFoot, RightFoot, LeftHand, RightHand };

struct MatchTargetWeightMask {
  Vector3 positionXYZWeight{1, 1, 1};
  float rotationWeight = 0;
};

class Animator : public Behaviour {
  COMPONENT(Animator, Behaviour)
public:
  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  /// Normal: after the frame's delayed calls; AnimatePhysics: in every physics step;
  /// UnscaledTime: like Normal with the unscaled frame time.
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool applyRootMotion = false;
  /// Playback speed of every layer. [Limit: any; negative plays backwards]
  float speed = 1;
  bool keepAnimatorStateOnDisable = false;
  FIELDS(runtimeAnimatorController, updateMode, applyRootMotion, speed, keepAnimatorStateOnDisable)

  Animator();
  ~Animator() override;

  /// The hash states, tags and parameters are looked up by.
  static int StringToHash(std::string_view name) { return AnimatorHash(name); }

  // ---- parameters (a missing name or a wrong type logs one warning and does nothing) ----
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  /// Moves the float towards `value` with a critically damped spring of `dampTime` seconds.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  /// Bools and triggers.
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  /// Sets a trigger; it stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool HasParameter(int id) const;
  int parameterCount() const;
  /// The i-th parameter of the controller, or nullptr.
  const AnimatorControllerParameter* GetParameter(int i) const;

  // ---- states (layer -1: the first layer that has the state) ----
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  /// Jumps to a state at the next update. Without a time a state that is already playing goes on.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
  }
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  /// Blends into a state over a duration in loops of the current state, at the next update.
  void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                 float normalizedTimeOffset = kKeepTime) {
    CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset);
  }
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = kKeepTime);
  /// Blends into a state over `seconds`, starting it `fixedTimeOffset` seconds in.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float fixedTimeOffset = 0) {
    CrossFadeInFixedTime(StringToHash(stateName), seconds, layer, fixedTimeOffset);
  }
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float fixedTimeOffset = 0);

  /// The state playing (during a transition: the one being left).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// During a transition, the state being entered; otherwise all zero.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, int stateHash) const;

  // ---- layers ----
  int layerCount() const;
  /// The layer with that name, or -1.
  int GetLayerIndex(std::string_view layerName) const;
  std::string_view GetLayerName(int layer) const;
  /// The first layer's weight stays 1.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // ---- root motion of the last update ----
  /// World-space displacement the animation asked for.
  Vector3 deltaPosition() const { return deltaPosition_; }
  Quaternion deltaRotation() const { return deltaRotation_; }
  /// Where the root goes with that motion: the transform's pose plus the deltas.
  Vector3 rootPosition() const { return rootPosition_; }
  Quaternion rootRotation() const { return rootRotation_; }
  float deltaTime() const { return lastDeltaTime_; }

  /// Moves the root so that a body part reaches `position` (and `rotation`) when the first
  /// layer's current state goes from `startNormalizedTime` to `targetNormalizedTime` (within
  /// the loop it is in). Ends when that state is left or the target time passes.
  void MatchTarget(const Vector3& position, const Quaternion& rotation, AvatarTarget bodyPart,
                   const MatchTargetWeightMask& weightMask, float startNormalizedTime, float targetNormalizedTime = 1);
  /// Stops matching; with completeMatch the root jumps onto the target first.
  void InterruptMatchTarget(bool completeMatch = true);
  bool isMatchingTarget() const { return match_.active; }

  // ---- skeleton ----
  /// The humanoid bone of that name under this object, or nullptr.
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  /// Finds the bones again (after the skeleton changed) and starts over from the entry states.
  void Rebind();

  /// This animator's copies of the state behaviours of type T, in controller order.
  template <class T>
  void GetBehaviours(std::vector<T*>& out) const {
    EnsureBound();
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
  }
  template <class T>
  T* GetBehaviour() const {
    EnsureBound();
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // ---- driving ----
  /// One update of `deltaTime` seconds (the frame phase calls it with the frame time).
  void Advance(float deltaTime);
  /// The frame phase: every active, enabled animator of that update mode.
  static void UpdateAll(AnimatorUpdateMode phase);

  void OnEnable() override;
  void OnDisable() override;

private:
  struct Runtime;
  struct Match {
    bool active = false;
    bool complete = false;  // jump onto the target at the next step
    int stateHash = 0;
    float start = 0, target = 1, last = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    AvatarTarget part = AvatarTarget::Root;
    MatchTargetWeightMask mask;
  };

  bool EnsureBound() const;
  void Bind();
  struct ParamValue;
  /// The parameter's value slot, or nullptr after a warning.
  ParamValue* Param(int id, std::string_view name, int typeMask, const char* op) const;
  void Warn(int key, const std::string& text) const;
  int LayerOfState(int stateHash, int layer, const char* op) const;
  void ApplyMatch();
  void SendEvent(const AnimationEvent& e);

  std::unique_ptr<Runtime> rt_;
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
  Ref<Transform> humanBones_[int(HumanBodyBones::LastBone)];
  bool needsBind_ = true;
  bool updating_ = false;
  bool registered_ = false;
  Vector3 deltaPosition_{0.0f};
  Quaternion deltaRotation_{1, 0, 0, 0};
  Vector3 rootPosition_{0.0f};
  Quaternion rootRotation_{1, 0, 0, 0};
  float lastDeltaTime_ = 0;
  Match match_;
  mutable std::vector<int> warned_;
};

}  // namespace engine
