#pragma once
/// One entry of the mode's own level list: pressing it loads its level's scene.
#include "streetfight/LevelData.h"
#include "streetfight/UIButtonEvents.h"

class UILevelItem : public UIButtonEvents {
  COMPONENT(UILevelItem, UIButtonEvents)
public:
  LevelData levelData;
  bool hasLevelData = false;  ///< levelData was given by the level list
  FIELDS(levelData, hasLevelData)

  void OnSelect(engine::BaseEventData& eventData) override;
  void OnSubmit(engine::BaseEventData& eventData) override;
  /// A tap submits the item.
  void OnPointerDown(engine::PointerEventData& eventData) override;
};
