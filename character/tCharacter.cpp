#include "character/tCharacter.h"

#include "character/tDamageHelper.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tCharacter)
REGISTER_COMPONENT(Tarnell::tCharacterController::skCharacter)

namespace Tarnell::tCharacterController {

void tCharacter::SetIsCrouching(bool value) {
  if (value == _isCrouching) return;
  _isCrouching = value;
  if (value) OnCrouch.Invoke();
  else OnStandUp.Invoke();
}

void tCharacter::Init() {
  animator_ = GetComponent<engine::Animator>();
  if (engine::Animator* a = animator_.get()) {
    hitDirectionHash = tAnimatorParameter(a, "HitDirection");
    reactionIDHash = tAnimatorParameter(a, "ReactionID");
    triggerReactionHash = tAnimatorParameter(a, "TriggerReaction");
    triggerResetStateHash = tAnimatorParameter(a, "ResetState");
    recoilIDHash = tAnimatorParameter(a, "RecoilID");
    triggerRecoilHash = tAnimatorParameter(a, "TriggerRecoil");
  }
  isInit = true;
}

void tCharacter::Start() {
  if (!isInit) Init();
  tHealthController::Start();
}

void tCharacter::OnTriggerEnter(engine::Collider* other) { onActionEnter.Invoke(other); }
void tCharacter::OnTriggerStay(engine::Collider* other) { onActionStay.Invoke(other); }
void tCharacter::OnTriggerExit(engine::Collider* other) { onActionExit.Invoke(other); }

void tCharacter::TakeDamage(const tDamage& damage) {
  tHealthController::TakeDamage(damage);
  TriggerDamageReaction(damage);
}

void tCharacter::TriggerDamageReaction(const tDamage& damage) {
  engine::Animator* a = animator();
  if (a && a->isActiveAndEnabled() && !damage.activeRagdoll && currentHealth() > 0) {
    if (hitDirectionHash.isValid && damage.sender)
      a->SetFloat(hitDirectionHash, tDamageHelper::HitAngle(transform(), damage.sender->position(), true));
    const tAnimatorParameter* trigger = &triggerRecoilHash;
    if (damage.hitReaction) {
      if (reactionIDHash.isValid) a->SetInteger(reactionIDHash, damage.reaction_id);
      trigger = &triggerReactionHash;
    } else if (recoilIDHash.isValid) {
      a->SetInteger(recoilIDHash, damage.recoil_id);
    }
    if (trigger->isValid) SetAnimatorTrigger(*trigger);
    if (triggerResetStateHash.isValid) SetAnimatorTrigger(triggerResetStateHash);
  }
  if (damage.activeRagdoll) onActiveRagdoll().Invoke(&damage);
}

void tCharacter::SetAnimatorTrigger(int hash) {
  if (gameObject()->activeInHierarchy()) StartRoutine(TriggerFor(hash));
}

engine::Routine tCharacter::TriggerFor(int hash) {
  engine::Animator* a = animator();
  if (!a) co_return;
  a->SetTrigger(hash);
  co_await engine::Wait::Seconds(0.1f);
  if (engine::Animator* still = animator()) still->ResetTrigger(hash);
}

}  // namespace Tarnell::tCharacterController
