#pragma once
/// Counts, after every frame, how many of the level's living enemies hold the right to attack
/// (`CanAttack`) and how many could start a strike now; the fight is fair while both stay at one
/// or below. Sits on an open-mode level root; the counts are read by scenarios and the debug
/// inspector.
#include "engine/core/Behaviour.h"

namespace com::skelmor::games {

class skAttackerWatch : public engine::Behaviour {
  COMPONENT(skAttackerWatch, engine::Behaviour)
public:
  int allowed = 0;      ///< enemies with CanAttack this frame
  int striking = 0;     ///< enemies whose attack permission holds this frame (right, series and timing)
  int mostAllowed = 0;  ///< the most `allowed` ever seen
  FIELDS(allowed, striking, mostAllowed)

  void LateUpdate() override;
};

}  // namespace com::skelmor::games
