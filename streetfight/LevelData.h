#pragma once
/// One level of the mode's own level list.
#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Texture2D.h"

struct LevelData {
  std::string levelTitle;
  std::shared_ptr<engine::Texture2D> levelSprite;
  std::string sceneToLoad;  ///< scene name
  int levelId = 0;          ///< assigned by the level list
  RECORD_FIELDS(levelTitle, levelSprite, sceneToLoad, levelId)
};
