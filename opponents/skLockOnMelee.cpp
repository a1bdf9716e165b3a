/*
 * Runs the base lock-on update first, then, while the player attacks, hands the registry's current
 * target to the camera as its lock target and turns the motor towards it.
 */
#include "opponents/skLockOnMelee.h"

#include "character/skThirdPersonMotor.h"
#include "character/tMeleeCombatInput.h"
#include "character/tMeleeManager.h"
#include "character/tMeleeWeapon.h"
#include "character/tThirdPersonCamera.h"
#include "opponents/skTargetManager.h"

REGISTER_COMPONENT(com::skelmor::games::skLockOnMelee)

namespace com::skelmor::games {

using namespace engine;

void skLockOnMelee::SetUp() {
  skLockOn::SetUp();
  if (!IsAvailable()) return;
  meleeCombatInput = dynamic_cast<skMeleeCombatInput*>(tpInput.get());
  meleeManager = GetComponent<Tarnell::tMelee::tMeleeManager>();
}

void skLockOnMelee::Update() {
  skMeleeCombatInput* input = meleeCombatInput.get();
  // Returning here skips the base update too, so without an enabled melee input neither the target
  // search nor the lock buttons run.
  if (!IsAvailable() || !input || !input->isActiveAndEnabled()) return;
  skLockOn::Update();
  if (!rotateTowardsTarget) return;
  auto* camera = input->tpCamera.get();
  if (!input->isAttacking()) {
    if (camera) camera->RemoveLockTarget();
    return;
  }
  skTargetManager* manager = skTargetManager::Instance();
  skTarget* target = manager ? manager->CurrentTarget() : nullptr;
  if (!target) return;
  Transform* enemy = target->Character()->transform();
  if (camera) camera->SetLockTarget(enemy, 0.0f, lockCameraSpeed);
  if (auto* motor = GetComponent<skThirdPersonMotor>())
    motor->RotateToDirection(enemy->position() - transform()->position(), true);
}

bool skLockOnMelee::HasWeapon() const {
  auto* m = meleeManager.get();
  if (!m) return false;
  // An empty slot counts as no weapon, and so does a weapon that is inactive itself or sits under
  // an inactive parent.
  auto active = [](auto& w) { return w && w->gameObject()->activeInHierarchy(); };
  return active(m->rightWeapon) || active(m->leftWeapon);
}

}  // namespace com::skelmor::games
