#pragma once
/// Health operations on any scene object; each does nothing on an object without health.
namespace engine {
class GameObject;
}

namespace Tarnell {

class tIHealthController;

class tHealthControllerHelper {
public:
  static void AddHealth(engine::GameObject* object, int value);
  static void ChangeHealth(engine::GameObject* object, int value);
  static void ChangeMaxHealth(engine::GameObject* object, int value);
  static bool HasHealth(const engine::GameObject* object);
  /// True for objects without health.
  static bool IsDead(const engine::GameObject* object);
  static void ResetHealth(engine::GameObject* object, float health);
  static void ResetHealth(engine::GameObject* object);
  /// The object's health controller, or nullptr.
  static tIHealthController* Get(const engine::GameObject* object);
};

}  // namespace Tarnell
