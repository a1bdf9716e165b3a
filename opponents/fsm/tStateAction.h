#pragma once
/// An action a state runs on its enemy: on entering the state, every frame in it, on leaving it
/// (any mix, `executionType`). Actions are graph data shared by every enemy that runs the graph:
/// what one enemy must remember goes into its runner's timers.
///
///   class tWaitAction : public tStateAction {
///     FSM_ACTION(tWaitAction, tStateAction)
///   public:
///     float seconds = 1;
///     FIELDS(seconds)
///     void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType when) override;
///   };
///   REGISTER_FSM_ACTION(tWaitAction)   // in the .cpp: graphs name it {"type": "tWaitAction"}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflect.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tIFSMBehaviourController;
class tFSMBehaviour;

/// When an action runs (flags).
enum class tFSMComponentExecutionType { OnStateUpdate = 1, OnStateEnter = 2, OnStateExit = 4 };
ENUM_NAMES(tFSMComponentExecutionType, OnStateUpdate, OnStateEnter, OnStateExit)

class tStateAction {
public:
  using Super = tStateAction;
  virtual ~tStateAction() = default;
  virtual const char* typeName() const = 0;
  virtual void VisitFields(engine::FieldVisitor&) {}

  tFSMBehaviour* parentFSM = nullptr;
  /// Flags of tFSMComponentExecutionType.
  int executionType = int(tFSMComponentExecutionType::OnStateUpdate);
  /// Names its timers when they are given no tag (default: the type's defaultName).
  std::string name;

  virtual std::string_view categoryName() const { return ""; }
  virtual std::string_view defaultName() const { return typeName(); }
  virtual void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) = 0;
  bool RunsOn(tFSMComponentExecutionType t) const { return (executionType & int(t)) != 0; }
  bool InTimer(tIFSMBehaviourController* fsm, float compareTimer, std::string_view timerTag = {});
  bool InRandomTimer(tIFSMBehaviourController* fsm, float minTimer, float maxTimer, std::string_view timerTag = {});
};

/// Action types by name, for graphs authored in content.
class tStateActions {
public:
  using Factory = std::shared_ptr<tStateAction> (*)();
  static void Register(const char* typeName, Factory f);
  /// A new action with its default fields, or nullptr for an unknown name.
  static std::shared_ptr<tStateAction> Create(std::string_view typeName);
};

/// Put first in an action class.
#define FSM_ACTION(T, Base)                          \
public:                                              \
  using Self = T;                                    \
  using Super = Base;                                \
  static const char* StaticTypeName() { return #T; } \
  const char* typeName() const override { return #T; } \
                                                     \
private:

#define REGISTER_FSM_ACTION(T)                                                                   \
  namespace {                                                                                    \
  [[maybe_unused]] const bool BR_CONCAT(br_fsm_action_, __COUNTER__) = [] {                      \
    ::Tarnell::tCharacterController::AI::FSMBehaviour::tStateActions::Register(                  \
        T::StaticTypeName(),                                                                     \
        []() -> std::shared_ptr<::Tarnell::tCharacterController::AI::FSMBehaviour::tStateAction> { \
          return std::make_shared<T>();                                                          \
        });                                                                                      \
    return true;                                                                                 \
  }();                                                                                           \
  }

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
