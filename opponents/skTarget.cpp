#include "opponents/skTarget.h"

#include "character/tHealthController.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "opponents/skIndicator.h"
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
  skTargetManager* manager = skTargetManager::Instance();
  if (manager && !indicator) TakeIndicator();
  HookHealth();
  SetHealth();
  if (manager) manager->Register(this);
}

void skTarget::TakeIndicator() {
  skTargetManager* manager = skTargetManager::Instance();
  if (!manager) return;
  indicator = manager->AcquireIndicator(indicatorTemplate);
  if (skIndicator* w = indicator.get()) {
    w->gameObject()->SetActive(false);
    // Named after its character, so the inspector and traces can tell the widgets apart.
    w->gameObject()->name = Character()->name + "_Indicator";
    if (!targetName.empty()) w->SetName(targetName);
  }
}

void skTarget::ReleaseIndicator() {
  skIndicator* w = indicator.get();
  indicator = nullptr;
  if (!w) return;
  if (skTargetManager* manager = skTargetManager::Instance()) manager->ReleaseIndicator(w);
  else World::Destroy(w->gameObject());
}

void skTarget::OnDestroy() { ReleaseIndicator(); }

void skTarget::SetHealth() {
  skIndicator* w = indicator.get();
  Tarnell::tHealthController* health = healthController.get();
  if (!w || !health) return;
  w->SetMaxHealth(float(health->maxHealth()));
  // The health left, not the maximum: a character hurt before its widget came shows it.
  w->SetCurrentHealth(health->currentHealth());
}

void skTarget::SetName(const std::string& name) {
  targetName = name;
  if (skIndicator* w = indicator.get()) w->SetName(name);
}

void skTarget::ToggleIndicator(int type) {
  skIndicator* w = indicator.get();
  if (!w || type < 0 || type > 2) return;
  using T = skIndicator::IndicatorType;
  const bool allowed[3] = {useOnSelectedIndicator, useOnScreenIndicator, useOffScreenIndicator};
  for (int g = 0; g < 3; ++g) w->DisplayIndicator(T(g), g == type && allowed[g]);
}

void skTarget::SetDistance(float minDistance) {
  skIndicator* w = indicator.get();
  if (!w) return;
  // The icon shows the lock at any distance (a locked target close up must not look unlocked);
  // only the distance label waits until the target is far enough for it to matter.
  w->SetOnSelectedIconColor(isLocked ? Color(1, 0.18f, 0.18f, 1) : Color::White());
  w->SetDistanceLabel(distance >= minDistance, distance);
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
  // The bar is set from the health left (not lowered by the damage seen), so it never drifts
  // from the character's health; the placement pass keeps it so every frame, healing included.
  skIndicator* w = indicator.get();
  Tarnell::tHealthController* health = healthController.get();
  if (w && health && w->gameObject()->activeInHierarchy()) w->ShowHealth(health->currentHealth(), float(health->maxHealth()));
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
  ReleaseIndicator();
  if (!useWithPoolingSystem) World::Destroy(gameObject());
}

}  // namespace com::skelmor::games
