#pragma once
/// A clip: keyframes of bone local rotations (and positions where needed), root-motion curves
/// and animation events. Authored as JSON `{"type": "AnimationClip", ...}` or built in code.
///
///   {"type": "AnimationClip", "length": 1.0, "loop": true,
///    "bones": [{"bone": "LeftUpperLeg", "times": [0, 0.5, 1], "rotations": [[-25, 0, 0], [20, 0, 0], [-25, 0, 0]]}],
///    "rootTimes": [0, 1], "rootPositions": [[0, 0, 0], [0, 0, 1.4]],
///    "events": [{"time": 0.25, "functionName": "Check4Hit"}]}
///
/// Rotations are Euler degrees (or quaternions [x, y, z, w]) in the bone's parent space, applied
/// as they are (not added to the bind pose). Keys are interpolated linearly (positions) and by
/// slerp (rotations); before the first and after the last key the end keys hold.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Value.h"

namespace engine {

/// The keys of one bone. `positions` is empty or has one value per key time.
struct BoneCurve {
  /// Bone name found under the animator's object ("LeftUpperArm"), or a path ("Hips/Spine").
  std::string bone;
  std::vector<float> times;  ///< s, increasing
  std::vector<Quaternion> rotations;
  std::vector<Vector3> positions;  ///< m, optional
  RECORD_FIELDS(bone, times, rotations, positions)
};

/// A by-name message sent to the animated object when the clip's time crosses `time`.
struct AnimationEvent {
  float time = 0;  ///< s from the clip start [Limit: 0..length]
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
  RECORD_FIELDS(time, functionName, intParameter, floatParameter, stringParameter)

  /// The message argument: the string when set, else the float when not 0, else the int when
  /// not 0, else none (a receiver taking a number then reads 0).
  const Value& argument() const { return argument_; }

private:
  friend class AnimationClip;
  Value argument_;
};

class AnimationClip : public Asset {
  ASSET(AnimationClip, Asset)
public:
  float length = 1;  ///< s [Limit: > 0]
  bool loop = false;
  std::vector<BoneCurve> bones;
  /// Root motion: displacement of the animated object from the clip start, in its own space
  /// (+Z forward), and its turn about +Y in degrees, at `rootTimes`. Empty: no root motion.
  std::vector<float> rootTimes;  ///< s, increasing
  std::vector<Vector3> rootPositions;  ///< m, one per root time (or empty)
  std::vector<float> rootYaws;  ///< degrees, one per root time (or empty)
  std::vector<AnimationEvent> events;
  FIELDS(length, loop, bones, rootTimes, rootPositions, rootYaws, events)

  /// Checks the keys and prepares events; called after loading, and by builders when done.
  bool OnLoaded(std::string& error) override;
  /// Same as OnLoaded, logging the fault; for clips built in code.
  bool Prepare();
  bool prepared() const { return prepared_; }

  // ---- building in code ----
  /// Adds (or extends) the curve of a bone with a key of Euler degrees.
  BoneCurve& Key(const std::string& bone, float time, const Vector3& eulerDegrees);
  BoneCurve& Key(const std::string& bone, float time, const Vector3& eulerDegrees, const Vector3& position);
  void RootKey(float time, const Vector3& position, float yawDegrees = 0);
  AnimationEvent& AddEvent(float time, const std::string& functionName);

  // ---- sampling (allocation-free) ----
  /// Rotation of a curve at `time` seconds (clamped to the keys).
  static Quaternion SampleRotation(const BoneCurve& c, float time);
  static Vector3 SamplePosition(const BoneCurve& c, float time);
  bool hasRootMotion() const { return !rootTimes.empty(); }
  /// Root displacement and turn at a normalized time that counts loops (2.5 = halfway into the
  /// third loop): whole loops add the whole-loop motion for looping clips, and clips that do
  /// not loop hold their last value.
  void SampleRoot(float normalizedTime, bool looping, Vector3& position, float& yawDegrees) const;

private:
  void RootAt(float time, Vector3& position, float& yaw) const;
  bool prepared_ = false;
};

}  // namespace engine
