/*
 * Listens for the player's death from the first frame until destruction, and answers it by hiding
 * the player and failing the level.
 */
#include "shell/CustomPlayerManager.h"

#include "character/tIHealthController.h"
#include "engine/core/Debug.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(CustomPlayerManager)

namespace {
Tarnell::tIHealthController* HealthOf(Component* c) { return dynamic_cast<Tarnell::tIHealthController*>(c); }
}  // namespace

void CustomPlayerManager::Start() {
  // GameManager sets Instance in its Awake, so Start is late enough to read it.
  gameManager = GameManager::Instance;
  SkThirdPersonController = gameObject()->GetComponent("skThirdPersonController");
  if (auto* h = HealthOf(SkThirdPersonController.get())) {
    h->onDead().AddListener(this, &CustomPlayerManager::OnPlayerDead);
  } else {
    Debug::LogError(gameObject()->path() + " CustomPlayerManager: no skThirdPersonController on the player");
  }
}

void CustomPlayerManager::OnDestroy() {
  // Unsubscribing waits for destruction because the death handler itself switches this object off.
  if (auto* h = HealthOf(SkThirdPersonController.get()))
    h->onDead().RemoveListener(this, &CustomPlayerManager::OnPlayerDead);
}

void CustomPlayerManager::OnPlayerDead(GameObject*) {
  gameObject()->SetActive(false);
  if (GameManager* gm = gameManager.get()) gm->OnLevelFailed();
}
