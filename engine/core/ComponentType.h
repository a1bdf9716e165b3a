#pragma once
/// Run-time description of a component class: its name, base, factory, the frame phases it
/// takes part in and its by-name operations (messages, delayed calls, authored listeners).
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Component;
class Behaviour;

/// Frame phases a behaviour overrides; a phase visits only the behaviours that have it.
enum PhaseBits : uint32_t {
  kPhaseUpdate = 1u << 0,
  kPhaseFixedUpdate = 1u << 1,
  kPhaseLateUpdate = 1u << 2,
  kPhaseAnimatorMove = 1u << 3,
};

/// One by-name operation: called with the message's optional argument.
struct Operation {
  std::function<void(Component*, const Value&)> call;
  int arity = 0;
};

class OpTable {
public:
  template <class C, class R>
  void Add(const char* name, R (C::*fn)()) {
    ops_[name] = {[fn](Component* c, const Value&) { (static_cast<C*>(c)->*fn)(); }, 0};
  }
  template <class C, class R, class A>
  void Add(const char* name, R (C::*fn)(A)) {
    ops_[name] = {[fn](Component* c, const Value& v) { (static_cast<C*>(c)->*fn)(detail::FromValue<A>(v)); }, 1};
  }
  const Operation* Find(std::string_view name) const {
    auto it = ops_.find(std::string(name));
    return it == ops_.end() ? nullptr : &it->second;
  }
  const std::unordered_map<std::string, Operation>& all() const { return ops_; }

private:
  std::unordered_map<std::string, Operation> ops_;
};

struct ComponentType {
  std::string name;
  const ComponentType* base = nullptr;
  Component* (*create)() = nullptr;  // nullptr for abstract types
  uint32_t phases = 0;
  OpTable ops;

  /// The operation of that name on this type or its bases.
  const Operation* FindOperation(std::string_view op) const;
  bool IsA(const ComponentType& other) const;

  /// Registered concrete and abstract types by name.
  static const ComponentType* Find(std::string_view name);
  static void Register(const ComponentType* t);
  static std::vector<const ComponentType*> All();
};

}  // namespace engine
