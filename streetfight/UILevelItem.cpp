/*
 * Submitting an item, by button or by tap, plays the press sound, then stores the level id before
 * loading the scene; without level data only the sound happens.
 */
#include "streetfight/UILevelItem.h"

#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/GlobalGameSettings.h"

using namespace engine;

REGISTER_COMPONENT(UILevelItem)

void UILevelItem::OnSelect(BaseEventData& eventData) { UIButtonEvents::OnSelect(eventData); }

void UILevelItem::OnSubmit(BaseEventData&) {
  GlobalAudioPlayer::PlaySFX(SFXOnButtonPress);
  if (!hasLevelData) return;
  GlobalGameSettings::currentLevelId = levelData.levelId;
  LoadScene(levelData.sceneToLoad);
}

void UILevelItem::OnPointerDown(PointerEventData& eventData) { OnSubmit(eventData); }
