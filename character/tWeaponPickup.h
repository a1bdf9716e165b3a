#pragma once
/// A weapon lying in an open-mode level, waiting to be picked up: when a character with the picker's
/// tag walks into this object's trigger, the weapon is put in that character's right hand (at the
/// hold pose), handed to its melee manager as the right weapon, and the pickup goes quiet.
#include <string>

#include "character/tMeleeWeapon.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace Tarnell::tMelee {

class tWeaponPickup : public engine::Behaviour {
  COMPONENT(tWeaponPickup, engine::Behaviour)
public:
  engine::Ref<tMeleeWeapon> weapon;            ///< the weapon (a child of this object until taken)
  std::string pickerTag = "Player";            ///< who may take it
  engine::Vector3 holdPosition{0.0f};          ///< m, in the hand bone's space
  engine::Vector3 holdRotation{0.0f};          ///< degrees, in the hand bone's space
  std::shared_ptr<engine::AudioClip> pickupSound;  ///< played where it was taken
  bool taken = false;
  FIELDS(weapon, pickerTag, holdPosition, holdRotation, pickupSound, taken)

  /// A character walking in takes the weapon (once).
  void OnTriggerEnter(engine::Collider* other) override;
  /// Puts the weapon in the right hand of `manager`'s character; false when it has no right hand.
  bool GiveTo(tMeleeManager* manager);
};

}  // namespace Tarnell::tMelee
