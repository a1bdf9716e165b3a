#pragma once
/// The on-screen attack button of open mode. A press with no target strikes at once; a press
/// within reach of the targeted enemy runs the character to it and strikes once it is within
/// 1 m; a press with the target beyond reach does nothing. The run ends on a stick push, after
/// `runTimeout`, or when the target changes or goes.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"

class GameManager;

namespace Tarnell::tCharacterController {
class tMeleeCombatInput;
class tThirdPersonController;
}  // namespace Tarnell::tCharacterController

class PlayerAttackHandler : public engine::Behaviour,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
  COMPONENT(PlayerAttackHandler, engine::Behaviour)
public:
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::Transform> player;
  engine::Ref<Tarnell::tCharacterController::tMeleeCombatInput> meleeCombatInput;
  engine::Ref<Tarnell::tCharacterController::tThirdPersonController> thirdPersonController;
  float attackRange = 10;  ///< m: the farthest targeted enemy a press runs to
  float runTimeout = 3;    ///< s: a run that has not arrived by then gives up [Limit: > 0]
  bool startRun = false;   ///< running to the target
  FIELDS(attackRange, runTimeout)

  void Start() override;
  void OnDestroy() override;
  /// One physics step of the run, at the start of the input's own step (before the motor's).
  void RunStep();
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData&) override {}
  /// true: strikes at once when there is no target and no run starts.
  void Attack(bool value);
  /// One weak attack, when the melee input allows it (in the input's next update).
  void TriggerAttack();
  /// The requested strike, at the start of the character input's update.
  void StrikeStep();
  OPERATIONS(TriggerAttack)

private:
  void EndRun();
  engine::Ref<engine::GameObject> runTarget_;
  float runTime_ = 0;
  bool strikePending_ = false;
};
