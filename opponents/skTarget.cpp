#include "opponents/skTarget.h"

#include "character/tHealthController.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "opponents/skTargetManager.h"

REGISTER_COMPONENT(com::skelmor::games::skTarget)

namespace com::skelmor::games {

using namespace engine;

GameObject* skTarget::Character() const {
  Transform* parent = transform()->parent();
  return parent ? parent->gameObject() : gameObject();
}

void skTarget::Awake() {
  tr = transform();
  // A target with no parent has no character to be named after: it keeps its own name.
  if (Transform* parent = transform()->parent()) gameObject()->name = parent->gameObject()->name + "_ZQMTarget";
  healthController = GetComponentInParent<Tarnell::tHealthController>();
  if (healthController) trRoot = healthController->transform();
}

void skTarget::OnEnable() {
  if (!useManualRegister) Initialize();
}

void skTarget::Initialize() {
  if (debugMode) Debug::Log("Initialize()");
  if (!healthController || !trRoot) {
    // Without a health controller there is no root to measure from and no death to leave on.
    Debug::LogWarning(gameObject()->path() + ": skTarget has no tHealthController on it or its parents; not a target");
    return;
  }
  HookHealth();
  SetHealth();
  if (skTargetManager* manager = skTargetManager::Instance()) manager->Register(this);
}

Routine skTarget::StartRoutine_() {
  co_await Wait::EndOfFrame();
  if (!skTargetManager::Instance()) {
    World::Destroy(gameObject());
    co_return;
  }
  SetHealth();
}

void skTarget::Start() { StartRoutine(StartRoutine_()); }

void skTarget::OnDisable() {
  if (debugMode) Debug::Log("OnDisable()");
  if (skTargetManager* manager = skTargetManager::Instance()) manager->Deregister(this);
}

void skTarget::HookHealth() {
  Tarnell::tHealthController* health = healthController.get();
  if (!health) return;
  health->onDead().RemoveListener(this, &skTarget::RemoveTarget);
  health->onDead().AddListener(this, &skTarget::RemoveTarget);
  health->onReceiveDamage().RemoveListener(this, &skTarget::OnDamage);
  if (targetType == TargetType::Enemy) health->onReceiveDamage().AddListener(this, &skTarget::OnDamage);
  hooked_ = true;
}

void skTarget::UnhookHealth() {
  Tarnell::tHealthController* health = healthController.get();
  if (!health || !hooked_) return;
  health->onDead().RemoveListener(this, &skTarget::RemoveTarget);
  health->onReceiveDamage().RemoveListener(this, &skTarget::OnDamage);
  hooked_ = false;
}

void skTarget::OnDamage(const Tarnell::tDamage&) {
  // The damage shown on the target's indicator follows the indicator's own health reading.
}

void skTarget::ChangeTargetType(TargetType type) {
  if (type == targetType) return;
  skTargetManager* manager = skTargetManager::Instance();
  if (manager) manager->Deregister(this);
  targetType = type;
  if (healthController && trRoot) {
    if (manager) manager->Register(this);
    HookHealth();
  }
  if (manager) manager->FindTarget();
}

void skTarget::RemoveTarget(GameObject*) {
  if (debugMode) Debug::Log("RemoveTarget()");
  UnhookHealth();
  if (skTargetManager* manager = skTargetManager::Instance()) manager->Deregister(this);
  if (!useWithPoolingSystem) World::Destroy(gameObject());
}

}  // namespace com::skelmor::games
