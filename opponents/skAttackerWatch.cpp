/*
 * Recounts permitted and ready attackers from the game manager's enemy list each late update, and
 * keeps the peak.
 */
#include "opponents/skAttackerWatch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "opponents/tControlAICombat.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

REGISTER_COMPONENT(com::skelmor::games::skAttackerWatch)

namespace com::skelmor::games {

void skAttackerWatch::LateUpdate() {
  // Cleared before the manager check, so without a manager both read 0 instead of the previous
  // frame's counts.
  allowed = 0;
  striking = 0;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  for (const auto& ref : gm->TotalEnemies) {
    engine::GameObject* enemy = ref.get();
    if (!enemy) continue;
    // Separate tests: one enemy can raise both counts.
    if (auto* glue = enemy->GetComponent<CustomEnemyManager>(); glue && glue->CanAttack) ++allowed;
    if (auto* ai = enemy->GetComponent<Tarnell::tCharacterController::AI::tControlAICombat>(); ai && ai->canAttack())
      ++striking;
  }
  mostAllowed = std::max(mostAllowed, allowed);
}

}  // namespace com::skelmor::games
