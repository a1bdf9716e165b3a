#pragma once
/// Runs an enemy's behaviour graph every frame: enters the entry state on the first update, runs
/// the current state and then the any-state, changes state when a transition leads elsewhere, and
/// keeps the named timers its actions and decisions use.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "opponents/fsm/tFSMBehaviour.h"
#include "opponents/fsm/tIFSMBehaviourController.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tFSMBehaviourController : public engine::Behaviour, public tIFSMBehaviourController {
  COMPONENT(tFSMBehaviourController, engine::Behaviour)
public:
  std::shared_ptr<tFSMBehaviour> _fsmBehaviour;  ///< the graph
  bool _stop = false;                            ///< paused
  bool _debugMode = false;                       ///< keep debug messages
  engine::EventList<> onStartFSM, onPauseFSM, onResetFSM;
  /// The state running, for the inspector and traces (the runner writes it; "" before the entry).
  std::string currentStateName;
  FIELDS(_fsmBehaviour, _stop, _debugMode, onStartFSM, onPauseFSM, onResetFSM, currentStateName)

  /// Raised with the state entered / left.
  engine::EventList<tFSMState*> onStateEnter, onStateExit;
  /// Raised with the graph a ChangeBehaviour installed.
  engine::EventList<tFSMBehaviour*> onChangeBehaviour;

  engine::Transform* transform() const override { return Behaviour::transform(); }
  engine::GameObject* gameObject() const override { return Behaviour::gameObject(); }
  bool isStopped() const override { return _stop; }
  void SetIsStopped(bool value) override { _stop = value; }
  bool debugMode() const override { return _debugMode; }
  void SetDebugMode(bool value) override { _debugMode = value; }
  const std::vector<std::pair<std::string, std::string>>& debugList() const override { return debugList_; }
  tIControlAI* aiController() const override;
  void SetAiController(tIControlAI* ai) override;
  tFSMBehaviour* fsmBehaviour() const override { return _fsmBehaviour.get(); }
  void SetFsmBehaviour(std::shared_ptr<tFSMBehaviour> graph) override;
  tFSMState* anyState() const override;
  tFSMState* lastState() const override { return lastState_; }
  tFSMState* currentState() const override { return currentState_; }
  int indexOffCurrentState() const override;
  std::string_view nameOffCurrentState() const override;
  bool HasTimer(std::string_view key) const override;
  void RemoveTimer(std::string_view key) override;
  float GetTimer(std::string_view key) override;
  void SetTimer(std::string_view key, float value) override;
  void ChangeState(tFSMState* state) override;
  void ChangeBehaviour(std::shared_ptr<tFSMBehaviour> graph) override;
  void StartFSM() override;
  void StopFSM() override;
  /// Runs the current state's exit, then the entry state is entered again on the next update.
  void ResetFSM();
  void SendDebug(std::string_view message, std::string_view sender = {}) override;

  /// Takes the enemy's AI controller from its own object.
  void Start() override;
  void Update() override;

private:
  bool PrepareGraph();
  void SetCurrent(tFSMState* s);
  /// Named timers. A removed timer keeps its entry (unset), and the timers the graph's actions and
  /// decisions use by default exist from the start, so play never grows this.
  struct Timer {
    float value = 0;
    bool set = false;
  };
  std::map<std::string, Timer, std::less<>> _timers;
  tFSMState* currentState_ = nullptr;
  tFSMState* lastState_ = nullptr;
  bool inChangeState = false;
  engine::Ref<engine::Component> aiComponent_;
  tIControlAI* ai_ = nullptr;  // valid while aiComponent_ lives
  std::vector<std::pair<std::string, std::string>> debugList_;
  bool graphChecked_ = false;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
