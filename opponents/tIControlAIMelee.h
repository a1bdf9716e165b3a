#pragma once
/// A fighting enemy that strikes with its melee manager.
#include <string>
#include <vector>

#include "opponents/tIControlAICombat.h"

namespace Tarnell::tMelee {
class tMeleeManager;
}

namespace Tarnell::tCharacterController::AI {

class tIControlAIMelee : public virtual tIControlAICombat {
public:
  virtual tMelee::tMeleeManager* MeleeManager() const = 0;
  virtual void SetMeleeManager(tMelee::tMeleeManager* manager) = 0;
  /// Replaces the tags the melee manager's hits hurt.
  virtual void SetMeleeHitTags(const std::vector<std::string>& tags) = 0;
};

}  // namespace Tarnell::tCharacterController::AI
