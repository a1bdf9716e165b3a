/*
 * Picks one fighter template in Awake, trying the session's choice, then the stored id, then the
 * level's default, and passes the first found to LoadPlayer; with none of them, no player is
 * created.
 */
#include "streetfight/PlayerSpawnPoint.h"

#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "streetfight/FighterShop.h"
#include "streetfight/GlobalGameSettings.h"

using namespace engine;

REGISTER_COMPONENT(PlayerSpawnPoint)

void PlayerSpawnPoint::Awake() {
  if (GameObject* chosen = ChosenFighter()) LoadPlayer(chosen);
  else if (defaultPlayerTemplate) LoadPlayer(defaultPlayerTemplate);
}

GameObject* PlayerSpawnPoint::ChosenFighter() const {
  if (GameObject* t = GlobalGameSettings::Player1Template.get()) return t;
  // The fighter remembered from an earlier run: a fighter file of this folder, tagged "Player".
  std::string id = FighterShop::Selected();
  // No stored id is an ordinary case, so it falls back without a warning.
  if (id.empty()) return nullptr;
  // The id becomes part of a file path below, so it must pass this check before anything is
  // loaded.
  if (!FighterShop::ValidId(id)) {
    Debug::LogWarning("PlayerSpawnPoint: the stored fighter \"" + id + "\" is not a fighter name; the level's own fighter plays");
    return nullptr;
  }
  std::string error;
  GameObject* t = Assets::LoadPrefab("prefabs/streetfight/" + id + ".json", error);
  if (!t || !t->CompareTag("Player")) {
    Debug::LogWarning("PlayerSpawnPoint: no fighter \"" + id + "\"" + (error.empty() ? "" : ": " + error) +
                      "; the level's own fighter plays");
    return nullptr;
  }
  return t;
}

GameObject* PlayerSpawnPoint::LoadPlayer(GameObject* playerTemplate) {
  if (!playerTemplate) return nullptr;
  GameObject* player =
      Instantiate(playerTemplate, transform()->position(), playerTemplate->transform()->rotation());
  // Activated explicitly, so a template kept inactive still gives an active player.
  player->SetActive(true);
  return player;
}
