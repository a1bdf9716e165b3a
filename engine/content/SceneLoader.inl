#pragma once
#include "engine/core/GameObject.h"

namespace engine {
Component* CopiedCounterpart(GameObject* original, GameObject* copy, Component* c);

template <class T>
T* Instantiate(T* component, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!component) return nullptr;
  GameObject* copy = Instantiate(component->gameObject(), position, rotation, parent);
  return copy ? static_cast<T*>(CopiedCounterpart(component->gameObject(), copy, component)) : nullptr;
}
}  // namespace engine
