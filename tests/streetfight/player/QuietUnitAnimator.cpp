// The animation bridge reduced to its parameter forwarding, for builds without the real one.
#include "engine/physics/Rigidbody.h"
#include "streetfight/UnitAnimator.h"

using namespace engine;

// Keeps an animator assigned beforehand and otherwise takes the one on its own object; while there
// is none, the setters below do nothing.
void UnitAnimator::Awake() {
  if (!animator) animator = GetComponent<Animator>();
}
void UnitAnimator::SetAnimatorTrigger(std::string name) {
  if (animator) animator->SetTrigger(name);
}
void UnitAnimator::SetAnimatorBool(std::string name, bool value) {
  if (animator) animator->SetBool(name, value);
}
void UnitAnimator::SetAnimatorFloat(std::string name, float value) {
  if (animator) animator->SetFloat(name, value);
}
// Events end here and reach no controller, so a test has to call CheckForHit itself.
void UnitAnimator::Ready() {}
void UnitAnimator::Check4Hit() {}
void UnitAnimator::ShowHitEffect() {}
void UnitAnimator::ShowDefendEffect() {}
void UnitAnimator::ShowDustEffectLand() {}
void UnitAnimator::ShowDustEffectJump() {}
void UnitAnimator::PlaySFX(std::string) {}
void UnitAnimator::AddForce(float) {}
// co_return makes this a coroutine that finishes without waiting, hiding or destroying anything.
Routine UnitAnimator::FlickerRoutine(float) { co_return; }
void UnitAnimator::CamShake(float) {}
void UnitAnimator::SpawnProjectile(std::string) {}
Routine UnitAnimator::AddForceRoutine(float) { co_return; }
void UnitAnimator::Spawn(const Ref<GameObject>&, Vector3) {}

REGISTER_COMPONENT(UnitAnimator)
