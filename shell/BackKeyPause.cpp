#include "shell/BackKeyPause.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(BackKeyPause)

void BackKeyPause::Update() {
  bool back = Input::GetKeyDown(KeyCode::Escape) && !EventSystem::current().backUsedThisFrame();
  if (!back && !Input::GetButtonDown("Start")) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  GameObject* pause = gm->PausePanel.get();
  GameObject* play = gm->CurrentGamePlayPanel.get();
  if (pause && pause->activeSelf()) {
    gm->OnTapPause(false);
  } else if (play && play->activeInHierarchy()) {
    gm->OnTapPause(true);  // only while the level is being played: not over a won or lost panel
  }
}
