/*
 * Binds an enemy's record of a target to the object's collider, tag and first health component,
 * and answers from them whether the target is dead.
 */
#include "opponents/tAITarget.h"

#include "character/tIHealthController.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace Tarnell::tCharacterController::AI {

void tAITarget::InitTarget(Transform* t) {
  _transform = t;
  _collider = nullptr;
  healthComponent_ = nullptr;
  health_ = nullptr;
  _tag.clear();
  if (!t) return;
  GameObject* go = t->gameObject();
  _tag = go->tag;
  _collider = go->GetComponent<Collider>();
  for (size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->componentAt(i);
    if (auto* h = dynamic_cast<tIHealthController*>(c)) {
      // healthComponent_ tracks whether the object still lives; health_ is a raw pointer, so
      // isDead tests the former before using the latter.
      healthComponent_ = c;
      health_ = h;
      break;
    }
  }
}

void tAITarget::ClearTarget() {
  _transform = nullptr;
  _collider = nullptr;
  healthComponent_ = nullptr;
  health_ = nullptr;
  isLost = false;
}

bool tAITarget::isDead() const {
  Transform* t = _transform.get();
  // A record with no transform counts as dead.
  if (!t) return true;
  if (healthComponent_) return health_->isDead();
  if (!t->gameObject()->activeInHierarchy()) return true;
  Collider* c = _collider.get();
  return c && !c->enabled();
}

}  // namespace Tarnell::tCharacterController::AI
