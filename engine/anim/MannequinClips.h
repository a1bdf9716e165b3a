#pragma once
/// The mannequin's proof clips built from key poses, and the controller that plays them. The
/// files under content/anim/ are written from these by tools/clipgen; tests use them directly.
///
///   Idle   2 s loop: fists up in a guard, breathing.
///   Walk   1 s loop: a stride cycle, root motion forward at kWalkSpeed.
///   Punch  0.6 s: a right straight from the guard; "Check4Hit" at the impact, kPunchImpact.
///   Controller: "Speed" (Float, m/s) blends Idle and Walk in the state "Locomotion"; the
///   trigger "Punch" plays the state "Punch" (tag "Attack"), which returns by exit time.
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class MannequinClips {
public:
  static constexpr float kWalkSpeed = 1.4f;    ///< m/s of the walk's root motion
  static constexpr float kPunchImpact = 0.25f;  ///< s into the punch where its fist lands

  static std::shared_ptr<AnimationClip> Idle();
  static std::shared_ptr<AnimationClip> Walk();
  static std::shared_ptr<AnimationClip> Punch();
  /// The controller over these clips (as in content/anim/MannequinController.json).
  static std::shared_ptr<AnimatorController> Controller(std::shared_ptr<AnimationClip> idle,
                                                        std::shared_ptr<AnimationClip> walk,
                                                        std::shared_ptr<AnimationClip> punch);
  static std::shared_ptr<AnimatorController> Controller() { return Controller(Idle(), Walk(), Punch()); }
};

}  // namespace engine
