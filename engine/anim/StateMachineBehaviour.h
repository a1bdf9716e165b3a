#pragma once
/// Game code attached to states of an animator controller. Each animator gets its own copy of
/// every behaviour of its controller (copied from the authored one), called while its state plays:
///
///   class StateMachineFunctions : public engine::StateMachineBehaviour {
///     STATE_BEHAVIOUR(StateMachineFunctions, engine::StateMachineBehaviour)
///   public:
///     bool NotifyAnimatorOnFinish = false;
///     FIELDS(NotifyAnimatorOnFinish)
///     void OnStateExit(engine::Animator* a, const engine::AnimatorStateInfo& s, int layer) override;
///   };
///   REGISTER_STATE_BEHAVIOUR(StateMachineFunctions)   // in the .cpp
///
/// and in a controller: "behaviours": [{"type": "StateMachineFunctions", "NotifyAnimatorOnFinish": true}].
///
/// Calls: in the frame a state starts playing it gets OnStateEnter, in the frame it stops
/// OnStateExit, in every frame between OnStateUpdate. Within a layer the state being left is
/// called before the state being entered; layers are called in order.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/anim/AnimatorStateInfo.h"

#include "engine/core/Reflect.h"

namespace engine {

class Animator;

class StateMachineBehaviour {
public:
  using Super = StateMachineBehaviour;
  virtual ~StateMachineBehaviour() = default;
  static const char* StaticTypeName() { return "StateMachineBehaviour"; }
  virtual const char* typeName() const { return StaticTypeName(); }
  /// Declared authored fields (see FIELDS).
  virtual void VisitFields(FieldVisitor&) {}
  /// A copy with the same field values (one per animator).
  virtual std::unique_ptr<StateMachineBehaviour> Clone() const = 0;
  /// Makes this the copy Clone would make of `other`, in place; false when `other` is of another
  /// type (then a new Clone is needed).
  virtual bool CopyFrom(const StateMachineBehaviour& other) = 0;

  /// Called in the frame the state starts playing (a transition into it starts, or Play).
  virtual void OnStateEnter(Animator*, const AnimatorStateInfo&, int /*layerIndex*/) {}
  /// Called in every frame between enter and exit.
  virtual void OnStateUpdate(Animator*, const AnimatorStateInfo&, int /*layerIndex*/) {}
  /// Called in the frame the state stops playing (the transition out of it completes, or it is
  /// cut off by Play or an interruption).
  virtual void OnStateExit(Animator*, const AnimatorStateInfo&, int /*layerIndex*/) {}
  /// Called once when the animator has taken its copy of the behaviour (when it binds to its
  /// controller, before the first update): the place for set-up that would otherwise allocate
  /// in a frame of play.
  virtual void OnAnimatorBound(Animator*) {}
};

/// Behaviour types by name, for controllers authored in content.
class StateMachineBehaviours {
public:
  using Factory = std::unique_ptr<StateMachineBehaviour> (*)();
  static void Register(const char* typeName, Factory f);
  /// A new behaviour of that type with its default fields, or nullptr for an unknown name.
  static std::unique_ptr<StateMachineBehaviour> Create(std::string_view typeName);
  static bool Exists(std::string_view typeName);
};

/// Put first in a state behaviour class: `STATE_BEHAVIOUR(ClassName, BaseClass)`.
#define STATE_BEHAVIOUR(T, Base)                                                         \
public:                                                                                  \
  using Self = T;                                                                        \
  using Super = Base;                                                                    \
  static const char* StaticTypeName() { return #T; }                                     \
  const char* typeName() const override { return #T; }                                   \
  std::unique_ptr<::engine::StateMachineBehaviour> Clone() const override {              \
    return std::make_unique<T>(static_cast<const T&>(*this));                            \
  }                                                                                      \
  bool CopyFrom(const ::engine::StateMachineBehaviour& other) override {                 \
    if (typeid(other) != typeid(T)) return false;                                        \
    *this = static_cast<const T&>(other);                                                \
    return true;                                                                         \
  }                                                                                      \
                                                                                         \
private:

/// In the behaviour's .cpp: lets controllers name it in "behaviours".
#define REGISTER_STATE_BEHAVIOUR(T)                                                               \
  namespace {                                                                                     \
  [[maybe_unused]] const bool BR_CONCAT(br_state_behaviour_, __COUNTER__) = [] {                  \
    ::engine::StateMachineBehaviours::Register(                                                   \
        T::StaticTypeName(), []() -> std::unique_ptr<::engine::StateMachineBehaviour> { return std::make_unique<T>(); }); \
    return true;                                                                                  \
  }();                                                                                            \
  }

}  // namespace engine
