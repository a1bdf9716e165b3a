/*
 * Finds the health component of an object and forwards one operation to it, so callers need
 * neither a null check nor a cast of their own. Every function goes through Get and holds no
 * state.
 */
#include "character/tHealthControllerHelper.h"

#include "character/tIHealthController.h"
#include "engine/core/GameObject.h"

namespace Tarnell {

tIHealthController* tHealthControllerHelper::Get(const engine::GameObject* object) {
  if (!object) return nullptr;
  // The first match in component order wins; further health components on the object are ignored,
  // as are those on its parents and children.
  for (size_t i = 0; i < object->componentCount(); ++i)
    if (auto* h = dynamic_cast<tIHealthController*>(object->componentAt(i))) return h;
  return nullptr;
}

void tHealthControllerHelper::AddHealth(engine::GameObject* object, int value) {
  if (auto* h = Get(object)) h->AddHealth(value);
}
void tHealthControllerHelper::ChangeHealth(engine::GameObject* object, int value) {
  if (auto* h = Get(object)) h->ChangeHealth(value);
}
void tHealthControllerHelper::ChangeMaxHealth(engine::GameObject* object, int value) {
  if (auto* h = Get(object)) h->ChangeMaxHealth(value);
}
bool tHealthControllerHelper::HasHealth(const engine::GameObject* object) { return Get(object) != nullptr; }
bool tHealthControllerHelper::IsDead(const engine::GameObject* object) {
  auto* h = Get(object);
  // A false result therefore also means that the object exists and has a health component.
  return !h || h->isDead();
}
void tHealthControllerHelper::ResetHealth(engine::GameObject* object, float health) {
  if (auto* h = Get(object)) h->ResetHealth(health);
}
void tHealthControllerHelper::ResetHealth(engine::GameObject* object) {
  if (auto* h = Get(object)) h->ResetHealth();
}

}  // namespace Tarnell
