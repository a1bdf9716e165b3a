#include "character/tDamage.h"

#include <cmath>

namespace Tarnell {

tDamage::tDamage(int value) : damageValue(float(value)) {}

tDamage::tDamage(int value, bool ignoreReaction) : damageValue(float(value)) {
  if (ignoreReaction) {
    hitReaction = false;
    recoil_id = -1;
    reaction_id = -1;
  }
}

tDamage::tDamage(const tDamage& o)
    : damageValue(o.damageValue), staminaBlockCost(o.staminaBlockCost), staminaRecoveryDelay(o.staminaRecoveryDelay),
      ignoreDefense(o.ignoreDefense), activeRagdoll(o.activeRagdoll), senselessTime(o.senselessTime),
      sender(o.sender), receiver(o.receiver), hitPosition(o.hitPosition), hitReaction(true),
      recoil_id(o.recoil_id), reaction_id(o.reaction_id), damageType(o.damageType), force(o.force) {}

void tDamage::ReduceDamage(float percent) {
  damageValue = std::trunc(damageValue - damageValue * percent / 100.0f);
}

}  // namespace Tarnell
