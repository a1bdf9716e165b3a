#include "shell/GameManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GamePause.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

REGISTER_COMPONENT(GameManager)

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void GameManager::Awake() { Instance = this; }

void GameManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (runState_ == RunState::Paused) HoldGame(false);  // the next scene starts running
}

void GameManager::HoldGame(bool hold) {
  GamePause::Set(hold);
  AudioListener::pause = hold;
}

void GameManager::OnApplicationPause(bool pause) {
  if (pause && runState_ == RunState::Playing) OnTapPause(true);
}

void GameManager::OnEnable() {
  // Level start: pick the level, switch on its mode, then forget the flags that chose it. A
  // slow-motion effect cut short by the reload must not carry over into the new run.
  Time::timeScale = 1;
  runState_ = RunState::Playing;
  InitializeLevelSettings();
  ConfigureGamePlayPanel();
  StartRoutine(ShowNavMeshBuildAsync());
  isLevelComplete = false;
  isLevelRestart = false;
  isLevelNext = false;
}

void GameManager::InitializeLevelSettings() {
  currentMode = Prefs::GetString("SelectedMode");
  currentLevel = Prefs::GetInt("SelectedLevel");
  if (isLevelNext)
    currentLevel = Prefs::GetInt(LevelKey(currentMode));
  else if (isLevelRestart)
    currentLevel = restartLevel;  // the level that was played, whatever the counter says
  if (currentLevel < 0) currentLevel = 0;
}

void GameManager::ConfigureGamePlayPanel() {
  const bool street = currentMode == "StreetFight";
  CurrentGamePlayPanel = street ? BeatEmUpControls : OpenModeControl;
  SetActive(LockOnUI, !street);
  SetActive(Map, !street);
  SetActive(BeatEmUpMode, street);
  SetActive(OpenMode, !street);
  SetActive(BeatEmUpControls, street);

  const auto& levels = street ? BeatEmUpLevel : OpenLevel;
  GameObject* root = nullptr;
  if (levels.empty()) {
    Debug::LogWarning(std::string("GameManager: no ") + (street ? "street-fight" : "open-mode") + " levels");
  } else {
    // Past the last level (more completions than levels): the last level plays again.
    if (currentLevel >= int(levels.size())) currentLevel = int(levels.size()) - 1;
    root = levels[size_t(currentLevel)].get();
    if (root) root->SetActive(true);
  }
  SetActive(Player, !street);
  // Without a level root there is no start pose, and the player stays where it is.
  if (!street && root && Player) Player->transform()->SetPositionAndRotation(root->transform()->position(), root->transform()->rotation());
}

void GameManager::OnLevelComplete() {
  // A run ends once: a level lost is not won afterwards.
  if (runState_ == RunState::Failed) return;
  if (!isLevelComplete) engine::Haptics::Pulse(engine::HapticPulse::LevelEnd);
  if (runState_ == RunState::Paused) {
    HoldGame(false);
    SetActive(PausePanel, false);
  }
  runState_ = RunState::Complete;
  SetActive(CompletePanel, true);
  SetActive(CurrentGamePlayPanel, false);
  if (!isLevelComplete) {
    std::string key = LevelKey(currentMode);
    Prefs::SetInt(key, Prefs::GetInt(key) + 1);
    isLevelComplete = true;
  }
}

void GameManager::OnLevelFailed() {
  if (runState_ == RunState::Complete || runState_ == RunState::Failed) return;  // the run has ended
  engine::Haptics::Pulse(engine::HapticPulse::LevelEnd);
  if (runState_ == RunState::Paused) {
    HoldGame(false);
    SetActive(PausePanel, false);
  }
  runState_ = RunState::Failed;
  SetActive(CurrentGamePlayPanel, false);
  SetActive(FailPanel, true);
}

void GameManager::OnTapHome() {
  ClosePanels();  // their banners go with them, off the loading overlay
  NavigateToScene(SceneManager::GetActiveScene()->buildIndex - 1);
}

void GameManager::ClosePanels() {
  SetActive(PausePanel, false);
  SetActive(CompletePanel, false);
  SetActive(FailPanel, false);
}

void GameManager::OnTapRestart() {
  isLevelRestart = true;
  restartLevel = currentLevel;
  RestartCurrentLevel();
}

void GameManager::OnTapNext() {
  isLevelNext = true;
  RestartCurrentLevel();
}

void GameManager::OnTapPause(bool Toggle) {
  if (Toggle ? runState_ != RunState::Playing : runState_ != RunState::Paused) return;
  runState_ = Toggle ? RunState::Paused : RunState::Playing;
  HoldGame(Toggle);
  SetActive(PausePanel, Toggle);
  SetActive(CurrentGamePlayPanel, !Toggle);
}

void GameManager::RestartCurrentLevel() {
  ClosePanels();
  NavigateToScene(SceneManager::GetActiveScene()->buildIndex);
}

void GameManager::NavigateToScene(int sceneIndex) {
  SetActive(CurrentGamePlayPanel, false);
  StartRoutine(LoadSceneAsync(sceneIndex));
}

Routine GameManager::ShowNavMeshBuildAsync() {
  // A surface switched on with the level starts building in the next frame's animation step.
  for (int i = 0; i < 2 && !NavMesh::isBuilding(); ++i) co_await Wait::NextFrame();
  if (!NavMesh::isBuilding()) co_return;  // nothing to build, or read from the cache
  SetActive(loadingPanel.LoadingParent, true);
  while (NavMesh::isBuilding() && !leaving_) {
    loadingPanel.Show(NavMesh::buildProgress());
    co_await Wait::NextFrame();
  }
  if (leaving_) co_return;  // the overlay now belongs to the next scene's load
  loadingPanel.Show(1.0f);
  SetActive(loadingPanel.LoadingParent, false);
}

Routine GameManager::LoadSceneAsync(int sceneIndex) {
  // The overlay stays at least LoadingTime seconds of real time (the game may be paused behind
  // it), longer if the load takes longer.
  leaving_ = true;
  SetActive(loadingPanel.LoadingParent, true);
  std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(sceneIndex);
  if (!load) co_return;
  load->allowSceneActivation = false;
  float elapsed = 0.0f;
  loadingPanel.Show(0.0f);
  for (;;) {
    if (load->isDone()) co_return;
    elapsed += Time::unscaledDeltaTime;
    float p = Mathf::Clamp01(loadingPanel.LoadingTime > 0.0f ? elapsed / loadingPanel.LoadingTime : 1.0f);
    loadingPanel.Show(p);
    if (load->progress() >= 0.9f && elapsed >= loadingPanel.LoadingTime) load->allowSceneActivation = true;
    co_await Wait::NextFrame();
  }
}
