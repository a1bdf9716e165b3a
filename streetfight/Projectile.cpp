/*
 * Sets the object's velocity once in Start, so speed and direction must be filled in before then,
 * and passes its damage on from the trigger callback.
 */
#include "streetfight/Projectile.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "streetfight/IDamagable.h"

using namespace engine;

void Projectile::Start() {
  if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(speed * float(Dir(direction)), 0.0f, 0.0f));
  if (auto* col = GetComponent<Collider>()) col->SetIsTrigger(true);
  if (direction == DIRECTION::Right) transform()->Rotate(Vector3(0, 1, 0), 180.0f, Space::World);
  if (EffectOnSpawn) Instantiate(EffectOnSpawn.get(), transform()->position(), Quat::identity());
}

void Projectile::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Enemy")) return;
  auto* target = other->gameObject()->GetComponent<IDamagable<DamageObject>>();
  if (!target) return;
  target->Hit(damage);
  // With destroyOnHit off the object flies on and can hit further enemies.
  if (destroyOnHit) Destroy(gameObject());
}

REGISTER_COMPONENT(Projectile)
