/*
 * Runs a level as a chain of enemy waves. Enemies are switched off at load and on with their wave,
 * and a unit reported by EnemyActions::OnUnitDestroy leaves the current wave's list. An emptied
 * list moves currentWave on, then either updates the area boxes or starts the completion routine.
 * Beating a wave does not start the next one: the beaten area's trigger gets a pointer to this
 * system, and StartNewWave is a separate call.
 */
#include "streetfight/EnemyWaveSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "shell/GameManager.h"
#include "streetfight/AreaColliderTrigger.h"
#include "streetfight/CamSlowMotionDelay.h"
#include "streetfight/CameraFollow.h"
#include "streetfight/EnemyActions.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/HandPointer.h"

using namespace engine;

REGISTER_COMPONENT(EnemyWaveSystem)

void EnemyWaveSystem::Awake() {
  if (enabled()) DisableAllEnemies();
}

void EnemyWaveSystem::OnEnable() {
  listener_ = EnemyActions::OnUnitDestroy.AddListener(this, &EnemyWaveSystem::onUnitDestroy);
}

void EnemyWaveSystem::OnDisable() {
  EnemyActions::OnUnitDestroy.RemoveListener(listener_);
  listener_ = {};
}

// The order matters: UpdateAreaColliders switches the hand pointer on and StartNewWave switches it
// off, so a first wave with enemies begins without it.
void EnemyWaveSystem::Start() {
  currentWave = 0;
  UpdateAreaColliders();
  StartNewWave();
}

void EnemyWaveSystem::DisableAllEnemies() {
  std::vector<Animator*> animators;
  for (EnemyWave& wave : EnemyWaves) {
    // Empty references go first, because the loop below dereferences every entry and a leftover
    // one would keep the wave from counting as complete.
    std::erase_if(wave.EnemyList, [](const Ref<GameObject>& e) { return !e; });
    for (const Ref<GameObject>& e : wave.EnemyList) {
      // Bound now, while the level loads, an animator switched on with its wave rebinds in the
      // storage it already has instead of allocating its state in the middle of the fight.
      animators.clear();
      e->GetComponentsInChildren(animators, true);
      for (Animator* a : animators) a->Rebind();
      e->SetActive(false);
    }
  }
}

void EnemyWaveSystem::StartNewWave() {
  if (auto* pointer = World::FindObjectOfType<HandPointer>()) pointer->DeActivateHandPointer();
  if (currentWave >= 0 && currentWave < int(EnemyWaves.size())) {
    for (const Ref<GameObject>& e : EnemyWaves[size_t(currentWave)].EnemyList)
      if (e) e->SetActive(true);
    // A wave with nobody left in it (every entry gone before the level began) is beaten at
    // once; waiting for a death that cannot come would hold the player in its area forever.
    if (EnemyWaves[size_t(currentWave)].waveComplete()) {
      WaveBeaten();
      return;
    }
  }
  Invoke("SetEnemyTactics", 0.1f);
}

// Expects currentWave to be raised already: once wave 0 is beaten it is 1, so box 0 becomes a
// trigger while box 1 is activated and bounds the camera. At 0 there is no previous box to open.
void EnemyWaveSystem::UpdateAreaColliders() {
  int previous = currentWave - 1;
  if (previous >= 0 && previous < int(EnemyWaves.size())) {
    if (BoxCollider* box = EnemyWaves[size_t(previous)].AreaCollider) {
      box->SetEnabled(true);
      box->SetIsTrigger(true);
      auto* trigger = box->gameObject()->AddComponent<AreaColliderTrigger>();
      trigger->EnemyWaveSystem = this;
    }
  }
  BoxCollider* current = nullptr;
  if (currentWave >= 0 && currentWave < int(EnemyWaves.size())) current = EnemyWaves[size_t(currentWave)].AreaCollider;
  if (current) current->gameObject()->SetActive(true);
  if (auto* cam = World::FindObjectOfType<CameraFollow>()) cam->CurrentAreaCollider = current;
  if (auto* pointer = World::FindObjectOfType<HandPointer>()) pointer->ActivateHandPointer();
}

void EnemyWaveSystem::onUnitDestroy(GameObject* unit) {
  // Past the last wave currentWave equals the wave count, so later deaths are ignored instead of
  // indexing beyond the end.
  if (currentWave >= int(EnemyWaves.size())) return;
  EnemyWave& wave = EnemyWaves[size_t(currentWave)];
  wave.RemoveEnemyFromWave(unit);
  if (wave.waveComplete()) WaveBeaten();
}

void EnemyWaveSystem::WaveBeaten() {
  currentWave += 1;
  if (AllWavesCompleted())
    StartRoutine(LevelComplete());
  else
    UpdateAreaColliders();
}

bool EnemyWaveSystem::AllWavesCompleted() const {
  size_t done = 0;
  for (const EnemyWave& wave : EnemyWaves) done += wave.waveComplete();
  return done == EnemyWaves.size();
}

void EnemyWaveSystem::SetEnemyTactics() { EnemyManager::SetEnemyTactics(); }

// With the default effectDuration the waits are 1.5 s and 2 s; without a main camera or its
// slow-motion component only the 2 s remain.
Routine EnemyWaveSystem::LevelComplete() {
  if (activateSlowMotionOnLastHit) {
    Camera* cam = Camera::main();
    if (auto* slow = cam ? cam->GetComponent<CamSlowMotionDelay>() : nullptr) {
      slow->StartSlowMotionDelay(effectDuration);
      co_await Wait::Seconds(effectDuration);
    }
  }
  co_await Wait::Seconds(2.0f);
  if (GameManager::Instance) GameManager::Instance->OnLevelComplete();
}
