/*
 * Hands one damage record to each component of an object that implements the receiver interface,
 * in component order, and sorts a hit point into a direction around a transform. The functions
 * keep no state between calls.
 */
#include "character/tDamageHelper.h"

#include <cmath>

#include "character/tIDamageReceiver.h"
#include "engine/core/GameObject.h"

namespace Tarnell {

void tDamageHelper::ApplyDamage(engine::GameObject* receiver, const tDamage& damage) {
  if (!receiver) return;
  // Index walk: a receiver may add components while it takes the hit.
  for (size_t i = 0; i < receiver->componentCount(); ++i)
    if (auto* r = dynamic_cast<tIDamageReceiver*>(receiver->componentAt(i))) r->TakeDamage(damage);
}

bool tDamageHelper::CanReceiveDamage(const engine::GameObject* receiver) {
  if (!receiver) return false;
  for (size_t i = 0; i < receiver->componentCount(); ++i)
    if (dynamic_cast<tIDamageReceiver*>(receiver->componentAt(i))) return true;
  return false;
}

float tDamageHelper::HitAngle(const engine::Transform* transform, const engine::Vector3& hitPoint, bool normalized) {
  engine::Vector3 p = transform->InverseTransformPoint(hitPoint);
  // Whole degrees leave no gaps between the bands below: 45.7 becomes 45 and counts as front,
  // while 135 misses the right-hand band and falls through to 180.
  float angle = std::trunc(std::atan2(p.x, p.z) * engine::Mathf::Rad2Deg);
  if (!normalized) return angle;
  if (angle >= -45 && angle <= 45) return 0;
  if (angle >= 46 && angle <= 134) return 90;
  if (angle >= -134 && angle <= -46) return -90;
  return 180;
}

}  // namespace Tarnell
