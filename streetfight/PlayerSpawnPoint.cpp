/*
 * Copies the assigned fighter here during Awake, or does nothing when none is set, and activates
 * the copy so that an inactive template still yields an active player.
 */
#include "streetfight/PlayerSpawnPoint.h"

#include "engine/content/SceneLoader.h"

using namespace engine;

REGISTER_COMPONENT(PlayerSpawnPoint)

void PlayerSpawnPoint::Awake() {
  if (defaultPlayerTemplate) LoadPlayer(defaultPlayerTemplate);
}

GameObject* PlayerSpawnPoint::LoadPlayer(GameObject* playerTemplate) {
  if (!playerTemplate) return nullptr;
  GameObject* player =
      Instantiate(playerTemplate, transform()->position(), playerTemplate->transform()->rotation());
  player->SetActive(true);
  return player;
}
