#pragma once
/// The main menu: mode and level choice, the coin balance and the rewarded-video coins, links,
/// the quit confirmation, and the gameplay scene loaded behind the loading overlay. Panel
/// switches are staged behind the overlay (6 s of bar, then 0.5 s).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/LoadingPanel.h"

class MainMenuManager : public engine::Behaviour {
  COMPONENT(MainMenuManager, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> ExitPanel;
  engine::Ref<engine::GameObject> MainMenuPanel;
  engine::Ref<engine::GameObject> LevelSelectionPanel;
  engine::Ref<engine::GameObject> ModeSelectionPanel;
  /// The menu's ad-pacing overlay.
  engine::Ref<engine::GameObject> AdLoadingPanel;
  /// One button per level; child 1 of each is its lock marker; each carries a highlight animator.
  std::vector<engine::Ref<engine::Button>> LevelButtons;
  engine::Ref<engine::Text> CashText;
  LoadingPanel loadingPanel;
  FIELDS(ExitPanel, MainMenuPanel, LevelSelectionPanel, ModeSelectionPanel, AdLoadingPanel, LevelButtons, CashText,
         loadingPanel)

  static constexpr int kCoinReward = 100;           ///< coins per rewarded video
  static constexpr float kPanelSwitchTime = 6.0f;   ///< s of overlay per panel switch
  static constexpr float kPanelSettleTime = 0.5f;   ///< s after a panel switch

  void Start() override;

  void ShowMainMenuPanel();
  void ShowLevelSelectionPanel();
  void ShowModeSelectionPanel();
  void ShowExitPanel();
  void ManageExit(bool confirmExit);
  void SelectMode(std::string modeName);
  void SelectLevel(int levelNumber);
  void SwitchSceneAsync();
  void ShowVideoAd(std::string type);
  /// The reward: "Cash" += 100 and the label follows. Runs on the main thread.
  void AddCoins();
  void OnTapLink(std::string link);
  void UnlockLevels();
  /// The player's privacy choices: the ad consent form again (its answer applies at once).
  void OnTapPrivacy();
  OPERATIONS(ShowMainMenuPanel, ShowLevelSelectionPanel, ShowModeSelectionPanel, ShowExitPanel, ManageExit, SelectMode,
             SelectLevel, SwitchSceneAsync, ShowVideoAd, AddCoins, OnTapLink, UnlockLevels, OnTapPrivacy)

private:
  void UpdateCashText();
  void TogglePanel(const engine::Ref<engine::GameObject>& panel);
  void DeactivateAllPanels();
  engine::Routine SwitchPanelAsync(engine::Ref<engine::GameObject> newPanel);
  engine::Routine LoadSceneAsync();
  engine::Routine UpdateLoadingPanelAsync(float duration, std::shared_ptr<engine::AsyncOperation> load);
  void UpdateLoadingUI(float progress) { loadingPanel.Show(progress); }
};
