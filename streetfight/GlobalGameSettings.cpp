/*
 * Returns the menu choices shared between scenes to their initial values.
 */
#include "streetfight/GlobalGameSettings.h"

void GlobalGameSettings::Reset() {
  Player1Template = nullptr;
  LevelData.clear();
  currentLevelId = 0;
}
