/*
 * Clamps every health change to the valid range and reports the result as a fraction through the
 * shared event, once at start too, so listeners get an initial value.
 */
#include "streetfight/HealthSystem.h"

#include "engine/core/Math.h"

REGISTER_COMPONENT(HealthSystem)

void HealthSystem::Start() { SendUpdateEvent(); }

// A hit of 8 on 5 points gives -3, clamped to 0. "Death" is sent before the health event, which
// also goes out when invulnerability blocked the damage.
void HealthSystem::SubstractHealth(int damage) {
  if (!invulnerable) {
    CurrentHp = engine::Mathf::Clamp(CurrentHp - damage, 0, MaxHp);
    if (CurrentHp == 0) gameObject()->SendMessage("Death");
  }
  SendUpdateEvent();
}

void HealthSystem::AddHealth(int amount) {
  CurrentHp = engine::Mathf::Clamp(CurrentHp + amount, 0, MaxHp);
  SendUpdateEvent();
}

void HealthSystem::SendUpdateEvent() {
  if (!onHealthChange) return;
  // A unit authored with no hit points shows an empty bar, not NaN.
  float percentage = MaxHp > 0 ? (1.0f / float(MaxHp)) * float(CurrentHp) : 0.0f;
  onHealthChange.Invoke(percentage, gameObject());
}
