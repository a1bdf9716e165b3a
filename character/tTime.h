#pragma once
/// Frame times for the character code that may run on real time, and a state's normalized time.
namespace engine {
class Animator;
}

namespace Tarnell {

class tTime {
public:
  /// When set, deltaTime() and fixedDeltaTime() are unscaled.
  static inline bool useUnscaledTime = false;
  static float deltaTime();
  static float fixedDeltaTime();
  /// The layer's next state's normalized time during a transition, else the current state's,
  /// rounded to `digits` decimals; 0 for a missing animator or layer.
  static float GetNormalizedTime(const engine::Animator* animator, int layer, int digits = 2);
};

}  // namespace Tarnell
