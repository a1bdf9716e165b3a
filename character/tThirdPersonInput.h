#pragma once
/// The player's controls for the third-person character: reads the named inputs (keyboard,
/// gamepad or on-screen controls alike) and drives the motor, the camera and the status display
/// in a fixed order: every frame the button handlers and the raw input; every physics step the
/// motor, locomotion, rotation and animation; after a frame with a physics step the camera.
#include <string>

#include "character/GenericInput.h"
#include "character/tIAnimatorMoveReceiver.h"
#include "character/tThirdPersonController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Camera;
}

namespace Tarnell::tCamera {
class tThirdPersonCamera;
}

namespace Tarnell::tCharacterController {

class tHUDController;
class tAnimatorMoveSender;

class tThirdPersonInput : public engine::Behaviour, public tIAnimatorMoveReceiver {
  COMPONENT(tThirdPersonInput, engine::Behaviour)
public:
  bool unlockCursorOnStart = false;
  bool showCursorOnStart = false;
  engine::KeyCode toggleWalk = engine::KeyCode::CapsLock;
  GenericInput horizontalInput{"Horizontal", "LeftAnalogHorizontal", "Horizontal"};
  GenericInput verticalInput{"Vertical", "LeftAnalogVertical", "Vertical"};
  GenericInput sprintInput{"LeftShift", "LeftStickClick", "LeftStickClick"};
  GenericInput crouchInput{"C", "Y", "Y"};
  GenericInput strafeInput{"Tab", "RightStickClick", "RightStickClick"};
  GenericInput jumpInput{"Space", "X", "X"};
  GenericInput rollInput{"Q", "B", "B"};
  bool _lockInput = false;
  bool lockCameraInput = false;
  bool invertCameraInputVertical = false, invertCameraInputHorizontal = false;
  GenericInput rotateCameraXInput{"Mouse X", "RightAnalogHorizontal", "Mouse X"};
  GenericInput rotateCameraYInput{"Mouse Y", "RightAnalogVertical", "Mouse Y"};
  GenericInput cameraZoomInput{"Mouse ScrollWheel", "", ""};
  engine::EventList<> OnLockCamera, OnUnlockCamera, onEnableAnimatorMove, onDisableDisableAnimatorMove;
  bool ignoreTpCamera = false;
  std::string customCameraState, customlookAtPoint;
  bool changeCameraState = false, smoothCameraState = false;
  bool lockMoveInput = false;
  bool _lockUpdateMoveDirection = false;
  FIELDS(unlockCursorOnStart, showCursorOnStart, toggleWalk, horizontalInput, verticalInput, sprintInput,
         crouchInput, strafeInput, jumpInput, rollInput, _lockInput, lockCameraInput, invertCameraInputVertical,
         invertCameraInputHorizontal, rotateCameraXInput, rotateCameraYInput, cameraZoomInput, OnLockCamera,
         OnUnlockCamera, onEnableAnimatorMove, onDisableDisableAnimatorMove, ignoreTpCamera, customCameraState,
         customlookAtPoint, changeCameraState, smoothCameraState, lockMoveInput, _lockUpdateMoveDirection)

  /// The third-person camera (found at start).
  engine::Ref<tCamera::tThirdPersonCamera> tpCamera;
  /// The character's controller (taken from the same object).
  engine::Ref<com::skelmor::games::skThirdPersonController> cc;
  /// The status display, when the scene has one.
  engine::Ref<tHUDController> hud;

  bool updateIK = false;  ///< a physics step ran since the last camera update
  bool isInit = false;
  bool withoutMainCamera = false;
  bool cursorVisible = true, cursorLocked = false;
  /// Hooks for other components: each frame, each physics step, after a frame, each root-motion callback.
  engine::EventList<> onUpdate, onFixedUpdate, onLateUpdate, onAnimatorMove;

  bool enabled() const override { return Behaviour::enabled(); }

  // ---- overridable, in slot order ----
  virtual bool lockInput() const { return _lockInput; }
  virtual void SetLockInput(bool value) { _lockInput = value; }
  virtual bool lockUpdateMoveDirection() const { return _lockUpdateMoveDirection; }
  virtual void SetLockUpdateMoveDirectionValue(bool value) { _lockUpdateMoveDirection = value; }
  /// The scene's main camera (looked up once; a missing one is reported once).
  virtual engine::Camera* cameraMain();
  virtual void SetCameraMain(engine::Camera* camera);
  /// First frame: the motor, the death listener, camera and status display, root motion.
  void Start() override;
  virtual engine::Routine CharacterInit();
  virtual void FindHUD();
  virtual void FindCamera();
  void LateUpdate() override;
  void FixedUpdate() override;
  void Update() override;
  void OnAnimatorMoveEvent() override;
  virtual void SetLockBasicInput(bool value);
  virtual void SetLockAllInput(bool value);
  virtual void ShowCursor(bool value);
  virtual void LockCursor(bool value);
  virtual void SetLockCameraInput(bool value);
  virtual void SetLockUpdateMoveDirection(bool value);
  virtual void SetWalkByDefault(bool value);
  virtual void ResetWalkByDefault();
  virtual void SetStrafeLocomotion(bool value);
  virtual tAnimatorMoveSender* animatorMoveSender() const;
  virtual bool UseAnimatorMove() const { return _useAnimatorMove; }
  /// Adds (true) or removes (false) the hidden root-motion sender.
  virtual void SetUseAnimatorMove(bool value);
  virtual void EnableOnAnimatorMove() { SetUseAnimatorMove(true); }
  virtual void DisableOnAnimatorMove() { SetUseAnimatorMove(false); }
  virtual void InputHandle();
  virtual void MoveInput();
  virtual bool rotateToLockTargetConditions() const;
  virtual void ControlRotation();
  virtual void StrafeInput();
  virtual void SprintInput();
  virtual void CrouchInput();
  virtual bool JumpConditions() const;
  virtual void JumpInput();
  virtual bool RollConditions() const;
  virtual void RollInput();
  virtual void CameraInput();
  virtual void UpdateCameraStates();
  virtual void ChangeCameraState(const std::string& cameraState, bool useLerp);
  virtual void ResetCameraAngleSmooth();
  virtual void ResetCameraAngleWithoutSmooth();
  virtual void ChangeCameraStateWithLerp(const std::string& cameraState);
  virtual void ChangeCameraStateNoLerp(const std::string& cameraState);
  virtual void ResetCameraState();
  virtual void UpdateHUD();

protected:
  void OnCharacterDead(engine::GameObject* dead);
  engine::Ref<engine::Camera> _cameraMain;
  engine::Ref<tAnimatorMoveSender> _animatorMoveSender;
  bool _useAnimatorMove = false;
};

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

class skThirdPersonInput : public Tarnell::tCharacterController::tThirdPersonInput {
  COMPONENT(skThirdPersonInput, Tarnell::tCharacterController::tThirdPersonInput)
public:
  /// At creation: takes the controller and initialises the motor.
  void Awake() override;
  void JumpInput() override;
  bool RollConditions() const override;
};

}  // namespace com::skelmor::games
