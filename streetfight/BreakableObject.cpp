/*
 * Answers a hit in a fixed order: sound, broken model, item drop, then removal of the prop.
 * Without destroyOnHit the prop stays, and a further hit repeats the other effects.
 */
#include "streetfight/BreakableObject.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "streetfight/GlobalAudioPlayer.h"

using namespace engine;

void BreakableObject::Start() {
  int layer = LayerMask::NameToLayer("DestroyableObject");
  if (layer >= 0) gameObject()->layer = layer;
}

void BreakableObject::Hit(DamageObject d) {
  Vector3 pos = transform()->position();
  if (!hitSFX.empty()) GlobalAudioPlayer::PlaySFXAtPosition(hitSFX, pos);
  if (destroyedGO) {
    GameObject* broken = Instantiate(destroyedGO.get(), pos, Quat::identity());
    if (orientToImpactDir && d.inflictor) {
      // An attacker at x 3 and a prop at x 5 give -1, which reverses the forward axis.
      float side = Mathf::Sign(d.inflictor->transform()->position().x - pos.x);
      broken->transform()->SetRotation(Quat::LookRotation(Vec3::forward * side));
    }
  }
  // The roll is a whole number from 0 to 99, so 100 always drops, 0 never does, and 25 drops on 0
  // to 24.
  if (spawnItem && float(Random::Range(0, 100)) < spawnChance) {
    GameObject* item = Instantiate(spawnItem.get(), pos, Quat::identity());
    if (auto* body = item->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0.0f, 8.0f, 0.0f));
  }
  if (destroyOnHit) Destroy(gameObject());
}

REGISTER_COMPONENT(BreakableObject)
