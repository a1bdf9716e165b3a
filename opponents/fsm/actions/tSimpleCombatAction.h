#pragma once
/// The fight, every frame in the state: the enemy allowed to strike closes in and strikes; the
/// others keep their distance band (back off when too near, step in when too far), circle
/// sideways and may raise their guard. Entering starts an attack series and marks the enemy in
/// combat; leaving without a living target in sight cancels the series.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI {
class tIControlAICombat;
}

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tSimpleCombatAction : public tStateAction {
  FSM_ACTION(tSimpleCombatAction, tStateAction)
public:
  bool engageInStrafe = false;  ///< close in sideways, facing the target
  tAIMovementSpeed engageSpeed = tAIMovementSpeed::Running;
  tAIMovementSpeed combatSpeed = tAIMovementSpeed::Walking;
  FIELDS(engageInStrafe, engageSpeed, combatSpeed)

  tSimpleCombatAction() {
    executionType = int(tFSMComponentExecutionType::OnStateEnter) | int(tFSMComponentExecutionType::OnStateUpdate) |
                    int(tFSMComponentExecutionType::OnStateExit);
  }
  std::string_view categoryName() const override { return "Combat"; }
  std::string_view defaultName() const override { return "Melee Combat"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;

  /// m along the way to the target the enemy steps this frame: back (negative) when nearer than
  /// its minimum, in (positive) when farther than 0.8 x its combat range, else 0.
  static float BandOffset(float targetDistance, float minDistance, float combatRange, float stoppingDistance);

private:
  void Engage(tIControlAICombat* ai);
  void CombatMovement(tIControlAICombat* ai);
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
