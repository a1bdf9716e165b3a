#pragma once
/// The street-fight menu root: named screens switched on and off, and the screen fader.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "streetfight/UIFader.h"

/// One named screen of the menu root.
struct UI_Screen {
  std::string UI_Name;                          ///< the screen's name (exact, case-sensitive)
  engine::Ref<engine::GameObject> UI_Gameobject;
  bool showTouchControls = false;               ///< not consulted
  RECORD_FIELDS(UI_Name, UI_Gameobject, showTouchControls)
};

class UIManager : public engine::Behaviour {
  COMPONENT(UIManager, engine::Behaviour)
public:
  engine::Ref<UIFader> UI_fader;
  std::vector<UI_Screen> UIMenus;
  FIELDS(UI_fader, UIMenus)

  /// Hides every screen. The root lives as long as the scene it was made in: a fade left
  /// running when the player goes home must not cover the main menu.
  void Awake() override;
  /// Shows the screens called `name` (after hiding all when `disableAllScreens`) and fades the
  /// overlay in. An unknown name shows nothing and logs nothing.
  void ShowMenu(const std::string& name, bool disableAllScreens);
  void ShowMenu(std::string name) { ShowMenu(name, true); }
  void CloseMenu(std::string name);
  void DisableAllScreens();
  /// The fader of the scene's menu root, or nullptr.
  static UIFader* SceneFader();
  static void RegisterOperations(engine::OpTable& t) {
    t.Add("ShowMenu", static_cast<void (UIManager::*)(std::string)>(&UIManager::ShowMenu));
    t.Add("CloseMenu", &UIManager::CloseMenu);
    t.Add("DisableAllScreens", &UIManager::DisableAllScreens);
  }
};
