#pragma once
/// The AI motor with three hooks for add-ons: after the AI update, after root motion, after
/// every frame.
#include "engine/core/EventList.h"
#include "opponents/tAIMotor.h"

namespace com::skelmor::games {

class skAIMotor : public Tarnell::tCharacterController::AI::tAIMotor {
  COMPONENT(skAIMotor, Tarnell::tCharacterController::AI::tAIMotor)
public:
  engine::ListenerId AddOnUpdate(std::function<void()> fn) { return onUpdate_.AddListener(std::move(fn)); }
  void RemoveOnUpdate(engine::ListenerId id) { onUpdate_.RemoveListener(id); }
  engine::ListenerId AddOnAnimatorMove(std::function<void()> fn) { return onAnimatorMove_.AddListener(std::move(fn)); }
  void RemoveOnAnimatorMove(engine::ListenerId id) { onAnimatorMove_.RemoveListener(id); }
  engine::ListenerId AddOnLateUpdate(std::function<void()> fn) { return onLateUpdate_.AddListener(std::move(fn)); }
  void RemoveOnLateUpdate(engine::ListenerId id) { onLateUpdate_.RemoveListener(id); }

  /// After every frame: the late hook.
  void LateUpdate() override { onLateUpdate_.Invoke(); }

protected:
  engine::EventList<> onUpdate_, onAnimatorMove_, onLateUpdate_;
};

}  // namespace com::skelmor::games
