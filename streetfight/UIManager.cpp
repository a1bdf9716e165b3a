/*
 * Switches screens by activating or deactivating their objects; all are hidden on Awake, and
 * showing one normally hides the others first. Screens are matched by exact name in a list, and
 * empty references are skipped.
 */
#include "streetfight/UIManager.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

using namespace engine;

REGISTER_COMPONENT(UIManager)

void UIManager::Awake() { DisableAllScreens(); }

void UIManager::DisableAllScreens() {
  for (const UI_Screen& screen : UIMenus) {
    if (GameObject* go = screen.UI_Gameobject.get())
      go->SetActive(false);
    else
      Debug::Log("Null ref found in UI with name: " + screen.UI_Name);
  }
}

void UIManager::ShowMenu(const std::string& name, bool disableAllScreens) {
  if (disableAllScreens) DisableAllScreens();
  // The loop goes on after a match, so entries that share a name are shown together.
  for (const UI_Screen& screen : UIMenus) {
    if (screen.UI_Name != name) continue;
    if (GameObject* go = screen.UI_Gameobject.get())
      go->SetActive(true);
    else
      Debug::Log("no menu found with name: " + name);
  }
  // The overlay fades in even when no screen matched the name.
  if (UIFader* fader = UI_fader.get()) {
    fader->gameObject()->SetActive(true);
    fader->Fade(UIFader::FADE::FadeIn, 0.5f, 0.3f);
  }
}

void UIManager::CloseMenu(std::string name) {
  for (const UI_Screen& screen : UIMenus)
    if (screen.UI_Name == name)
      if (GameObject* go = screen.UI_Gameobject.get()) go->SetActive(false);
}

UIFader* UIManager::SceneFader() {
  UIManager* menus = World::FindObjectOfType<UIManager>();
  return menus ? menus->UI_fader.get() : nullptr;
}
