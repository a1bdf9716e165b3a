#pragma once
/// The animation bridge on a unit's graphics child: controllers set animator parameters and ask
/// for effects through it; animation events call back through it by name (Ready, Check4Hit,
/// PlaySFX, CamShake, SpawnProjectile).
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "streetfight/DIRECTION.h"

namespace engine {
class MeshRenderer;
}

class UnitAnimator : public engine::Behaviour {
  COMPONENT(UnitAnimator, engine::Behaviour)
public:
  DIRECTION currentDirection = DIRECTION::Right;  ///< the unit's facing as its controller last said
  engine::Ref<engine::GameObject> DustEffectLand;  ///< landing dust template
  engine::Ref<engine::GameObject> DustEffectJump;  ///< take-off dust template
  engine::Ref<engine::GameObject> HitEffect;       ///< shown when the player's unit is hit
  engine::Ref<engine::GameObject> DefendEffect;    ///< shown on a block
  engine::Ref<engine::Animator> animator;          ///< the one on this object when not set
  bool isplayer = false;                           ///< the unit (parent) is tagged "Player"
  FIELDS(currentDirection, DustEffectLand, DustEffectJump, HitEffect, DefendEffect, animator, isplayer)

  void Awake() override;

  void SetAnimatorTrigger(std::string name);
  void SetAnimatorBool(std::string name, bool value);
  void SetAnimatorFloat(std::string name, float value);
  void SetDirection(DIRECTION dir) { currentDirection = dir; }
  /// Animation event: the action ended; forwards to the unit's PlayerCombat or EnemyAI.
  void Ready();
  /// Animation event: the hit frame; forwards to the unit's hit test.
  void Check4Hit();
  void ShowHitEffect();
  void ShowDefendEffect();
  void ShowDustEffectLand();
  void ShowDustEffectJump();
  /// Animation event: a sound at the bridge + (0, 1, 0).
  void PlaySFX(std::string name);
  /// Pushes the unit along its facing, easing from `force` to rest over about 7 physics steps.
  void AddForce(float force);
  /// The death blink: after `delayBeforeStart` s, 2 s of blinking, then the unit is destroyed.
  engine::Routine FlickerRoutine(float delayBeforeStart);
  /// Animation event: shakes the main camera.
  void CamShake(float intensity);
  /// Animation event: throws the projectile resource `name` (player only).
  void SpawnProjectile(std::string name);
  OPERATIONS(Ready, Check4Hit, PlaySFX, CamShake, SpawnProjectile, ShowHitEffect, ShowDefendEffect,
             ShowDustEffectLand, ShowDustEffectJump)

private:
  /// The unit's controller behind the animation events, found by its type name and cached.
  struct Forward {
    const char* typeName = nullptr;
    engine::Ref<engine::Component> target;
    const engine::Operation* ready = nullptr;
    const engine::Operation* checkForHit = nullptr;
  };
  engine::Routine AddForceRoutine(float force);
  void Spawn(const engine::Ref<engine::GameObject>& effect, engine::Vector3 offset);
  engine::GameObject* Unit() const;
  /// The player's or enemy's controller on the unit, or nullptr.
  Forward* Controller();
  Forward controller_;
  std::vector<engine::Ref<engine::Behaviour>> blinking_;  // renderers of the death blink
  std::vector<engine::MeshRenderer*> found_;              // scratch for finding them
};
