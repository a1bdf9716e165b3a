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

skTargetManager* skLockOn::Manager() const {
  if (skTargetManager* m = manager_.get()) return m;
  if (lastLookup_ >= 0 && Time::frameCount >= lastLookup_ && Time::frameCount - lastLookup_ < 60) return nullptr;
  lastLookup_ = Time::frameCount;
  manager_ = skTargetManager::Instance();
  // A registry that came after the start-up learns who the player is.
  if (skTargetManager* m = manager_.get(); m && isAvailable && hasEye_) {
    m->SetPlayer(transform(), eye_);
    m->SetIndicatorVisible(true);
  }
  return manager_.get();
}

void skLockOn::SetUseIndicator(bool value) {
  if (value == useIndicator) return;
  useIndicator = value;
  // Also hides or shows the widgets, so none stays frozen on screen while the indicators are off.
  if (skTargetManager* m = Manager()) m->SetIndicatorVisible(value);
}

bool skLockOn::HasTarget() const {
  skTargetManager* m = Manager();
  return m && m->CurrentTarget();
}

bool skLockOn::HasLockOnTarget() const {
  skTargetManager* m = Manager();
  return m && m->CurrentTarget() && m->CurrentTarget()->isLocked;
}

void skLockOn::Start() { StartRoutine(StartUp()); }

Routine skLockOn::StartUp() {
  co_await Wait::EndOfFrame();
  SetUp();
}

void skLockOn::SetUp() {
  tr = transform();
  lastLookup_ = -1;  // look now
  skTargetManager* manager = Manager();
  // The eye point in the player's own space: the rigged head, else the offset (which is local
  // too, so it does not depend on where the player stood at start-up).
  eye_ = nonTarnellPlayerCharacterOffset;
  hasEye_ = true;
  if (isTarnellPlayerCharacter) {
    tpInput = GetComponent<skThirdPersonInput>();
    Animator* animator = GetComponent<Animator>();
    if (Transform* head = animator ? animator->GetBoneTransform(HumanBodyBones::Head) : nullptr)
      eye_ = transform()->InverseTransformPoint(head->position());
    hasEye_ = bool(tpInput);
  }
  if (manager && hasEye_) manager->SetPlayer(transform(), eye_);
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
  skTargetManager* manager = Manager();
  if (!manager) return;
  if (IsAvailable()) {
    if (!manager->IsOnAction()) {
      manager->SetIsOnAction(true);
      manager->SetIndicatorVisible(true);
    }
    const int rate = findTargetRate < 1 ? 1 : findTargetRate;
    if (Time::frameCount % rate == 0) manager->FindTarget();
    if (!manager->AutoLockOn() && lockOnInput.useInput && lockOnInput.GetButtonDown()) manager->ChangeLockOnTarget();
    // Read every frame, so the edges of a d-pad held across a lock are seen once.
    const bool left = nextTargetLeftInput.useInput && nextTargetLeftInput.GetButtonDown();
    const bool right = nextTargetRightInput.useInput && nextTargetRightInput.GetButtonDown();
    if (!manager->AutoLockOn() && left != right) manager->ChangeLockOnTargetToSide(left ? -1 : 1);
    manager->UpdateIndicators();
  } else if (manager->IsOnAction()) {
    manager->SetIsOnAction(false);
    manager->ClearAllTargetList();
    manager->SetIndicatorVisible(false);
  }
}

void skLockOn::ResetPlayer(GameObject*) {
  SetIsAvailable(false);
  if (skTargetManager* manager = Manager()) {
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
