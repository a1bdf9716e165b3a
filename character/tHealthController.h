#pragma once
/// Health of everything that can be hurt in open mode: clamped health, damage intake, change and
/// threshold events, the death event (once per death), immortality and recovery after a delay.
#include <vector>

#include "character/tDamage.h"
#include "character/tIHealthController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace Tarnell {

enum class HealthCompare { Equals = 0, HigherThan = 1, LessThan = 2 };
ENUM_NAMES(HealthCompare, Equals, HigherThan, LessThan)

/// A threshold event: raised whenever a health change leaves health in the compared relation.
struct CheckHealthEvent {
  int healthToCheck = 0;
  /// Raise this event only the first time its comparison holds.
  bool disableEventOnCheck = false;
  HealthCompare healthCompare = HealthCompare::Equals;
  engine::EventList<> OnCheckHealth;
  RECORD_FIELDS(healthToCheck, disableEventOnCheck, healthCompare, OnCheckHealth)

  bool disabled = false;  ///< raised once with disableEventOnCheck
};

class tHealthController : public engine::Behaviour, public virtual tIHealthController {
  COMPONENT(tHealthController, engine::Behaviour)
public:
  bool _isDead = false;
  float _currentHealth = 0;
  bool isImmortal = false;        ///< damage never lowers health
  bool fillHealthOnStart = true;  ///< health starts full
  int _maxHealth = 100;           ///< [Limit: >= 0]
  float _healthRecovery = 0;      ///< health regained per second [Limit: >= 0]
  float _healthRecoveryDelay = 0; ///< s after a hit before regaining starts
  float _currentHealthRecoveryDelay = 0;  ///< s, running delay
  std::vector<CheckHealthEvent> checkHealthEvents;
  engine::EventList<const tDamage&> _onStartReceiveDamage;  ///< before health changes
  engine::EventList<const tDamage&> _onReceiveDamage;       ///< after health changed, positive damage only
  engine::EventList<engine::GameObject*> _onDead;           ///< once per death, with the dying object
  engine::EventList<float> onChangeHealth;                  ///< the new health
  engine::EventList<> onResetHealth;                        ///< raised by the reset operations
  bool inHealthRecovery = false;  ///< the recovery routine is running
  FIELDS(_isDead, _currentHealth, isImmortal, fillHealthOnStart, _maxHealth, _healthRecovery, _healthRecoveryDelay,
         _currentHealthRecoveryDelay, checkHealthEvents, _onStartReceiveDamage, _onReceiveDamage, _onDead,
         onChangeHealth, onResetHealth, inHealthRecovery)

  engine::Transform* transform() const override { return Behaviour::transform(); }
  engine::GameObject* gameObject() const override { return Behaviour::gameObject(); }

  // ---- overridable, in slot order ----
  engine::EventList<engine::GameObject*>& onDead() override { return _onDead; }
  engine::EventList<const tDamage&>& onStartReceiveDamage() override { return _onStartReceiveDamage; }
  engine::EventList<const tDamage&>& onReceiveDamage() override { return _onReceiveDamage; }
  virtual int maxHealth() const { return _maxHealth; }
  /// Not below 0; current health above the new maximum comes down to it.
  virtual void SetMaxHealth(int value);
  int MaxHealth() const override { return maxHealth(); }
  float currentHealth() const override { return _currentHealth; }
  /// Every health change goes through here: clamped to [0, MaxHealth], events, death flag.
  virtual void SetCurrentHealth(float value);
  bool isDead() const override { return _isDead; }
  /// Raises onDead when it becomes true.
  void SetIsDead(bool value) override;
  virtual float healthRecovery() const { return _healthRecovery; }
  virtual void SetHealthRecoveryValue(float value) { _healthRecovery = value; }
  virtual float healthRecoveryDelay() const { return _healthRecoveryDelay; }
  virtual void SetHealthRecoveryDelay(float value) { _healthRecoveryDelay = value; }
  virtual float currentHealthRecoveryDelay() const { return _currentHealthRecoveryDelay; }
  virtual void SetCurrentHealthRecoveryDelay(float value) { _currentHealthRecoveryDelay = value; }
  virtual bool GetInHealthRecovery() const { return inHealthRecovery; }
  virtual void SetInHealthRecovery(bool value) { inHealthRecovery = value; }
  /// First frame: health full (fillHealthOnStart), recovery delay armed.
  void Start() override;
  /// Health can grow: alive, a recovery rate is set and health is below the maximum.
  virtual bool canRecoverHealth() const;
  /// Every frame while recovery is possible and the character lives: HealthRecovery().
  virtual engine::Routine RecoverHealth();
  /// One frame of recovery: the delay counts down, then health grows by the rate.
  virtual void HealthRecovery();
  void AddHealth(int value) override;
  void ChangeHealth(int value) override;
  void ResetHealth(float health) override;
  void ResetHealth() override;
  /// maxHealth += value, not below 0.
  void ChangeMaxHealth(int value) override;
  /// Sets the recovery rate and starts recovering.
  virtual void SetHealthRecovery(float value);
  /// Negative damage heals nothing; immortal characters lose nothing; the dead lose nothing more.
  void TakeDamage(const tDamage& damage) override;
  /// Raises the threshold events that hold and starts recovery when it can run.
  virtual void HandleCheckHealthEvents();

  /// A stopped recovery routine must not leave the flag set, or recovery never comes back.
  void OnDisable() override;

protected:
  void StartRecoveryRoutine();

private:
  engine::RoutineHandle recoveryRoutine_;
};

}  // namespace Tarnell
