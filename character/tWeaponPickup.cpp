/*
 * Moves a lying weapon into the hand of the first fitting character to enter the trigger:
 * OnTriggerEnter filters the colliders, then GiveTo makes the transfer and can also be called
 * directly, without the tag and free-hand checks.
 */
#include "character/tWeaponPickup.h"

#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

REGISTER_COMPONENT(Tarnell::tMelee::tWeaponPickup)

namespace Tarnell::tMelee {

void tWeaponPickup::OnTriggerEnter(engine::Collider* other) {
  if (taken || !other || !weapon) return;
  tMeleeManager* manager = other->gameObject()->GetComponentInParent<tMeleeManager>();
  // A character already holding a right weapon is passed over, and the pickup stays available.
  if (!manager || manager->gameObject()->tag != pickerTag || manager->rightWeapon) return;
  GiveTo(manager);
}

bool tWeaponPickup::GiveTo(tMeleeManager* manager) {
  tMeleeWeapon* w = weapon.get();
  engine::Animator* a = manager ? manager->GetComponent<engine::Animator>() : nullptr;
  engine::Transform* hand = a ? a->GetBoneTransform(engine::HumanBodyBones::RightHand) : nullptr;
  // The checks come before the first change, so a refused call leaves the weapon lying and still
  // takeable.
  if (!w || !hand) return false;
  taken = true;
  w->transform()->SetParent(hand, false);
  w->transform()->SetLocalPositionAndRotation(holdPosition, engine::Quat::Euler(holdRotation));
  w->gameObject()->layer = manager->gameObject()->layer;
  for (engine::Transform* c : w->transform()->children()) c->gameObject()->layer = manager->gameObject()->layer;
  manager->SetRightWeapon(w);
  if (pickupSound) {
    if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(pickupSound);
  }
  if (auto* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
  return true;
}

}  // namespace Tarnell::tMelee
