#pragma once
/// The AI controller the enemies carry: the core with a ragdoll query and accessors.
#include "character/tRagdoll.h"
#include "opponents/tControlAI.h"

namespace com::skelmor::games {

class skControlAI : public Tarnell::tCharacterController::AI::tControlAI {
  COMPONENT(skControlAI, Tarnell::tCharacterController::AI::tControlAI)
public:
  bool debugMode = false;
  FIELDS(debugMode)

  // ---- overridable, in slot order ----
  virtual void SetUseNavAgent(bool value) { useNavAgent = value; }
  virtual int GetDetectionLayerMask() const { return _detectLayer; }
  virtual const std::vector<std::string>& GetDetectionTags() const { return _detectTags; }
  virtual int GetObstacleLayerMask() const { return _obstacles; }
  /// The ragdoll component exists and a ragdoll episode runs.
  virtual bool IsRagdolled() const;

  void Start() override;

private:
  engine::Ref<Tarnell::tCharacterController::tRagdoll> ragdoll;
};

}  // namespace com::skelmor::games
