#pragma once
/// A character: health, an animation controller, crouch and ragdoll state.
#include "character/tIHealthController.h"

namespace engine {
class Animator;
}

namespace Tarnell {

class tICharacter : public virtual tIHealthController {
public:
  /// A listener (the ragdoll) takes over the body; the record may be absent.
  virtual engine::EventList<const tDamage*>& onActiveRagdoll() = 0;
  virtual engine::Animator* animator() const = 0;
  virtual bool isCrouching() const = 0;
  virtual void SetIsCrouching(bool value) = 0;
  virtual bool ragdolled() const = 0;
  virtual void SetRagdolled(bool value) = 0;
  virtual void EnableRagdoll() = 0;
  virtual void ResetRagdoll() = 0;
};

}  // namespace Tarnell
