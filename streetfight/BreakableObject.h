#pragma once
/// A destructible prop on the "DestroyableObject" layer: sounds, swaps in its broken model and
/// may drop an item when hit.
#include <string>
#include "engine/core/GameObject.h"
#include "streetfight/DamageObject.h"
#include "streetfight/IDamagable.h"

class BreakableObject : public engine::Behaviour, public IDamagable<DamageObject> {
  COMPONENT(BreakableObject, engine::Behaviour)
public:
  std::string hitSFX;                          ///< "" = none
  engine::Ref<engine::GameObject> destroyedGO; ///< template of the broken prop
  bool orientToImpactDir = false;              ///< the broken prop faces away from the attacker
  engine::Ref<engine::GameObject> spawnItem;   ///< item template dropped on a hit
  float spawnChance = 100.0f;                  ///< percent [Limit: 0..100]
  bool destroyOnHit = false;
  FIELDS(hitSFX, destroyedGO, orientToImpactDir, spawnItem, spawnChance, destroyOnHit)
  void Start() override;
  void Hit(DamageObject d) override;
};
