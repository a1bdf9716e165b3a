#pragma once
/// On an attack state of an animation controller: the attack runs while the state plays, and its
/// damage window is open from `startDamage` to `endDamage` of each loop of the state.
#include <string>
#include <vector>

#include "character/tMeleeTypes.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace Tarnell::tEventSystems {
class tIAttackListener;
}

namespace Tarnell::tMelee {

class tMeleeAttackControl : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(tMeleeAttackControl, engine::StateMachineBehaviour)
public:
  float startDamage = 0.05f;  ///< fraction of the state's loop [Limit: 0..1]
  float endDamage = 0.9f;     ///< fraction of the state's loop [Limit: 0..1]
  int damageMultiplier = 0;   ///< below 2 means x1
  int recoilID = 0;
  int reactionID = 0;
  tAttackType meleeAttackType = tAttackType::Unarmed;
  std::string damageType;
  std::vector<std::string> bodyParts{"RightLowerArm"};
  bool ignoreDefense = false;
  bool activeRagdoll = false;
  float senselessTime = 0;    ///< s
  bool resetAttackTrigger = false;
  bool debug = false;
  FIELDS(startDamage, endDamage, damageMultiplier, recoilID, reactionID, meleeAttackType, damageType, bodyParts,
         ignoreDefense, activeRagdoll, senselessTime, resetAttackTrigger, debug)

  bool isActive = false;     ///< the window is open
  bool isAttacking = false;  ///< the listener was told the attack runs
  tEventSystems::tIAttackListener* mFighter = nullptr;

  void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
  void ActiveDamage(engine::Animator* animator, bool value);

private:
  int loop_ = 0;  ///< loop of the state the window was last seen in
};

/// On an attack state: picks one of `attackCount` variants ("RandomAttack") when entered.
class tRandomAttackBehaviour : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(tRandomAttackBehaviour, engine::StateMachineBehaviour)
public:
  int attackCount = 0;
  FIELDS(attackCount)
  void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace Tarnell::tMelee
