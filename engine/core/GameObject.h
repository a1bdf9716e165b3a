#pragma once
/// A scene object: name, tag, layer, active flag, a Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
/// The component `c` as a `T`, or nullptr. A class that declares its own COMPONENT is checked
/// along the run-time type's base chain (a few pointer steps); anything else (an interface, a
/// class that inherits its base's declaration) by dynamic_cast. Lookups run every frame, and a
/// failed dynamic_cast walks the whole class graph of each component passed over.
template <class T>
constexpr bool kDeclaresOwnType = [] {
  if constexpr (requires { typename T::Self; }) return std::is_same_v<typename T::Self, T>;
  else return false;
}();
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (kDeclaresOwnType<T>) return c->type().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
  else return dynamic_cast<T*>(c);
}
}  // namespace detail

class Scene;

class GameObject final : public Object {
public:
  static const char* StaticTypeName() { return "GameObject"; }

  /// Creates an active object at the origin as a root of the active scene.
  static GameObject* Create(std::string name = "GameObject");
  /// Creates an object in a given scene (nullptr: the active scene).
  static GameObject* Create(std::string name, Scene* scene);

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Switches the object on or off; children follow, handlers and routines stop when off.
  void SetActive(bool on);
  Scene* scene() const { return scene_; }
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// A copy source kept as a model (prefab or template); never active.
  bool isTemplate() const { return template_; }

  template <class T>
  T* AddComponent() {
    auto* c = new T();
    Attach(c);
    return c;
  }
  /// Adds a component by its run-time type; nullptr for abstract types.
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : comps_)
      if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : comps_)
      if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  }
  /// On this object or a descendant (depth first), skipping inactive ones unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    GetComponents(out);
    for (Transform* ch : transform_->children()) ch->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  /// On this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  /// The first component whose type (or a base of it) has this name.
  Component* GetComponent(std::string_view typeName) const;
  size_t componentCount() const { return comps_.size(); }
  Component* componentAt(size_t i) const { return comps_[i].get(); }

  /// Calls operation `op` on every component that has it (none when the object is inactive).
  /// Returns the number of components that received it.
  int SendMessage(std::string_view op, const Value& arg = {}) const;
  /// Like SendMessage, also on every active descendant.
  int BroadcastMessage(std::string_view op, const Value& arg = {}) const;

  /// An active object by name, or by path from a root ("Canvas/Panel/Button").
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
  /// The chain of names from the scene root, joined by "/".
  std::string path() const;

  ~GameObject() override;

private:
  friend class World;
  friend class Transform;
  explicit GameObject(std::string n);
  void Attach(Component* c);

  std::vector<std::unique_ptr<Component>> comps_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
};

// Component helpers that need GameObject.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  gameObject_->GetComponents(out);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  gameObject_->GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
