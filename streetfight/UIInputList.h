#pragma once
/// The input-history strip: a small fading icon for every action pressed, newest first.
/// Icons that have faded or fallen off the end are reused for later presses. The player may
/// hide the strip (GameOptions::showInputHistory).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Texture2D.h"
#include "engine/prefs/GameOptions.h"
#include "streetfight/InputManager.h"

class UIInputList : public engine::Behaviour {
  COMPONENT(UIInputList, engine::Behaviour)
public:
  int maxIconCount = 20;  ///< icons kept [Limit: >= 0]
  FIELDS(maxIconCount)

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  void OnInputEvent(const std::string& action, BUTTONSTATE state);
  void SetShown(bool on);
  const std::shared_ptr<engine::Texture2D>& SpriteFor(const std::string& action);
  engine::GameObject* IconTemplate();

  std::vector<std::pair<std::string, std::shared_ptr<engine::Texture2D>>> sprites_;  // by action, once looked up
  engine::Ref<engine::GameObject> iconTemplate_;
  bool shown_ = true;
  engine::ListenerId optionsChanged_{};
};
