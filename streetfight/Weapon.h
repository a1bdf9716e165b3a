#pragma once
/// A weapon the player can carry: authored inside a weapon pick-up, copied to the player's
/// combat controller when picked up.
#include <string>
#include "engine/core/GameObject.h"
#include "streetfight/DEGENERATETYPE.h"
#include "streetfight/DamageObject.h"

struct Weapon {
  std::string weaponName;
  /// Template of the object shown in the player's hand; the created hand object once equipped.
  engine::Ref<engine::GameObject> playerHandTemplate;
  engine::Ref<engine::GameObject> WeaponEndState;  ///< template of the broken weapon
  int timesToUse = 1;                              ///< uses (or hitting uses) left [Limit: 0..1000]
  DEGENERATETYPE degenerateType = DEGENERATETYPE::DEGENERATEONUSE;
  DamageObject damageObject;                       ///< the weapon attack
  std::string useSound;                            ///< "" = none
  std::string breakSound;                          ///< "" = none
  RECORD_FIELDS(weaponName, playerHandTemplate, WeaponEndState, timesToUse, degenerateType, damageObject, useSound,
                breakSound)
};
