#pragma once
/// A component with an enabled flag and the lifecycle the frame loop calls.
///
/// Lifecycle contract (one frame's order is in Engine.cpp):
/// - Awake: once, when the object is first active in the hierarchy (after every field of a loaded
///   scene or copied template is set); siblings exist.
/// - OnEnable / OnDisable: each time the behaviour becomes enabled and active, or stops being so.
/// - Start: once, before the first Update, at the start of the next frame phase that runs.
/// - Update / FixedUpdate / LateUpdate: only while enabled and active, only for classes that
///   override them.
/// - OnDestroy: once, when destroyed, if Awake ran.
/// Switching the object off stops its routines; delayed calls survive until cancelled or destroyed.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
  using Super = Component;
  static const char* StaticTypeName() { return "Behaviour"; }
  static const ComponentType& StaticType();
  const ComponentType& type() const override { return StaticType(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Called once when the object is first active; siblings exist.
  virtual void Awake() {}
  /// Called each time the behaviour becomes enabled and active.
  virtual void OnEnable() {}
  /// Called once before the first Update.
  virtual void Start() {}
  /// Called every frame.
  virtual void Update() {}
  /// Called every physics step.
  virtual void FixedUpdate() {}
  /// Called after every frame's updates and animators.
  virtual void LateUpdate() {}
  /// Called each time the behaviour stops being enabled and active.
  virtual void OnDisable() {}
  /// Called once when destroyed (if Awake ran).
  virtual void OnDestroy() {}
  /// Called when the application goes to the background (true) and comes back (false).
  virtual void OnApplicationPause(bool) {}
  /// Called once before the application quits.
  virtual void OnApplicationQuit() {}

  /// Physics callbacks, in the frame's physics phase.
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  /// Root-motion callback: replaces the animator's own root-motion handling when overridden.
  virtual void OnAnimatorMove() {}

  /// Starts a routine: it runs at once up to its first wait. Refused (with a warning) when
  /// the object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle routine);
  void StopAllRoutines();

  /// Calls operation `op` after `seconds` of game time (and then every `repeatRate` seconds).
  void Invoke(std::string_view op, float seconds);
  void InvokeRepeating(std::string_view op, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view op);
  bool IsInvoking(std::string_view op) const;
  bool IsInvoking() const;

private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable called, OnDisable not yet
  int phaseIndex_[3] = {-1, -1, -1};
};

/// Builds the run-time type of a component class.
template <class T>
struct TypeBuilder {
  static const ComponentType* Build() {
    auto* t = new ComponentType();
    t->name = T::StaticTypeName();
    static_assert(std::is_same_v<T, typename T::Super> || std::is_base_of_v<typename T::Super, T>,
                  "COMPONENT(T, Base): Base must be a base class of T");
    if constexpr (!std::is_same_v<T, typename T::Super>) t->base = &T::Super::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t->create = []() -> Component* { return new T(); };
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) t->phases |= kPhaseUpdate;
      if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) t->phases |= kPhaseFixedUpdate;
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) t->phases |= kPhaseLateUpdate;
      if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Behaviour::*)()>)
        t->phases |= kPhaseAnimatorMove;
    }
    T::RegisterOperations(t->ops);
    return t;
  }
};

}  // namespace engine
