#pragma once
/// The gameplay scene controller: starts the chosen mode and level when enabled, shows the
/// complete, fail and pause panels, counts a completion once per level run, and leaves the
/// scene (home, restart, next) behind the loading overlay.
///
/// A level run ends once: the first of completion and failure decides it, and the other is
/// ignored afterwards, so the two panels never show together. Pausing holds the game (game time,
/// physics, animation, game-time routines and the level's sounds; see engine/core/GamePause.h)
/// until resume or until the scene is left; the game leaving the foreground during play pauses
/// it the same way, and the player comes back to the pause panel.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "shell/LoadingPanel.h"

class GameManager : public engine::Behaviour {
  COMPONENT(GameManager, engine::Behaviour)
public:
  /// The controller of the loaded gameplay scene; set at creation.
  static inline GameManager* Instance = nullptr;

  engine::Ref<engine::GameObject> CompletePanel;
  engine::Ref<engine::GameObject> FailPanel;
  engine::Ref<engine::GameObject> PausePanel;
  /// The ad-pacing overlay; switched by the ad placements, never by this controller.
  engine::Ref<engine::GameObject> AdLoadingPanel;
  engine::Ref<engine::GameObject> OpenModeControl;
  engine::Ref<engine::GameObject> BeatEmUpControls;
  /// The mode's control panel, hidden whenever another panel takes the screen.
  engine::Ref<engine::GameObject> CurrentGamePlayPanel;
  engine::Ref<engine::GameObject> Map;
  engine::Ref<engine::GameObject> LockOnUI;
  engine::Ref<engine::GameObject> OpenMode;
  engine::Ref<engine::GameObject> BeatEmUpMode;
  /// The open-mode player character.
  engine::Ref<engine::GameObject> Player;
  /// The enemy the open-mode player targets, or none.
  engine::Ref<engine::GameObject> TargetedEnemy;
  /// One root per open-mode level, in level order; its pose is the player's start pose.
  std::vector<engine::Ref<engine::GameObject>> OpenLevel;
  /// One root per street-fight level, in level order.
  std::vector<engine::Ref<engine::GameObject>> BeatEmUpLevel;
  /// Living open-mode enemies of the running level.
  std::vector<engine::Ref<engine::GameObject>> TotalEnemies;
  int currentLevel = 0;     ///< zero-based index of the level being played
  std::string currentMode;  ///< mode name read from the preference store
  /// The completion of this level run was counted already.
  static inline bool isLevelComplete = false;
  /// The next level start is a restart.
  static inline bool isLevelRestart = false;
  /// The next level start is a next-level start.
  static inline bool isLevelNext = false;
  /// The level a restart plays again: the one being played when restart was tapped.
  static inline int restartLevel = 0;
  /// True while the open-mode player's melee attack is active.
  bool IsPlayerAttacking = false;
  LoadingPanel loadingPanel;

  /// Where the level run is; Complete and Failed are final.
  enum class RunState { Playing, Paused, Complete, Failed };
  RunState runState() const { return runState_; }

  FIELDS(CompletePanel, FailPanel, PausePanel, AdLoadingPanel, OpenModeControl, BeatEmUpControls,
         CurrentGamePlayPanel, Map, LockOnUI, OpenMode, BeatEmUpMode, Player, TargetedEnemy, OpenLevel,
         BeatEmUpLevel, TotalEnemies, currentLevel, currentMode, IsPlayerAttacking, loadingPanel)

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  /// The game leaving the foreground during play pauses it (the pause panel shows on return).
  void OnApplicationPause(bool pause) override;

  /// Shows the complete panel, hides the controls, counts the completion once; ignored after
  /// a failure.
  void OnLevelComplete();
  /// Hides the controls, shows the fail panel; ignored after a completion.
  void OnLevelFailed();
  /// Loads the scene before this one in the build list (the main menu).
  void OnTapHome();
  void OnTapRestart();
  void OnTapNext();
  /// Pauses the game behind the pause panel (true, while playing) or resumes it (false, while
  /// paused); ignored once the run has ended.
  void OnTapPause(bool Toggle);
  OPERATIONS(OnLevelComplete, OnLevelFailed, OnTapHome, OnTapRestart, OnTapNext, OnTapPause)

public:
  /// The preference key of a mode's level counter: the mode name followed by "Level".
  static std::string LevelKey(const std::string& mode) { return mode + "Level"; }

private:
  void InitializeLevelSettings();
  void ConfigureGamePlayPanel();
  void RestartCurrentLevel();
  void ClosePanels();
  void NavigateToScene(int sceneIndex);
  engine::Routine LoadSceneAsync(int sceneIndex);
  /// The loading overlay over the level while its navigation mesh builds off the main thread,
  /// its bar and percentage following the build; gone when the mesh is in place.
  engine::Routine ShowNavMeshBuildAsync();
  /// Holds or releases game time and the level's sounds.
  static void HoldGame(bool hold);

  RunState runState_ = RunState::Playing;
  bool leaving_ = false;  ///< the overlay is up for the next scene's load
};
