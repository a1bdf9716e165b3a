/*
 * Gives the parts of a scene object a common base with a run-time type, a link to the owner and
 * operations callable by name. COMPONENT goes in the class body and declares the type functions,
 * OPERATIONS optionally lists the callable methods, and REGISTER_COMPONENT in the .cpp defines
 * StaticType and registers it during static initialisation. TypeBuilder turns these pieces into
 * one ComponentType the first time StaticType runs.
 */
#pragma once
/// A component attached to a scene object. `Behaviour` adds the enabled flag and the lifecycle.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class GameObject;
class Transform;

// `Super` naming the class itself marks the root: TypeBuilder leaves `base` null when a class
// equals its Super, which is where walks up the base chain end.
class Component : public Object {
public:
  using Super = Component;
  static const char* StaticTypeName() { return "Component"; }
  static const ComponentType& StaticType();
  // Virtual, so a Component pointer yields the type of the actual object, while StaticType() gives
  // that of the class it is called on.
  virtual const ComponentType& type() const { return StaticType(); }
  // TypeBuilder calls this by class name. A class without OPERATIONS inherits the nearest base's
  // version, so its own table repeats those entries.
  static void RegisterOperations(OpTable&) {}

  /// Declared authored fields (see FIELDS).
  virtual void VisitFields(FieldVisitor&) {}

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  /// Calls the operation `op` on every component of this object that has one.
  void SendMessage(std::string_view op, const Value& arg = {}) const;

private:
  friend class GameObject;
  friend class World;
  // Null until GameObject's constructor or Attach sets it, so a component's own constructor cannot
  // use its transform, name or tag.
  GameObject* gameObject_ = nullptr;
};

// Only declared here because its definition refers to Behaviour, which derives from Component. A
// .cpp that uses REGISTER_COMPONENT therefore needs Behaviour.h.
template <class T>
struct TypeBuilder;

/// Put first in a component class: `COMPONENT(ClassName, BaseClass)`.
#define COMPONENT(T, Base)                                                           \
public:                                                                              \
  using Self = T;                                                                    \
  using Super = Base;                                                                \
  static const char* StaticTypeName() { return #T; }                                 \
  static const ::engine::ComponentType& StaticType();                                \
  const ::engine::ComponentType& type() const override { return StaticType(); }       \
  template <class>                                                                   \
  friend struct ::engine::TypeBuilder;                                               \
                                                                                     \
private:

/// Declares by-name operations (messages, delayed calls, authored listeners) of a component.
#define BR_ADD_OP(x) t.Add(#x, &Self::x);
// Each name must be a non-const, non-overloaded method with at most one parameter, because
// `&Self::x` has to select one OpTable::Add. Base operations need no repeating, as FindOperation
// reaches them through `base`. The macro ends in `private:`, so public members after it need their
// own label.
#define OPERATIONS(...)                                 \
public:                                                 \
  static void RegisterOperations(::engine::OpTable& t) { \
    BR_FOR_EACH(BR_ADD_OP, __VA_ARGS__)                  \
  }                                                      \
                                                         \
private:

/// In the component's .cpp: defines its type and registers it for content by name.
#define REGISTER_COMPONENT(T)                                                   \
  const ::engine::ComponentType& T::StaticType() {                              \
    static const ::engine::ComponentType* t = ::engine::TypeBuilder<T>::Build(); \
    return *t;                                                                  \
  }                                                                             \
  namespace {                                                                   \
  [[maybe_unused]] const bool BR_CONCAT(br_registered_, __COUNTER__) = [] {     \
    ::engine::ComponentType::Register(&T::StaticType());                        \
    return true;                                                                \
  }();                                                                          \
  }

}  // namespace engine
