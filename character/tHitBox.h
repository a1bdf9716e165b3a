#pragma once
/// A contact volume of a limb or a weapon: a trigger that is live only while its attack object's
/// damage window is open, and hands every contact to that attack object.
#include "character/tMeleeTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"

namespace Tarnell::tMelee {

class tHitBox : public engine::Behaviour {
  COMPONENT(tHitBox, engine::Behaviour)
public:
  engine::Ref<tMeleeAttackObject> attackObject;  ///< owner, set by it
  int damagePercentage = 100;                     ///< % of the attack's damage this box deals
  int triggerType = int(tHitBoxType::Damage) | int(tHitBoxType::Recoil);  ///< tHitBoxType flags
  bool canHit = false;
  FIELDS(damagePercentage, triggerType)

  /// The collider of this object; a box collider is added when there is none.
  engine::Collider* trigger();
  bool Has(tHitBoxType t) const { return (triggerType & int(t)) != 0; }

  /// First frame: the collider becomes a switched-off trigger on "Ignore Raycast".
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// Objects already hit by this box in the current window (cleared, never rebuilt).
  std::vector<engine::GameObject*> targets;

private:
  engine::Ref<engine::Collider> trigger_;
  bool started_ = false;
};

}  // namespace Tarnell::tMelee
