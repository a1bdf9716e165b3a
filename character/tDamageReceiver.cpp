/*
 * Scales an incoming hit and passes it on. Plain damage goes from TakeDamage to the health
 * controller; a melee attack goes through OnReceiveAttack to another object when one is found, and
 * otherwise falls back to TakeDamage. Both paths deliver a copy made by ApplyDamageModifiers.
 */
#include "character/tDamageReceiver.h"

#include "engine/core/Random.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tDamageReceiver)

namespace Tarnell::tCharacterController {

tIHealthController* tDamageReceiver::healthController() {
  // The cached pointer is used only while healthRef_ is set as well; otherwise the search runs
  // again, so a search that found nothing is repeated on the next call.
  if (health_ && healthRef_) return health_;
  health_ = nullptr;
  engine::GameObject* from = targetReceiver ? targetReceiver.get() : Behaviour::gameObject();
  tIHealthController* h = targetReceiver ? from->GetComponent<tIHealthController>()
                                         : from->GetComponentInParent<tIHealthController>();
  if (auto* c = dynamic_cast<engine::Component*>(h)) {
    health_ = h;
    healthRef_ = c;
  }
  return health_;
}

tDamage tDamageReceiver::ApplyDamageModifiers(const tDamage& damage) {
  float m = damageMultiplier;
  bool useMax = false;
  if (useRandomValues) {
    if (fixedValues) {
      // With changeToMaxValue at 30, draws below 30 take the maximum multiplier and the rest the
      // minimum; OverrideReaction reuses the same outcome for the reaction id.
      useMax = engine::Random::Range(0.0f, 100.0f) < changeToMaxValue;
      m = useMax ? maxDamageMultiplier : minDamageMultiplier;
    } else {
      m = engine::Random::Range(minDamageMultiplier, maxDamageMultiplier);
    }
  }
  tDamage d(damage);
  // The copy constructor sets hitReaction to true, so the incoming value must be put back or a
  // recoil hit would turn into a full reaction.
  d.hitReaction = damage.hitReaction;
  d.damageValue *= m;
  if (m == maxDamageMultiplier) OnGetMaxValue.Invoke();
  OverrideReaction(d, useMax);
  return d;
}

void tDamageReceiver::OverrideReaction(tDamage& d, bool useMax) {
  if (overrideReactionID) d.reaction_id = reactionID;
  else if (useRandomValues && fixedValues) d.reaction_id = useMax ? maxReactionID : minReactionID;
  else if (useRandomValues && maxReactionID > minReactionID) d.reaction_id = engine::Random::Range(minReactionID, maxReactionID);
}

void tDamageReceiver::TakeDamage(const tDamage& damage) {
  tIHealthController* h = healthController();
  _onStartReceiveDamage.Invoke(damage);
  tDamage d = ApplyDamageModifiers(damage);
  if (h) {
    h->TakeDamage(d);
    _onReceiveDamage.Invoke(d);
  }
}

void tDamageReceiver::OnReceiveAttack(tDamage& damage, tEventSystems::tIMeleeFighter* attacker) {
  // The character's own receiver (the player's block) hears attacks on its body parts too.
  engine::GameObject* to = targetReceiver.get();
  if (!to)
    if (tIHealthController* h = healthController())
      if (h->gameObject()->GetComponent<tEventSystems::tIAttackReceiver>()) to = h->gameObject();
  if (to) {
    tDamage d = ApplyDamageModifiers(damage);
    tEventSystems::tIMeeleFighterHelper::ApplyDamage(to, d, attacker);
    damage.hitReaction = d.hitReaction;  // a block further on reaches the attacker
    _onReceiveDamage.Invoke(d);
    return;
  }
  TakeDamage(damage);
}

}  // namespace Tarnell::tCharacterController
