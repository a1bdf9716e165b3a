/*
 * Looks the resource up before loading it, so a missing asset gives nullptr without a load
 * attempt.
 */
#include "streetfight/GameSettings.h"

#include "engine/content/Assets.h"

REGISTER_ASSET(GameSettings)

std::shared_ptr<GameSettings> GameSettings::Load() {
  if (engine::Resources::Find("GameSettings").empty()) return nullptr;
  return engine::Resources::Load<GameSettings>("GameSettings");
}
