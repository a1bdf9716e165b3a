#pragma once
/// A menu panel that arrives instead of popping up: each time it is shown it fades in and rises
/// into place over `duration` seconds of real time (menus move while the game is paused too).
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class PanelTransition : public engine::Behaviour {
  COMPONENT(PanelTransition, engine::Behaviour)
public:
  float duration = 0.25f;  ///< s of real time [Limit: > 0]
  float rise = 40.0f;      ///< canvas units the panel rises while it fades in
  FIELDS(duration, rise)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

private:
  engine::Routine Arrive();
  engine::Vector2 rest_{0.0f};
};
