#pragma once
/// Anything that takes damage records: health controllers and their characters.
#include "character/tDamage.h"
#include "engine/core/EventList.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tarnell {

class tIDamageReceiver {
public:
  virtual ~tIDamageReceiver() = default;
  /// Raised before health changes.
  virtual engine::EventList<const tDamage&>& onStartReceiveDamage() = 0;
  /// Raised after health changed, for positive damage.
  virtual engine::EventList<const tDamage&>& onReceiveDamage() = 0;
  virtual engine::Transform* transform() const = 0;
  virtual engine::GameObject* gameObject() const = 0;
  virtual void TakeDamage(const tDamage& damage) = 0;
};

}  // namespace Tarnell
