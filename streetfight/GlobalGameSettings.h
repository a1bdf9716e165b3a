#pragma once
/// What the street-fight menus choose, kept for the whole run of the application: the chosen
/// fighter, the level list and the level being played.
#include <vector>

#include "engine/core/GameObject.h"
#include "streetfight/LevelData.h"

class GlobalGameSettings {
public:
  /// Template of the chosen fighter (none: the level's own default).
  static inline engine::Ref<engine::GameObject> Player1Template;
  /// Every level listed by a level selection, each once.
  static inline std::vector<::LevelData> LevelData;
  static inline int currentLevelId = 0;
  /// Back to the start of a run (tests).
  static void Reset();
};
