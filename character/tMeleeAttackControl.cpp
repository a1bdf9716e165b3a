/*
 * Turns the progress of an animator state into two pairs of signals: attack on and off for the
 * listener on the animator's object, and damage window open and closed for its melee manager. The
 * flags isAttacking and isActive remember which signal still needs its counterpart, so leaving the
 * state early closes whatever is open. A second behaviour writes a random variant number into the
 * animator.
 */
#include "character/tMeleeAttackControl.h"

#include <cmath>
#include <cstdio>

#include "character/tIMeleeFighter.h"
#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

REGISTER_STATE_BEHAVIOUR(Tarnell::tMelee::tMeleeAttackControl)
REGISTER_STATE_BEHAVIOUR(Tarnell::tMelee::tRandomAttackBehaviour)

namespace Tarnell::tMelee {

namespace {
std::string Fixed2(float t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", double(t));
  return buf;
}
}  // namespace

void tMeleeAttackControl::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
  mFighter = animator->gameObject()->GetComponent<tEventSystems::tIAttackListener>();
  isAttacking = true;
  isActive = false;  // an animator switched off mid-attack never sent the exit
  loop_ = 0;
  if (mFighter) mFighter->OnEnableAttack();
  if (debug) engine::Debug::Log("Enter " + damageType);
}

void tMeleeAttackControl::OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& state, int) {
  // The whole part of normalizedTime counts loops and the rest is the position within one: 2.3
  // gives loop 2 and t 0.3.
  float loops = std::floor(state.normalizedTime);
  float t = state.normalizedTime - loops;
  if (isActive && int(loops) != loop_) {  // a frame stepped over the end of the last loop's window
    isActive = false;
    ActiveDamage(animator, false);
  }
  loop_ = int(loops);
  // Comes after the loop check so one call can close and reopen: with a window of 0.05 to 0.9, a
  // step from 0.85 to 1.1 closes the old window above and opens the new one here at t 0.1.
  if (startDamage <= t && t <= endDamage && !isActive) {
    if (debug)
      engine::Debug::Log(animator->gameObject()->name + " attack " + damageType + " enable damage in " + Fixed2(t));
    isActive = true;
    ActiveDamage(animator, true);
  } else if (t > endDamage && isActive) {
    if (debug)
      engine::Debug::Log(animator->gameObject()->name + " attack " + damageType + " disable damage in " + Fixed2(t));
    isActive = false;
    ActiveDamage(animator, false);
  }
  // The listener hears the end once per state entry, although the window opens again in later
  // loops. As t stays below 1, an endDamage of 1 leaves this to OnStateExit.
  if (t > endDamage && isAttacking) {
    isAttacking = false;
    if (mFighter) mFighter->OnDisableAttack();
  }
}

void tMeleeAttackControl::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
  if (debug) engine::Debug::Log("Exit " + damageType);
  if (isActive) {
    isActive = false;
    ActiveDamage(animator, false);
  }
  if (isAttacking) {
    isAttacking = false;
    if (mFighter) mFighter->OnDisableAttack();
  }
  if (mFighter && resetAttackTrigger) mFighter->ResetAttackTriggers();
  if (debug) engine::Debug::Log(animator->gameObject()->name + " attack " + damageType + " stateExit");
}

void tMeleeAttackControl::ActiveDamage(engine::Animator* animator, bool value) {
  if (auto* m = animator->gameObject()->GetComponent<tMeleeManager>())
    m->SetActiveAttack(bodyParts, meleeAttackType, value, damageMultiplier, recoilID, reactionID, ignoreDefense,
                       activeRagdoll, senselessTime, damageType);
}

void tRandomAttackBehaviour::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
  // A count of 3 is meant to give 0, 1 or 2; zero or less has no range to draw from and gives 0.
  if (attackCount > 0) animator->SetInteger("RandomAttack", engine::Random::Range(0, attackCount));
  else animator->SetInteger("RandomAttack", 0);
}

}  // namespace Tarnell::tMelee
