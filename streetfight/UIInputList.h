#pragma once
/// The input-history strip: a small fading icon for every action pressed, newest first.
#include "streetfight/InputManager.h"

class UIInputList : public engine::Behaviour {
  COMPONENT(UIInputList, engine::Behaviour)
public:
  int maxIconCount = 20;  ///< icons kept [Limit: >= 0]
  FIELDS(maxIconCount)

  void OnEnable() override;
  void OnDisable() override;

private:
  void OnInputEvent(const std::string& action, BUTTONSTATE state);
};
