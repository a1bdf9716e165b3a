#pragma once
/// A body part that can be hit (on a bone's collider): scales the damage (fixed or random
/// multipliers, reaction overrides) and passes it to the character's health controller or to
/// another receiver.
#include "character/tIDamageReceiver.h"
#include "character/tIHealthController.h"
#include "character/tIMeleeFighter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Tarnell::tCharacterController {

class tDamageReceiver : public engine::Behaviour,
                        public virtual tIDamageReceiver,
                        public virtual tEventSystems::tIAttackReceiver {
  COMPONENT(tDamageReceiver, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> targetReceiver;  ///< where damage is forwarded
  float damageMultiplier = 1;
  bool overrideReactionID = false;
  int reactionID = 0;
  bool useRandomValues = false;
  bool fixedValues = false;
  float minDamageMultiplier = 0, maxDamageMultiplier = 0;
  int minReactionID = 0, maxReactionID = 0;
  float changeToMaxValue = 0;  ///< % chance of the max values with fixedValues
  engine::EventList<> OnGetMaxValue;
  engine::EventList<const tDamage&> _onStartReceiveDamage, _onReceiveDamage;
  FIELDS(targetReceiver, damageMultiplier, overrideReactionID, reactionID, useRandomValues, fixedValues,
         minDamageMultiplier, maxDamageMultiplier, minReactionID, maxReactionID, changeToMaxValue, OnGetMaxValue,
         _onStartReceiveDamage, _onReceiveDamage)

  engine::EventList<const tDamage&>& onStartReceiveDamage() override { return _onStartReceiveDamage; }
  engine::EventList<const tDamage&>& onReceiveDamage() override { return _onReceiveDamage; }
  engine::Transform* transform() const override { return Behaviour::transform(); }
  engine::GameObject* gameObject() const override { return Behaviour::gameObject(); }

  /// The health controller the damage goes to (on targetReceiver, else in the parents), found once.
  tIHealthController* healthController();
  tDamage ApplyDamageModifiers(const tDamage& damage);
  void OverrideReaction(tDamage& damage, bool useMax);
  void TakeDamage(const tDamage& damage) override;
  void OnReceiveAttack(tDamage& damage, tEventSystems::tIMeleeFighter* attacker) override;

private:
  tIHealthController* health_ = nullptr;
  engine::Ref<engine::Component> healthRef_;
};

}  // namespace Tarnell::tCharacterController
