#pragma once
/// A question a transition asks about its enemy ("can it see its target?"). Like actions,
/// decisions are graph data shared by every enemy running the graph.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tIFSMBehaviourController;
class tFSMBehaviour;

class tStateDecision {
public:
  using Super = tStateDecision;
  virtual ~tStateDecision() = default;
  virtual const char* typeName() const = 0;
  virtual void VisitFields(engine::FieldVisitor&) {}

  tFSMBehaviour* parentFSM = nullptr;
  /// Names its timers when they are given no tag (default: the type's defaultName).
  std::string Name;

  virtual std::string_view categoryName() const { return ""; }
  virtual std::string_view defaultName() const { return typeName(); }
  virtual bool Decide(tIFSMBehaviourController* fsm) = 0;
  bool InTimer(tIFSMBehaviourController* fsm, float compareTimer, std::string_view timerTag = {});
  bool InRandomTimer(tIFSMBehaviourController* fsm, float minTimer, float maxTimer, std::string_view timerTag = {});
};

/// A decision a graph names but this game does not define: it answers false (the graph loads
/// with a warning naming it).
class tUndefinedDecision final : public tStateDecision {
public:
  std::string undefinedType;
  const char* typeName() const override { return undefinedType.c_str(); }
  bool Decide(tIFSMBehaviourController*) override { return false; }
};

/// Decision types by name, for graphs authored in content.
class tStateDecisions {
public:
  using Factory = std::shared_ptr<tStateDecision> (*)();
  static void Register(const char* typeName, Factory f);
  /// A new decision with its default fields, or nullptr for an unknown name.
  static std::shared_ptr<tStateDecision> Create(std::string_view typeName);
};

#define FSM_DECISION(T, Base)                          \
public:                                                \
  using Self = T;                                      \
  using Super = Base;                                  \
  static const char* StaticTypeName() { return #T; }   \
  const char* typeName() const override { return #T; } \
                                                       \
private:

#define REGISTER_FSM_DECISION(T)                                                                   \
  namespace {                                                                                      \
  [[maybe_unused]] const bool BR_CONCAT(br_fsm_decision_, __COUNTER__) = [] {                      \
    ::Tarnell::tCharacterController::AI::FSMBehaviour::tStateDecisions::Register(                  \
        T::StaticTypeName(),                                                                       \
        []() -> std::shared_ptr<::Tarnell::tCharacterController::AI::FSMBehaviour::tStateDecision> { \
          return std::make_shared<T>();                                                            \
        });                                                                                        \
    return true;                                                                                   \
  }();                                                                                             \
  }

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
