#pragma once
/// The character layer over health: the animation controller handle, the crouch and ragdoll flags,
/// hit reactions played from damage, ragdoll requests, and trigger contacts for action components.
#include "character/tAnimatorParameter.h"
#include "character/tICharacter.h"
#include "character/skHealthController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"

namespace Tarnell::tCharacterController {

/// How a character's death plays out.
enum class DeathBy { Animation = 0, AnimationWithRagdoll = 1, Ragdoll = 2 };
ENUM_NAMES(DeathBy, Animation, AnimationWithRagdoll, Ragdoll)

class tCharacter : public com::skelmor::games::skHealthController, public virtual tICharacter {
  COMPONENT(tCharacter, com::skelmor::games::skHealthController)
public:
  DeathBy deathBy = DeathBy::Animation;
  bool removeComponentsAfterDie = false;  ///< destroy the body's components after the death animation
  bool debugActionListener = false;       ///< debug only
  bool _ragdolled = false;                ///< a ragdoll has taken over the body
  engine::EventList<> OnCrouch;           ///< isCrouching became true
  engine::EventList<> OnStandUp;          ///< isCrouching became false
  engine::EventList<const tDamage*> _onActiveRagdoll;  ///< the ragdoll takes over (the record may be absent)
  engine::EventList<> onDisableRagdoll;   ///< the ragdoll hands the body back
  engine::EventList<engine::Collider*> onActionEnter, onActionStay, onActionExit;
  bool isInit = false;
  bool _isCrouching = false;
  FIELDS(deathBy, removeComponentsAfterDie, debugActionListener, _ragdolled, OnCrouch, OnStandUp, _onActiveRagdoll,
         onDisableRagdoll, onActionEnter, onActionStay, onActionExit, _isCrouching)

  /// "HitDirection", "ReactionID", "TriggerReaction", "ResetState", "RecoilID", "TriggerRecoil".
  tAnimatorParameter hitDirectionHash, reactionIDHash, triggerReactionHash, triggerResetStateHash, recoilIDHash,
      triggerRecoilHash;

  // ---- overridable, in slot order ----
  engine::EventList<const tDamage*>& onActiveRagdoll() override { return _onActiveRagdoll; }
  engine::Animator* animator() const override { return animator_.get(); }
  bool ragdolled() const override { return _ragdolled; }
  void SetRagdolled(bool value) override { _ragdolled = value; }
  bool isCrouching() const override { return _isCrouching; }
  /// Raises OnCrouch / OnStandUp when the value changes.
  void SetIsCrouching(bool value) override;
  /// Takes the object's animation controller and its reaction parameters.
  virtual void Init();
  void ResetRagdoll() override {}
  void EnableRagdoll() override {}
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  /// The health layer's intake, then the hit reaction.
  void TakeDamage(const tDamage& damage) override;
  /// Hit direction, reaction or recoil triggers while alive; the ragdoll request in every case.
  virtual void TriggerDamageReaction(const tDamage& damage);
  /// Sets a trigger and resets it 0.1 s later.
  virtual void SetAnimatorTrigger(int hash);

  /// A character without a motor initialises itself on its first frame.
  void Start() override;

protected:
  engine::Routine TriggerFor(int hash);
  engine::Ref<engine::Animator> animator_;
};

/// Adds nothing; the motors derive from it.
class skCharacter : public tCharacter {
  COMPONENT(skCharacter, tCharacter)
};

}  // namespace Tarnell::tCharacterController
