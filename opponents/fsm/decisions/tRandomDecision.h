#pragma once
/// A coin with `randomTrueFalse` percent for true, thrown every `frequency` seconds.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tRandomDecision : public tStateDecision {
  FSM_DECISION(tRandomDecision, tStateDecision)
public:
  int randomTrueFalse = 50;  ///< percent chance of true [0..100]
  float frequency = 0;     ///< s between throws; 0: every frame
  FIELDS(randomTrueFalse, frequency)

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Random Decision"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
