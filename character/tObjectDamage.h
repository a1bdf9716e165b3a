#pragma once
/// A damage area on hazards and projectiles: damages what touches it, once or every
/// `damageFrequency` seconds while it stays.
#include <string>
#include <vector>

#include "character/tDamage.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"

namespace Tarnell {

/// Which contacts deal the damage.
enum class CollisionMethod { OnTriggerEnter = 0, OnCollisionEnter = 1, OnParticleCollision = 2 };
ENUM_NAMES(CollisionMethod, OnTriggerEnter, OnCollisionEnter, OnParticleCollision)

class tObjectDamage : public engine::Behaviour {
  COMPONENT(tObjectDamage, engine::Behaviour)
public:
  tDamage damage;                                       ///< template of every record sent
  engine::Ref<engine::Transform> overrideDamageSender;  ///< sender written on the records (else this object)
  engine::LayerMask layerToCollide;                     ///< layers that take damage; empty: decided by tags
  std::vector<std::string> tags;                        ///< tags that take damage when no layer is set; empty: all
  bool continuousDamage = false;                        ///< damage every damageFrequency while touching
  float damageFrequency = 0.5f;                         ///< s between continuous hits [Limit: > 0]
  std::vector<engine::Ref<engine::Collider>> targets;   ///< touching colliders (continuous damage)
  std::vector<engine::Ref<engine::Collider>> disabledTarget;  ///< targets dropped because they were switched off
  float currentTime = 0;                                ///< s left until the next continuous hit
  engine::EventList<engine::Collider*> onHit;           ///< each target damaged
  engine::EventList<const tDamage&> onSendDamage;       ///< each record sent
  float particleCollisionTime = 0;
  CollisionMethod collisionMethod = CollisionMethod::OnTriggerEnter;
  bool limitParticleCollisionEvent = false;
  int maxParticleCollisionEvent = 1;
  FIELDS(damage, overrideDamageSender, layerToCollide, tags, continuousDamage, damageFrequency, currentTime, onHit,
         onSendDamage, particleCollisionTime, collisionMethod, limitParticleCollisionEvent,
         maxParticleCollisionEvent)

  void SetOverrideDamageSender(engine::Transform* sender) { overrideDamageSender = sender; }
  /// By layer when a layer mask is set, else by tag.
  bool CanApplyDamage(const engine::GameObject* object) const;
  void ClearTargets();
  /// Sends a copy of the template to the target, hit at `point`.
  void ApplyDamage(engine::Collider* target, const engine::Vector3& point);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Tarnell
