/*
 * Looks the container up by object name on each call instead of caching it, and adds the component
 * if the found object lacks one.
 */
#include "character/tObjectContainer.h"

#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tObjectContainer)

namespace Tarnell {

tObjectContainer* tObjectContainer::Instance() {
  if (engine::GameObject* found = engine::GameObject::Find("Object Container")) {
    if (auto* c = found->GetComponent<tObjectContainer>()) return c;
    return found->AddComponent<tObjectContainer>();
  }
  return engine::GameObject::Create("Object Container")->AddComponent<tObjectContainer>();
}

}  // namespace Tarnell
