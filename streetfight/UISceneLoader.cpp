/*
 * The flag goes up before the routine starts, so a second press during the wait is dropped; the
 * wait lasts one second even when no fader is found.
 */
#include "streetfight/UISceneLoader.h"

#include "engine/content/SceneManager.h"
#include "engine/core/World.h"
#include "streetfight/UIFader.h"

using namespace engine;

REGISTER_COMPONENT(UISceneLoader)

void UISceneLoader::LoadScene(std::string sceneName) {
  if (loadSceneInProgress) return;
  loadSceneInProgress = true;
  StartRoutine(LoadRoutine(sceneName));
}

Routine UISceneLoader::LoadRoutine(std::string sceneName) {
  if (auto* fader = World::FindObjectOfType<UIFader>()) fader->Fade(UIFader::FADE::FadeOut, 0.4f, 0.4f);
  co_await Wait::Seconds(1.0f);
  SceneManager::LoadScene(sceneName);
  loadSceneInProgress = false;
}
