#pragma once
/// The state every shell test starts from: no ads, no scenes, no input or UI state, no cached
/// assets, the game's build list and content folder, and an empty preference store.
#include <string>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/EventSystem.h"

inline void StartFreshGame() {
  using namespace engine;
  AdNetwork::Reset();
  Engine::Reset();
  Input::Reset();
  EventSystem::current().Reset();
  Assets::Clear();
  SceneManager::Reset();
  SceneManager::deterministic = true;
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Prefs::DeleteAll();
}
