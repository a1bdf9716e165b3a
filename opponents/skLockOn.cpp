#include "opponents/skLockOn.h"

#include "character/skHealthController.h"
#include "character/skThirdPersonMotor.h"
#include "character/tThirdPersonInput.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "opponents/skTargetManager.h"

REGISTER_COMPONENT(com::skelmor::games::skLockOn)

namespace com::skelmor::games {

using namespace engine;

void skLockOn::SetUseIndicator(bool value) {
  if (value == useIndicator) return;
  useIndicator = value;
  if (skTargetManager* m = skTargetManager::Instance()) m->UseIndicator = value;
}

bool skLockOn::HasTarget() const {
  skTargetManager* m = skTargetManager::Instance();
  return m && m->CurrentTarget();
}

bool skLockOn::HasLockOnTarget() const {
  skTargetManager* m = skTargetManager::Instance();
  return m && m->CurrentTarget() && m->CurrentTarget()->isLocked;
}

void skLockOn::Start() { StartRoutine(StartUp()); }

Routine skLockOn::StartUp() {
  co_await Wait::EndOfFrame();
  tr = transform();
  skTargetManager* manager = skTargetManager::Instance();
  Vector3 eye = nonTarnellPlayerCharacterOffset;  // a world point
  if (isTarnellPlayerCharacter) {
    tpInput = GetComponent<skThirdPersonInput>();
    Animator* animator = GetComponent<Animator>();
    Transform* head = animator ? animator->GetBoneTransform(HumanBodyBones::Head) : nullptr;
    // Without a rigged head the eye point stands in for it.
    if (head) eye = head->position();
    if (tpInput && manager) manager->SetPlayer(transform(), transform()->InverseTransformPoint(eye));
  } else if (manager) {
    manager->SetPlayer(transform(), transform()->InverseTransformPoint(eye));
  }
  if (manager) manager->SetIndicatorVisible(true);
  healthController = GetComponentInParent<skHealthController>();
  if (healthController) healthController->onDead().AddListener(this, &skLockOn::ResetPlayer);
  // The motor asks whether the character has a target through this hook.
  if (auto* motor = GetComponent<skThirdPersonMotor>()) {
    motor->zqmLockOn = this;  // also when the lock-on came after the motor's first frame
    motor->LockOnHasTarget = &skLockOn::InstanceHasTarget;
  }
  instance_ = this;
  SetIsAvailable(true);
}

void skLockOn::Update() {
  skTargetManager* manager = skTargetManager::Instance();
  if (!manager) return;
  if (IsAvailable()) {
    if (!manager->IsOnAction()) {
      manager->SetIsOnAction(true);
      manager->SetIndicatorVisible(true);
    }
    const int rate = findTargetRate < 1 ? 1 : findTargetRate;
    if (Time::frameCount % rate == 0) manager->FindTarget();
    if (!manager->AutoLockOn() && lockOnInput.useInput && lockOnInput.GetButtonDown()) manager->ChangeLockOnTarget();
    manager->UpdateIndicators();
  } else if (manager->IsOnAction()) {
    manager->SetIsOnAction(false);
    manager->ClearAllTargetList();
    manager->SetIndicatorVisible(false);
  }
}

void skLockOn::ResetPlayer(GameObject*) {
  SetIsAvailable(false);
  if (skTargetManager* manager = skTargetManager::Instance()) {
    manager->SetPlayer(nullptr, Vector3(0.0f));
    manager->ClearAllTargetList();
    manager->SetIndicatorVisible(false);
  }
  World::Destroy(this);
}

void skLockOn::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
  if (healthController) healthController->onDead().RemoveListener(this, &skLockOn::ResetPlayer);
  if (auto* motor = GetComponent<skThirdPersonMotor>()) motor->LockOnHasTarget = nullptr;
}

}  // namespace com::skelmor::games
