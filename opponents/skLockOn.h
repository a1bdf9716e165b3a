#pragma once
/// The player's lock-on: once the player is known it runs the target search every few frames,
/// reads the lock-on button (lock the current target, then move the lock to the next one), and
/// switches the target registry off while it is unavailable (after the player's death).
#include "character/GenericInput.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace com::skelmor::games {

class skThirdPersonInput;
class skHealthController;
class skTargetManager;

class skLockOn : public engine::Behaviour {
  COMPONENT(skLockOn, engine::Behaviour)
public:
  /// The lock-on button; on the touch controls the virtual button "LockOn".
  Tarnell::tCharacterController::GenericInput lockOnInput{"Mouse2", "", "LockOn"};
  /// While locked: the lock moves to the nearest candidate left of the locked one (keyboard "Z",
  /// the gamepad's d-pad left, a swipe to the left on the touch look pad).
  Tarnell::tCharacterController::GenericInput nextTargetLeftInput{"Z", false, false, "D-Pad Horizontal", true, true,
                                                                 "SwipeLeft", false, false};
  /// The same to the right (keyboard "X", d-pad right, a swipe to the right).
  Tarnell::tCharacterController::GenericInput nextTargetRightInput{"X", false, false, "D-Pad Horizontal", true, false,
                                                                  "SwipeRight", false, false};
  int findTargetRate = 2;  ///< frames between searches [Limit: >= 1; less counts as 1]
  bool isTarnellPlayerCharacter = true;  ///< the player is a third-person character with skThirdPersonInput
  engine::Vector3 nonTarnellPlayerCharacterOffset{0.0f, 1.0f, 0.0f};  ///< eye point without a rigged head (local)
  bool useIndicator = true;
  FIELDS(lockOnInput, nextTargetLeftInput, nextTargetRightInput, findTargetRate, isTarnellPlayerCharacter, nonTarnellPlayerCharacterOffset, useIndicator)

  bool isAvailable = false;
  engine::Ref<skThirdPersonInput> tpInput;
  engine::Ref<engine::Transform> tr;
  engine::Ref<skHealthController> healthController;

  /// The active lock-on component, or none.
  static skLockOn* Instance() { return instance_.get(); }
  /// The active lock-on component holds a target; false without one.
  static bool InstanceHasTarget() {
    skLockOn* l = Instance();
    return l && l->HasTarget();
  }

  bool UseIndicator() const { return useIndicator; }
  void SetUseIndicator(bool value);
  /// The registry has a current target.
  bool HasTarget() const;

  // ---- overridable, in slot order ----
  virtual bool IsAvailable() const { return isAvailable; }
  virtual void SetIsAvailable(bool value) { isAvailable = value; }
  void Start() override;
  void Update() override;
  /// The registry has a current target and it is locked.
  virtual bool HasLockOnTarget() const;
  /// The player died: lock-on goes off, the candidates are cleared, the indicators hidden.
  virtual void ResetPlayer(engine::GameObject* character);
  virtual bool HasWeapon() const { return false; }

  void OnDestroy() override;

protected:
  engine::Routine StartUp();
  /// The start-up's work, at the end of the first frame.
  virtual void SetUp();

private:
  /// The registry, looked up at start-up; without one, looked for again once a second, not every frame.
  skTargetManager* Manager() const;
  mutable engine::Ref<skTargetManager> manager_;
  engine::Vector3 eye_{0.0f};  ///< the player's eye point, local
  bool hasEye_ = false;        ///< the player is known (a third-person character, or told it is none)
  mutable int lastLookup_ = -1;  ///< frame of the last failed lookup; -1: none yet
  static inline engine::Ref<skLockOn> instance_;
};

}  // namespace com::skelmor::games
