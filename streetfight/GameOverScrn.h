#pragma once
/// The street-fight game-over screen: a blinking prompt that waits for any key or tap, then
/// repeats the level or goes on to the next one of the level list.
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/ui/Text.h"
#include "streetfight/BUTTONSTATE.h"
#include "streetfight/UISceneLoader.h"

/// Colours spread evenly over 0..1, blended in between.
struct ColorGradient {
  std::vector<engine::Color> colors;
  RECORD_FIELDS(colors)
  engine::Color Evaluate(float t) const;
};

class GameOverScrn : public UISceneLoader {
  COMPONENT(GameOverScrn, UISceneLoader)
public:
  engine::Ref<engine::Text> text;     ///< the blinking prompt
  engine::Ref<engine::Text> subtext;  ///< receives the restart or continue text
  std::string TextRestart = "Press any key to restart";
  std::string TextNextLevel = "Press any key to continue";
  ColorGradient ColorTransition;      ///< colour cycle of `text`
  float speed = 3.5f;                 ///< cycles of the colour ping-pong per second of game time
  bool restartInProgress = false;
  FIELDS(text, subtext, TextRestart, TextNextLevel, ColorTransition, speed, restartInProgress)

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Any PRESS: repeat the level, or continue with the next one.
  void OnInputEvent(const std::string& action, BUTTONSTATE state);

private:
  bool LastLevelReached() const;
  bool HasNextLevel() const;
  void LoadLevel(const std::string& sceneName, int levelId);
  engine::ListenerId listener_{};
};
