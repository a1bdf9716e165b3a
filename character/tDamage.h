#pragma once
/// The damage record every open-mode attack, fall and hazard produces. Copied before delivery.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace Tarnell {

class tDamage {
public:
  float damageValue = 15;            ///< health points removed
  float staminaBlockCost = 5;        ///< stamina a blocking defender loses
  float staminaRecoveryDelay = 1;    ///< s the defender's stamina recovery pauses after a block
  bool ignoreDefense = false;        ///< the hit cannot be blocked
  bool activeRagdoll = false;        ///< the hit asks the receiver to go ragdoll
  float senselessTime = 0;           ///< s of ragdoll stun requested
  engine::Ref<engine::Transform> sender;    ///< who dealt the damage
  engine::Ref<engine::Transform> receiver;  ///< who receives it
  engine::Vector3 hitPosition{0.0f};  ///< world point of the hit
  bool hitReaction = true;           ///< play a hit reaction (true) or a recoil (false)
  int recoil_id = 0;                 ///< recoil animation selector
  int reaction_id = 0;               ///< hit-reaction animation selector
  std::string damageType;            ///< free label
  engine::Vector3 force{0.0f};       ///< push applied to a ragdoll
  RECORD_FIELDS(damageValue, staminaBlockCost, staminaRecoveryDelay, ignoreDefense, activeRagdoll, senselessTime,
                sender, receiver, hitPosition, hitReaction, recoil_id, reaction_id, damageType, force)

  tDamage() = default;
  explicit tDamage(int value);
  /// With `ignoreReaction`: no hit reaction, recoil and reaction ids -1.
  tDamage(int value, bool ignoreReaction);
  /// Copies every field except `hitReaction`, which is always true on the copy.
  tDamage(const tDamage& other);
  tDamage& operator=(const tDamage& other) = default;

  /// damageValue = trunc(damageValue - damageValue x percent / 100).
  void ReduceDamage(float percent);
};

}  // namespace Tarnell
