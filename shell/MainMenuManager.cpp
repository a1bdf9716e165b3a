/*
 * Runs the menu screen and hands the player's choices to the rest of the game through Prefs. A
 * panel change goes through SwitchPanelAsync, which raises the loading overlay, hides the panels,
 * shows the requested one and drops the overlay. The gameplay load shares the same progress bar
 * but holds the scene back until the bar has run its time. Mode, level and coins are written to
 * Prefs first and read back from there, so labels and level buttons follow the stored values.
 */
#include "shell/MainMenuManager.h"

#include "ads/AdmobAdsManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(MainMenuManager)

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
  // A reference that yields no object is skipped, so callers pass panels without checking them.
  if (GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void MainMenuManager::Start() {
  UpdateCashText();
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowSmallBanner(AdPosition::Top);
}

void MainMenuManager::UpdateCashText() {
  if (CashText) CashText->text = std::to_string(Prefs::GetInt("Cash"));
}

void MainMenuManager::ShowMainMenuPanel() { StartRoutine(SwitchPanelAsync(MainMenuPanel)); }
void MainMenuManager::ShowLevelSelectionPanel() { StartRoutine(SwitchPanelAsync(LevelSelectionPanel)); }
void MainMenuManager::ShowModeSelectionPanel() { StartRoutine(SwitchPanelAsync(ModeSelectionPanel)); }

void MainMenuManager::ShowExitPanel() {
  SetActive(AdLoadingPanel, true);
  StartRoutine(SwitchPanelAsync(ExitPanel));
}

void MainMenuManager::ManageExit(bool confirmExit) {
  if (confirmExit)
    Application::Quit();
  else
    TogglePanel(ExitPanel);
}

void MainMenuManager::SelectMode(std::string modeName) {
  Prefs::SetString("SelectedMode", modeName);
  // UnlockLevels reads "SelectedMode" back from Prefs, so the mode must be stored before this
  // call.
  UnlockLevels();
  SetActive(AdLoadingPanel, true);
}

void MainMenuManager::SelectLevel(int levelNumber) {
  Prefs::SetInt("SelectedLevel", levelNumber);
  SetActive(AdLoadingPanel, true);
}

void MainMenuManager::SwitchSceneAsync() { StartRoutine(LoadSceneAsync()); }

void MainMenuManager::ShowVideoAd(std::string) {
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  if (!ads) return;
  SetActive(ads->RewardLoadingPanel, true);
  // The reward may arrive after this menu is gone, so the callback holds a Ref and tests it
  // instead of capturing this.
  Ref<MainMenuManager> self(this);
  AdmobAdsManager::NotifyReward = [self] {
    if (MainMenuManager* m = self.get()) m->AddCoins();
  };
}

void MainMenuManager::AddCoins() {
  Prefs::SetInt("Cash", Prefs::GetInt("Cash") + kCoinReward);
  UpdateCashText();
}

void MainMenuManager::OnTapLink(std::string link) { Application::OpenURL(link); }

void MainMenuManager::UnlockLevels() {
  int unlocked = Prefs::GetInt(GameManager::LevelKey(Prefs::GetString("SelectedMode")));
  Debug::Log(std::to_string(unlocked));
  if (LevelButtons.empty()) return;
  // With every level completed the counter passes the last button: all open, the last one lit.
  int highlight = std::min(std::max(unlocked, 0), int(LevelButtons.size()) - 1);
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    Button* b = LevelButtons[i].get();
    if (!b) continue;
    // The counter is the index of the newest open level: 3 opens buttons 0 to 3 and locks the
    // rest.
    b->interactable = int(i) <= unlocked;
    Transform* t = b->transform();
    if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(int(i) > unlocked);
    // Every animator is switched off here, so that after the loop just the highlighted button
    // moves.
    if (auto* anim = b->GetComponent<Animator>()) anim->SetEnabled(false);
  }
  if (Button* b = LevelButtons[size_t(highlight)].get())
    if (auto* anim = b->GetComponent<Animator>()) anim->SetEnabled(true);
}

// Closing a panel this way brings the main menu back at once, without the staged overlay;
// ManageExit(false) relies on that.
void MainMenuManager::TogglePanel(const Ref<GameObject>& panel) {
  if (!panel) return;
  if (panel->activeSelf()) {
    panel->SetActive(false);
    SetActive(MainMenuPanel, true);
  } else {
    SetActive(MainMenuPanel, false);
    panel->SetActive(true);
    SetActive(AdLoadingPanel, true);
  }
}

void MainMenuManager::DeactivateAllPanels() {
  SetActive(ExitPanel, false);
  SetActive(MainMenuPanel, false);
  SetActive(LevelSelectionPanel, false);
  SetActive(ModeSelectionPanel, false);
  SetActive(loadingPanel.LoadingParent, false);
}

// newPanel is taken by value because the coroutine still uses it after the caller has returned.
Routine MainMenuManager::SwitchPanelAsync(Ref<GameObject> newPanel) {
  SetActive(loadingPanel.LoadingParent, true);
  co_await UpdateLoadingPanelAsync(kPanelSwitchTime, nullptr);
  // This also hides the loading overlay, which is why it is raised again below.
  DeactivateAllPanels();
  SetActive(newPanel, true);
  // The overlay covers the whole 6.5 s of a switch, so it stays over the new panel's settling.
  SetActive(loadingPanel.LoadingParent, true);
  co_await Wait::Seconds(kPanelSettleTime);
  SetActive(loadingPanel.LoadingParent, false);
}

Routine MainMenuManager::LoadSceneAsync() {
  SetActive(loadingPanel.LoadingParent, true);
  std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync("GamePlay");
  if (!load) co_return;
  // Keeps the loaded scene from taking over early; UpdateLoadingPanelAsync lifts this once the
  // bar's time is up and progress reaches 0.9.
  load->allowSceneActivation = false;
  co_await UpdateLoadingPanelAsync(loadingPanel.LoadingTime, load);
}

Routine MainMenuManager::UpdateLoadingPanelAsync(float duration, std::shared_ptr<AsyncOperation> load) {
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += Time::deltaTime;
    // With a duration of 6 s, 1.5 s elapsed shows 0.25; the clamp stops a long last frame from
    // passing 1.
    UpdateLoadingUI(Mathf::Clamp01(duration > 0.0f ? elapsed / duration : 1.0f));
    if (load && load->progress() >= 0.9f && elapsed >= duration) load->allowSceneActivation = true;
    co_await Wait::NextFrame();
  }
  // Panel switches pass no load and end here, with the bar as a plain timer.
  if (!load) co_return;
  // A load slower than the bar leaves it full while the loop below waits for progress 0.9.
  UpdateLoadingUI(1.0f);
  while (load->progress() < 0.9f) co_await Wait::NextFrame();
  load->allowSceneActivation = true;
}

void MainMenuManager::OnTapPrivacy() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowPrivacyOptionsForm();
  else engine::Debug::LogWarning("The privacy choices need the ad manager (started from the splash scene)");
}
