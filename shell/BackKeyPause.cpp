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
  // Only a level in play pauses, only a paused one resumes: not over a won or lost panel.
  if (gm->runState() == GameManager::RunState::Paused)
    gm->OnTapPause(false);
  else if (gm->runState() == GameManager::RunState::Playing)
    gm->OnTapPause(true);
}
