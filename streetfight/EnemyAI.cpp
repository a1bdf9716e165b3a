/*
 * Runs an enemy's decisions frame by frame. Update classifies the range to the target, waits until
 * the target has come within sight, then lets Decide turn range and tactic into a walk, an attack
 * or a stand. The inherited actions only record a velocity, which FixedUpdate hands to the
 * rigidbody at the next physics step.
 */
#include "streetfight/EnemyAI.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/GlobalAudioPlayer.h"

using namespace engine;

REGISTER_COMPONENT(EnemyAI)

void EnemyAI::Start() {
  // The registration number is parked in ZSpread as input for SetZSpread, which replaces it with a
  // depth in metres. The 0.1 s delay gives other starting enemies time to register before the list
  // size is read.
  ZSpread = float(EnemyManager::Register(this));
  Invoke("SetZSpread", 0.1f);
  if (randomizeValues) SetRandomValues();
  OnStart();
}

void EnemyAI::Update() {
  if (!target || !enableAI) {
    Ready();
    return;
  }
  range = GetRangeToTarget();
  if (isDead) return;
  if (targetSpotted && std::find(ActiveAIStates.begin(), ActiveAIStates.end(), enemyState) != ActiveAIStates.end()) {
    Decide();
  } else if (Vec3::Magnitude(distanceToTarget) < sightDistance) {
    targetSpotted = true;
  }
}

void EnemyAI::FixedUpdate() { OnFixedUpdate(); }

void EnemyAI::LateUpdate() { OnLateUpdate(); }

void EnemyAI::Decide() {
  LookAtTarget(target->transform());
  if (range == RANGE::ATTACKRANGE) {
    if (!cliffSpotted) {
      if (Time::time - lastAttackTime > attackInterval)
        ATTACK();
      else
        Ready();
      return;
    }
    switch (enemyTactic) {
      case ENEMYTACTIC::KEEPCLOSEDISTANCE: WalkTo(closeRangeDistance, 0.0f); break;
      case ENEMYTACTIC::KEEPMEDIUMDISTANCE: WalkTo(midRangeDistance, RangeMarging); break;
      case ENEMYTACTIC::KEEPFARDISTANCE: WalkTo(farRangeDistance, RangeMarging); break;
      case ENEMYTACTIC::STANDSTILL: Ready(); break;
      case ENEMYTACTIC::ENGAGE: break;
    }
    return;
  }
  switch (enemyTactic) {
    case ENEMYTACTIC::ENGAGE: WalkTo(attackRangeDistance, 0.0f); break;
    case ENEMYTACTIC::KEEPCLOSEDISTANCE: WalkTo(closeRangeDistance, RangeMarging); break;
    case ENEMYTACTIC::KEEPMEDIUMDISTANCE: WalkTo(midRangeDistance, RangeMarging); break;
    case ENEMYTACTIC::KEEPFARDISTANCE: WalkTo(farRangeDistance, RangeMarging); break;
    case ENEMYTACTIC::STANDSTILL: Ready(); break;
  }
}

void EnemyAI::Death() {
  if (isDead) return;  // a unit dies once: a blow to a body at 0 hit points changes nothing
  StopAllRoutines();
  CancelInvoke();
  enableAI = false;
  isDead = true;
  AnimBool("isDead", true);
  Move(Vec3::zero, 0.0f);
  EnemyManager::RemoveEnemyFromList(this);
  int defaultLayer = LayerMask::NameToLayer("Default");
  gameObject()->layer = defaultLayer < 0 ? 0 : defaultLayer;
  // Read before enemyState becomes DEATH below: a lying body plays the ground hit, and GroundHit
  // skips standing up because isDead is already set.
  if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED)
    StartRoutine(GroundHit());
  else
    AnimTrigger("Death");
  GlobalAudioPlayer::PlaySFXAtPosition("EnemyDeath", transform()->position());
  if (animator) animator->StartRoutine(animator->FlickerRoutine(2.0f));
  enemyState = UNITSTATE::DEATH;
  DestroyUnit();
}
