/*
 * Finds the melee interfaces on a game object and routes damage through them.
 */
#include "character/tIMeleeFighter.h"

#include "character/tDamageHelper.h"
#include "engine/core/GameObject.h"

namespace Tarnell::tEventSystems {

bool tIMeeleFighterHelper::IsMeleeFighter(const engine::GameObject* object) { return GetMeleeFighter(object) != nullptr; }

tIMeleeFighter* tIMeeleFighterHelper::GetMeleeFighter(const engine::GameObject* object) {
  return object ? object->GetComponent<tIMeleeFighter>() : nullptr;
}

void tIMeeleFighterHelper::ApplyDamage(engine::GameObject* receiver, tDamage& damage, tIMeleeFighter* attacker) {
  if (!receiver) return;
  // The record goes by reference, so a hitReaction cleared by a blocking receiver is seen by the
  // caller afterwards.
  if (auto* r = receiver->GetComponent<tIAttackReceiver>()) r->OnReceiveAttack(damage, attacker);
  else tDamageHelper::ApplyDamage(receiver, damage);
}

}  // namespace Tarnell::tEventSystems
