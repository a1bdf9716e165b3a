#pragma once
/// What actions and decisions see of the state machine that runs them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "opponents/tIControlAI.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tFSMBehaviour;
class tFSMState;

class tIFSMBehaviourController {
public:
  virtual ~tIFSMBehaviourController() = default;
  virtual engine::Transform* transform() const = 0;
  virtual engine::GameObject* gameObject() const = 0;
  virtual bool isStopped() const = 0;
  virtual void SetIsStopped(bool value) = 0;
  virtual bool debugMode() const = 0;
  virtual void SetDebugMode(bool value) = 0;
  virtual const std::vector<std::pair<std::string, std::string>>& debugList() const = 0;
  virtual tIControlAI* aiController() const = 0;
  virtual void SetAiController(tIControlAI* ai) = 0;
  virtual tFSMBehaviour* fsmBehaviour() const = 0;
  virtual void SetFsmBehaviour(std::shared_ptr<tFSMBehaviour> graph) = 0;
  virtual tFSMState* anyState() const = 0;
  virtual tFSMState* lastState() const = 0;
  virtual tFSMState* currentState() const = 0;
  /// Index of the current state in the graph, or -1.
  virtual int indexOffCurrentState() const = 0;
  virtual std::string_view nameOffCurrentState() const = 0;
  virtual bool HasTimer(std::string_view key) const = 0;
  virtual void RemoveTimer(std::string_view key) = 0;
  /// Creates a missing timer with 0.
  virtual float GetTimer(std::string_view key) = 0;
  virtual void SetTimer(std::string_view key, float value) = 0;
  virtual void ChangeState(tFSMState* state) = 0;
  virtual void ChangeBehaviour(std::shared_ptr<tFSMBehaviour> graph) = 0;
  virtual void StartFSM() = 0;
  virtual void StopFSM() = 0;
  /// Keeps a debug line (only while debugMode).
  virtual void SendDebug(std::string_view message, std::string_view sender = {}) = 0;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
