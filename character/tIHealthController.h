#pragma once
/// A damage receiver with health and a death event.
#include "character/tIDamageReceiver.h"

namespace Tarnell {

class tIHealthController : public virtual tIDamageReceiver {
public:
  /// Raised once when the character dies, with its scene object.
  virtual engine::EventList<engine::GameObject*>& onDead() = 0;
  virtual float currentHealth() const = 0;
  virtual int MaxHealth() const = 0;
  virtual bool isDead() const = 0;
  virtual void SetIsDead(bool value) = 0;
  virtual void AddHealth(int value) = 0;
  virtual void ChangeHealth(int value) = 0;
  virtual void ChangeMaxHealth(int value) = 0;
  virtual void ResetHealth(float health) = 0;
  virtual void ResetHealth() = 0;
};

}  // namespace Tarnell
