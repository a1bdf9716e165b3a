#include "streetfight/KillBox.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/UIManager.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(KillBox)

void KillBox::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  if (go->CompareTag("Player")) {
    if (RestartOnPlayerKill)
      StartRoutine(RestartLevel());
    else if (GameManager::Instance)
      GameManager::Instance->OnLevelFailed();  // the fighter is gone: the level is lost, not stuck
  }
  if (RestartOnEnemyKill && go->CompareTag("Enemy")) StartRoutine(RestartLevel());
  // An enemy leaves the registry and its wave before it goes, or the wave could never complete.
  if (auto* enemy = go->GetComponentInParent<EnemyAI>(); enemy && !enemy->isDead) {
    enemy->isDead = true;
    enemy->enableAI = false;
    EnemyManager::RemoveEnemyFromList(enemy);
    enemy->DestroyUnit();
  }
  Destroy(go);
}

Routine KillBox::RestartLevel() {
  if (UIFader* fader = UIManager::SceneFader()) {
    fader->Fade(UIFader::FADE::FadeOut, 0.7f, 0.0f);
    co_await Wait::Seconds(0.7f);
  }
  Scene* scene = SceneManager::GetActiveScene();
  std::string name = scene ? scene->name : std::string();
  if (!name.empty()) SceneManager::LoadScene(name);
  co_return;
}
