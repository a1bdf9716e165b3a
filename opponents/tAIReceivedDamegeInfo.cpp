#include "opponents/tAIReceivedDamegeInfo.h"

#include "character/tDamage.h"
#include "engine/core/Time.h"

using namespace engine;

namespace Tarnell::tCharacterController::AI {

void tAIReceivedDamegeInfo::Receive(const tDamage& damage, float validity) {
  lastValidDamage = Time::time + validity;
  _massiveTime += Time::deltaTime;
  massiveCount += 1;
  lastValue = damage.damageValue;
  massiveValue += damage.damageValue;
  lastSender = damage.sender;
  lasType = damage.damageType.empty() ? "unnamed" : damage.damageType;
  isValid = true;
}

void tAIReceivedDamegeInfo::Update() {
  // Once the hit time has run out, the recent count and sum drain by one every frame.
  _massiveTime -= Time::deltaTime;
  if (_massiveTime <= 0) {
    _massiveTime = 0;
    if (massiveValue > 0) massiveValue -= 1;
    if (massiveCount > 0) massiveCount -= 1;
  }
  isValid = Time::time < lastValidDamage;
}

}  // namespace Tarnell::tCharacterController::AI
