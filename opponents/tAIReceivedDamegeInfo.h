#pragma once
/// The enemy's memory of the damage it took lately: the last hit, and how many hits and how much
/// damage came in a short while.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Tarnell {
class tDamage;
}

namespace Tarnell::tCharacterController::AI {

struct tAIReceivedDamegeInfo {
  bool isValid = false;      ///< a damage was received within its validity window
  float lastValue = 0;       ///< amount of the last damage
  std::string lasType = "unnamed";  ///< type of the last damage
  engine::Ref<engine::Transform> lastSender;  ///< who caused the last damage
  int massiveCount = 0;      ///< number of recent hits
  float massiveValue = 0;    ///< sum of recent damage
  float lastValidDamage = 0; ///< s of game time: end of the validity window
  float _massiveTime = 0;    ///< s, accumulated hit time

  /// Records a hit, valid for `validity` seconds from now.
  void Receive(const tDamage& damage, float validity = 2.0f);
  /// Decay, every frame.
  void Update();
};

}  // namespace Tarnell::tCharacterController::AI
