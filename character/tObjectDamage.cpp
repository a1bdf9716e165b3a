/*
 * Turns physics contacts into damage records. A trigger contact that passes the layer or tag test
 * either damages at once or, in continuous mode, joins `targets`, which Update hits on one shared
 * timer until the collider leaves. Solid contacts only damage at once. Both routes end in
 * ApplyDamage, which fills in the template, sends a copy and raises the events.
 */
#include "character/tObjectDamage.h"

#include <algorithm>

#include "character/tDamageHelper.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Tarnell::tObjectDamage)

namespace Tarnell {

void tObjectDamage::Start() {
  targets.reserve(8);
  disabledTarget.reserve(8);
  if (collisionMethod == CollisionMethod::OnParticleCollision)
    engine::Debug::LogWarning(gameObject()->path() +
                              " tObjectDamage: particles report no collisions here; use a trigger or a solid contact");
}

bool tObjectDamage::CanApplyDamage(const engine::GameObject* object) const {
  if (!object) return false;
  // A non-empty mask decides alone and tags are ignored: layer 8 passes a mask of 256.
  if (layerToCollide.value != 0) return (layerToCollide.value & (1 << object->layer)) != 0;
  return tags.empty() || std::find(tags.begin(), tags.end(), object->tag) != tags.end();
}

void tObjectDamage::ClearTargets() {
  targets.clear();
  disabledTarget.clear();
}

void tObjectDamage::ApplyDamage(engine::Collider* target, const engine::Vector3& point) {
  if (!target) return;
  damage.hitReaction = true;
  damage.sender = overrideDamageSender ? overrideDamageSender.get() : transform();
  damage.hitPosition = point;
  damage.receiver = target->transform();
  tDamage sent(damage);
  // A record with damageValue 0 is not delivered, yet both events still fire.
  if (sent.damageValue > 0) tDamageHelper::ApplyDamage(target->gameObject(), sent);
  onSendDamage.Invoke(sent);
  onHit.Invoke(target);
}

void tObjectDamage::Update() {
  if (!continuousDamage || targets.empty()) return;
  // Runs only while there are targets. From the default 0 the first target is hit on the next
  // Update; later arrivals wait out the current interval.
  currentTime -= engine::Time::deltaTime;
  if (currentTime > 0) return;
  currentTime = damageFrequency;
  for (size_t i = 0; i < targets.size();) {
    engine::Collider* c = targets[i].get();
    if (!c || !c->isActiveAndEnabled()) {
      if (c) disabledTarget.push_back(c);
      // The next element slides into slot i, so i must not advance here.
      targets.erase(targets.begin() + std::ptrdiff_t(i));
      continue;
    }
    ApplyDamage(c, c->transform()->position());
    ++i;
  }
}

void tObjectDamage::OnTriggerEnter(engine::Collider* other) {
  if (collisionMethod != CollisionMethod::OnTriggerEnter || !other || !CanApplyDamage(other->gameObject())) return;
  if (!continuousDamage) {
    ApplyDamage(other, transform()->position());
    return;
  }
  // A duplicate entry would be hit twice per interval.
  for (auto& t : targets)
    if (t.get() == other) return;
  targets.push_back(other);
}

void tObjectDamage::OnTriggerExit(engine::Collider* other) {
  std::erase_if(targets, [other](const engine::Ref<engine::Collider>& t) { return !t || t.get() == other; });
}

void tObjectDamage::OnCollisionEnter(const engine::Collision& collision) {
  if (collisionMethod != CollisionMethod::OnCollisionEnter || continuousDamage || !collision.collider) return;
  if (!CanApplyDamage(collision.gameObject)) return;
  engine::Vector3 point = collision.contactCount > 0 ? collision.contacts[0].point : transform()->position();
  ApplyDamage(collision.collider, point);
}

}  // namespace Tarnell
