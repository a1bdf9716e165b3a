/*
 * Collects the tagged players once at start, then compares distances after each frame's updates
 * until one is near enough. Players that appear later are not considered.
 */
#include "streetfight/HealthPickup.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/HealthSystem.h"

using namespace engine;

void HealthPickup::Start() {
  std::vector<GameObject*> found;
  GameObject::FindGameObjectsWithTag("Player", found);
  Players.assign(found.begin(), found.end());
}

void HealthPickup::LateUpdate() {
  // Prevents a second heal should LateUpdate run again before the destruction takes effect.
  if (consumed_) return;
  Vector3 pos = transform()->position();
  for (auto& player : Players) {
    // The range is exclusive: at pickUpRange 1, a player exactly 1 m away gets nothing.
    if (!player || Vec3::Distance(player->transform()->position(), pos) >= pickUpRange) continue;
    if (auto* hs = player->GetComponent<HealthSystem>()) hs->AddHealth(RestoreHP);
    else Debug::Log("no health system found on GameObject '" + player->name + "'.");
    if (pickupEffect) Instantiate(pickupEffect.get(), pos, Quat::identity());
    if (!pickupSFX.empty()) GlobalAudioPlayer::PlaySFXAtPosition(pickupSFX, pos);
    consumed_ = true;  // one item heals once, even with several players in reach
    Destroy(gameObject());
    return;
  }
}

REGISTER_COMPONENT(HealthPickup)
