#pragma once
/// The mode's own level list: one item per level under a grid, the first one selected.
#include <vector>

#include "engine/core/GameObject.h"
#include "streetfight/LevelData.h"

class UILevelSelection : public engine::Behaviour {
  COMPONENT(UILevelSelection, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> LevelItemTemplate;  ///< template of one item
  engine::Ref<engine::GameObject> UIGrid;             ///< parent of the items
  std::vector<LevelData> levelData;
  bool selectFirstLevel = true;
  FIELDS(LevelItemTemplate, UIGrid, levelData, selectFirstLevel)

  /// Lists the levels. Each level is kept in GlobalGameSettings::LevelData once, however often
  /// the list is entered (a second copy would make "the last level" a level too far).
  void Start() override;
};
