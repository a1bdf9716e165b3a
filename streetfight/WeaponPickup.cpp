/*
 * Watches the distance to the tagged players after each frame's updates and sends a message when
 * one enters or leaves the range. playerinRange remembers who was told, which keeps the message
 * from repeating every frame. OnPickup plays the effects, equips the weapon and destroys the
 * pick-up last.
 */
#include "streetfight/WeaponPickup.h"

#include "engine/content/Pool.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/PlayerCombat.h"

using namespace engine;

void WeaponPickup::Start() {
  std::vector<GameObject*> found;
  // Players are gathered once, so one created after this Start is not noticed.
  GameObject::FindGameObjectsWithTag("Player", found);
  Players.assign(found.begin(), found.end());
  // The weapon as carried, copied now while the level loads rather than when it is picked up.
  if (weapon.playerHandTemplate) Pool::Reserve(weapon.playerHandTemplate.get(), 1);
}

void WeaponPickup::LateUpdate() {
  Vector3 pos = transform()->position();
  for (auto& player : Players) {
    if (!player) continue;
    float distance = Vec3::Distance(player->transform()->position(), pos);
    // With a range of 1, a player at 0.9 is told once; at exactly 1.0 neither branch runs and the
    // state stays as it is.
    if (distance < pickUpRange && !playerinRange) {
      playerinRange = player;
      player->SendMessage("ItemInRange", Value(static_cast<Object*>(gameObject())));
      return;
    }
    if (distance > pickUpRange && playerinRange) {
      playerinRange->SendMessage("ItemOutOfRange", Value(static_cast<Object*>(gameObject())));
      playerinRange = nullptr;
    }
  }
}

void WeaponPickup::OnPickup(GameObject* player) {
  if (pickupEffect) Instantiate(pickupEffect.get(), transform()->position(), Quat::identity());
  if (!SFX.empty()) GlobalAudioPlayer::PlaySFXAtPosition(SFX, transform()->position());
  if (player) {
    if (auto* combat = player->GetComponent<PlayerCombat>()) combat->equipWeapon(weapon);
  }
  Destroy(gameObject());
}

REGISTER_COMPONENT(WeaponPickup)
