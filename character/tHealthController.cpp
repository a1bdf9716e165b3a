/*
 * Keeps a health value in range and reports what happens to it. Damage, healing, resets and
 * recovery all end in SetCurrentHealth, which raises the change event, then the threshold events,
 * and finally updates the death flag. A change that leaves health below the maximum can also start
 * the recovery routine, which runs once per frame and feeds its gains back through the same
 * setter.
 */
#include "character/tHealthController.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Tarnell::tHealthController)

namespace Tarnell {

using engine::Mathf::Clamp;

void tHealthController::SetMaxHealth(int value) {
  _maxHealth = value < 0 ? 0 : value;
  // Lowering the maximum from 100 to 50 with health at 80 brings health to 50 and raises the usual
  // change events.
  if (_currentHealth > float(_maxHealth)) SetCurrentHealth(float(_maxHealth));
}

void tHealthController::SetCurrentHealth(float value) {
  float stored = Clamp(value, 0.0f, float(MaxHealth()));
  if (stored != _currentHealth) {
    _currentHealth = stored;
    onChangeHealth.Invoke(_currentHealth);
    HandleCheckHealthEvents();
  }
  // Tested even when health did not change, so the flag is corrected if it disagrees with the
  // value. It is read again after the events because a listener may have changed health. During
  // those events a lethal hit has not yet set isDead.
  bool dead = _currentHealth <= 0;
  if (dead != isDead()) SetIsDead(dead);
}

void tHealthController::SetIsDead(bool value) {
  if (value == _isDead) return;
  // Set before the event, so listeners already see the character as dead and a repeated call
  // returns early.
  _isDead = value;
  if (value) _onDead.Invoke(gameObject());
}

void tHealthController::Start() {
  if (fillHealthOnStart) SetCurrentHealth(float(maxHealth()));
  SetCurrentHealthRecoveryDelay(healthRecoveryDelay());
}

bool tHealthController::canRecoverHealth() const {
  // Health 0 is death: a lethal hit must not be undone by recovery starting in the same call.
  return currentHealth() > 0 && healthRecovery() > 0 && currentHealth() < float(maxHealth());
}

engine::Routine tHealthController::RecoverHealth() {
  SetInHealthRecovery(true);
  while (canRecoverHealth() && !isDead()) {
    HealthRecovery();
    co_await engine::Wait::NextFrame();
  }
  SetInHealthRecovery(false);
}

void tHealthController::HealthRecovery() {
  if (currentHealthRecoveryDelay() > 0) {
    SetCurrentHealthRecoveryDelay(currentHealthRecoveryDelay() - engine::Time::deltaTime);
    // The frame that uses up the delay heals nothing; growth starts on the next one.
    return;
  }
  if (currentHealth() > float(maxHealth())) SetCurrentHealth(float(maxHealth()));
  else if (currentHealth() < float(maxHealth())) SetCurrentHealth(currentHealth() + healthRecovery() * engine::Time::deltaTime);
}

void tHealthController::AddHealth(int value) { SetCurrentHealth(currentHealth() + float(value)); }

void tHealthController::ChangeHealth(int value) { SetCurrentHealth(float(value)); }

void tHealthController::ResetHealth(float health) {
  SetCurrentHealth(health);
  onResetHealth.Invoke();
}

void tHealthController::ResetHealth() {
  SetCurrentHealth(float(maxHealth()));
  onResetHealth.Invoke();
}

void tHealthController::ChangeMaxHealth(int value) { SetMaxHealth(maxHealth() + value); }

void tHealthController::SetHealthRecovery(float value) {
  SetHealthRecoveryValue(value);
  StartRecoveryRoutine();
}

void tHealthController::TakeDamage(const tDamage& damage) {
  onStartReceiveDamage().Invoke(damage);
  // The delay is armed before health drops, because the drop itself can start the recovery
  // routine, which would otherwise begin healing without waiting.
  SetCurrentHealthRecoveryDelay(currentHealth() > 0 ? healthRecoveryDelay() : 0.0f);
  if (currentHealth() > 0 && !isImmortal && damage.damageValue > 0)
    SetCurrentHealth(currentHealth() - damage.damageValue);
  // Depends on the damage amount, not on health lost, so immortal and already dead characters
  // raise it too.
  if (damage.damageValue > 0) onReceiveDamage().Invoke(damage);
}

void tHealthController::HandleCheckHealthEvents() {
  for (auto& e : checkHealthEvents) {
    if (e.disabled) continue;
    float health = currentHealth();
    float limit = float(e.healthToCheck);
    bool holds = e.healthCompare == HealthCompare::Equals       ? health == limit
                 : e.healthCompare == HealthCompare::HigherThan ? health > limit
                                                                 : health < limit;
    if (!holds) continue;
    // Marked before the call, so a listener that changes health and re-enters this method cannot
    // raise the event twice.
    if (e.disableEventOnCheck) e.disabled = true;
    e.OnCheckHealth.Invoke();
  }
  if (currentHealth() < float(maxHealth())) StartRecoveryRoutine();
}

void tHealthController::StartRecoveryRoutine() {
  // The flag keeps a second routine from running beside the first, which would double the healing
  // rate.
  if (GetInHealthRecovery() || !gameObject()->activeInHierarchy() || !canRecoverHealth() || isDead()) return;
  recoveryRoutine_ = StartRoutine(RecoverHealth());
}

void tHealthController::OnDisable() {
  if (recoveryRoutine_) StopRoutine(recoveryRoutine_);
  recoveryRoutine_ = {};
  SetInHealthRecovery(false);
}

}  // namespace Tarnell
