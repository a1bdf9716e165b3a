/*
 * Animates the game-over prompt and turns the first press into a level load. Presses from
 * InputManager's event and those polled in Update meet in OnInputEvent, which picks the level, and
 * LoadLevel lets one through until the screen is enabled again.
 */
#include "streetfight/GameOverScrn.h"

#include <algorithm>

#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "streetfight/ButtonFlicker.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/GlobalGameSettings.h"
#include "streetfight/InputManager.h"

using namespace engine;

REGISTER_COMPONENT(GameOverScrn)

Color ColorGradient::Evaluate(float t) const {
  if (colors.empty()) return Color::White();
  if (colors.size() == 1) return colors[0];
  float x = Mathf::Clamp01(t) * float(colors.size() - 1);
  size_t i = std::min(size_t(x), colors.size() - 2);
  return Color::Lerp(colors[i], colors[i + 1], x - float(i));
}

void GameOverScrn::OnEnable() {
  listener_ = InputManager::onInputEvent.AddListener(
      [this](const std::string& action, BUTTONSTATE state) { OnInputEvent(action, state); });
  if (Text* sub = subtext.get())
    sub->text = HasNextLevel() ? TextNextLevel : TextRestart;
  else
    Debug::Log("no subtext assigned");
  restartInProgress = false;
}

void GameOverScrn::OnDisable() { InputManager::onInputEvent.RemoveListener(listener_); }

void GameOverScrn::Update() {
  if (Text* prompt = text.get(); prompt && prompt->gameObject()->activeInHierarchy())
    prompt->color = ColorTransition.Evaluate(Mathf::PingPong(Time::time * speed, 1.0f));
  if (Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Return)) OnInputEvent("AnyKey", BUTTONSTATE::PRESS);
}

bool GameOverScrn::HasNextLevel() const {
  int next = GlobalGameSettings::currentLevelId + 1;
  // An id outside the list (a level not listed) has no next level: it repeats.
  return !GlobalGameSettings::LevelData.empty() && !LastLevelReached() && next >= 0 &&
         next < int(GlobalGameSettings::LevelData.size());
}

// For three levels the last id is 2. The clamp turns the -1 of an empty list into 0.
bool GameOverScrn::LastLevelReached() const {
  int count = int(GlobalGameSettings::LevelData.size());
  return GlobalGameSettings::currentLevelId == std::clamp(count - 1, 0, count);
}

// The action name is ignored, so every action counts as "any key"; releases and other states do
// not.
void GameOverScrn::OnInputEvent(const std::string&, BUTTONSTATE state) {
  if (state != BUTTONSTATE::PRESS) return;
  const auto& levels = GlobalGameSettings::LevelData;
  int id = GlobalGameSettings::currentLevelId;
  if (!HasNextLevel()) {
    Scene* active = SceneManager::GetActiveScene();
    LoadLevel(active ? active->name : std::string(), id);
  } else {
    LoadLevel(levels[size_t(id + 1)].sceneToLoad, id + 1);
  }
}

void GameOverScrn::LoadLevel(const std::string& sceneName, int levelId) {
  // A second press, even in the same frame, stops here; otherwise it would count on from the id
  // already advanced below and skip a level.
  if (restartInProgress) return;
  restartInProgress = true;
  GlobalAudioPlayer::PlaySFX("ButtonStart");
  if (auto* flicker = GetComponentInChildren<ButtonFlicker>()) flicker->StartButtonFlicker();
  GlobalGameSettings::currentLevelId = levelId;
  LoadScene(sceneName);
}
