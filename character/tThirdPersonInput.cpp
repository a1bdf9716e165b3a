/*
 * Turns player input into calls on the controller `cc`, the camera `tpCamera` and the display
 * `hud`. Update stores the raw axes in `cc->input` and handles the buttons; FixedUpdate runs the
 * motor, locomotion, rotation and animator steps that consume that input, then raises `updateIK`;
 * LateUpdate moves the camera if that flag is up and lowers it again. Start has to find and
 * initialise the controller first, since the frame callbacks do nothing while `cc` is empty. Other
 * components join in through the event lists invoked at fixed points of these callbacks.
 */
#include "character/tThirdPersonInput.h"

#include <vector>

#include "character/tAnimatorMoveSender.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include "character/tThirdPersonCamera.h"
#include "character/tHUDController.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tThirdPersonInput)
REGISTER_COMPONENT(com::skelmor::games::skThirdPersonInput)

namespace Tarnell::tCharacterController {

using engine::Vector3;

// ---------------------------------------------------------------- start-up

engine::Camera* tThirdPersonInput::cameraMain() {
  // Both outcomes are remembered: ControlRotation asks for the camera on every physics step, and
  // `withoutMainCamera` stops a failed search and its warning from repeating. A camera that
  // appears later has to be handed over through SetCameraMain.
  if (!_cameraMain && !withoutMainCamera) {
    if (engine::Camera* cam = engine::Camera::main()) {
      SetCameraMain(cam);
    } else {
      engine::Debug::LogWarning("Missing a Camera with the tag MainCamera, please add one.");
      withoutMainCamera = true;
    }
  }
  return _cameraMain.get();
}

void tThirdPersonInput::SetCameraMain(engine::Camera* camera) {
  _cameraMain = camera;
  // A null camera leaves the controller's previous `rotateTarget` in place.
  if (camera && cc) cc->rotateTarget = camera->transform();
}

void tThirdPersonInput::Start() {
  cc = GetComponent<com::skelmor::games::skThirdPersonController>();
  if (cc) {
    cc->Init();
    cc->onDead().AddListener(this, &tThirdPersonInput::OnCharacterDead);
  }
  StartRoutine(CharacterInit());
  ShowCursor(showCursorOnStart);
  LockCursor(unlockCursorOnStart);
  EnableOnAnimatorMove();
  isInit = true;
}

void tThirdPersonInput::OnCharacterDead(engine::GameObject*) {
  if (!cc) return;
  // Input is locked before StopCharacter zeroes it, so MoveInput cannot refill `cc->input` on the
  // next frame.
  cc->ResetInputAnimatorParameters();
  SetLockAllInput(true);
  cc->StopCharacter();
}

// The camera is sought at once, the display at the end of the frame. UpdateHUD retries the display
// in later frames while `hud` is still empty.
engine::Routine tThirdPersonInput::CharacterInit() {
  FindCamera();
  co_await engine::Wait::EndOfFrame();
  FindHUD();
}

void tThirdPersonInput::FindHUD() {
  if (hud || !cc) return;
  if (tHUDController* h = tHUDController::instance()) {
    hud = h;
    h->Init(cc.get());
  }
}

void tThirdPersonInput::FindCamera() {
  std::vector<tCamera::tThirdPersonCamera*> cameras;
  engine::World::FindObjectsOfType(cameras);
  if (cameras.empty()) return;
  tCamera::tThirdPersonCamera* chosen = cameras.front();
  // With several cameras, the first one not yet initialised wins, or the first in the list if all
  // are. The others are destroyed with their whole game objects.
  if (cameras.size() > 1) {
    for (auto* c : cameras)
      if (!c->isInit) {
        chosen = c;
        break;
      }
    for (auto* c : cameras)
      if (c != chosen) engine::Destroy(c->gameObject());
  }
  tpCamera = chosen;
  if (chosen->mainTarget.get() != transform()) chosen->SetMainTarget(transform());
}

// ---------------------------------------------------------------- the frame

void tThirdPersonInput::Update() {
  // A time scale of 0 skips the `onUpdate` hook and the display as well as the buttons.
  if (!cc || engine::Time::timeScale == 0) return;
  onUpdate.Invoke();
  InputHandle();
  UpdateHUD();
}

void tThirdPersonInput::FixedUpdate() {
  if (!cc) return;
  onFixedUpdate.Invoke();
  // Pushes transform changes, such as those by `onFixedUpdate` listeners, into physics before the
  // motor casts its rays. The motor goes first because the move relies on the ground state it
  // refreshes.
  engine::Physics::SyncTransforms();
  cc->UpdateMotor();
  cc->ControlLocomotionType();
  ControlRotation();
  cc->UpdateAnimator();
  updateIK = true;
}

void tThirdPersonInput::LateUpdate() {
  // Three physics steps in one frame give one camera update, and a frame without a step gives
  // none.
  if (!cc || !updateIK) return;
  onLateUpdate.Invoke();
  CameraInput();
  UpdateCameraStates();
  updateIK = false;
}

void tThirdPersonInput::OnAnimatorMoveEvent() {
  if (!cc) return;
  cc->ControlAnimatorRootMotion();
  onAnimatorMove.Invoke();
}

// ---------------------------------------------------------------- locks and switches

void tThirdPersonInput::SetLockBasicInput(bool value) { SetLockInput(value); }
// Reaches `_lockInput` through SetLockBasicInput and SetLockInput. Camera input has its own lock
// and stays live here.
void tThirdPersonInput::SetLockAllInput(bool value) { SetLockBasicInput(value); }
void tThirdPersonInput::ShowCursor(bool value) { cursorVisible = value; }
// The argument is inverted: true releases the cursor and false locks it, so Start can pass
// `unlockCursorOnStart` straight in.
void tThirdPersonInput::LockCursor(bool value) { cursorLocked = !value; }

void tThirdPersonInput::SetLockCameraInput(bool value) {
  // The event fires on every call, even when the value is unchanged, so listeners must accept
  // repeats.
  lockCameraInput = value;
  if (value) OnLockCamera.Invoke();
  else OnUnlockCamera.Invoke();
}

void tThirdPersonInput::SetLockUpdateMoveDirection(bool value) { SetLockUpdateMoveDirectionValue(value); }

void tThirdPersonInput::SetWalkByDefault(bool value) {
  if (!cc) return;
  cc->freeSpeed.walkByDefault = value;
  cc->strafeSpeed.walkByDefault = value;
}

void tThirdPersonInput::ResetWalkByDefault() {
  if (!cc) return;
  // The defaults are those recorded by tMovementSpeed::Init, so the motor must be initialised
  // before this is called.
  cc->freeSpeed.walkByDefault = cc->freeSpeed.defaultWalkByDefault;
  cc->strafeSpeed.walkByDefault = cc->strafeSpeed.defaultWalkByDefault;
}

void tThirdPersonInput::SetStrafeLocomotion(bool value) {
  if (!cc) return;
  cc->lockInStrafe = value;
  cc->SetIsStrafing(value);
}

tAnimatorMoveSender* tThirdPersonInput::animatorMoveSender() const { return _animatorMoveSender.get(); }

void tThirdPersonInput::SetUseAnimatorMove(bool value) {
  // Makes repeated calls harmless: no second sender is added and no event fires again.
  if (value == _useAnimatorMove) return;
  _useAnimatorMove = value;
  if (value) {
    if (!_animatorMoveSender) _animatorMoveSender = gameObject()->AddComponent<tAnimatorMoveSender>();
    onEnableAnimatorMove.Invoke();
  } else {
    if (_animatorMoveSender) engine::Destroy(_animatorMoveSender.get());
    _animatorMoveSender = nullptr;
    onDisableDisableAnimatorMove.Invoke();
  }
}

// ---------------------------------------------------------------- buttons and movement

void tThirdPersonInput::InputHandle() {
  // Returning here leaves `cc->input` at its last value; a caller that wants the character to halt
  // must also stop it, as OnCharacterDead does. MoveInput runs first so that RollConditions judges
  // this frame's axes.
  if (lockInput() || cc->ragdolled()) return;
  MoveInput();
  SprintInput();
  CrouchInput();
  StrafeInput();
  JumpInput();
  RollInput();
}

void tThirdPersonInput::MoveInput() {
  // While `lockMoveInput` is set, other code can write `cc->input` itself; the walk toggle and
  // ControlKeepDirection still run.
  if (!lockMoveInput) cc->input = Vector3(horizontalInput.GetAxisRaw(), 0, verticalInput.GetAxisRaw());
  if (engine::Input::GetKeyDown(toggleWalk)) cc->alwaysWalkByDefault = !cc->alwaysWalkByDefault;
  cc->ControlKeepDirection();
}

bool tThirdPersonInput::rotateToLockTargetConditions() const {
  return tpCamera && tpCamera->lockTarget && cc->isStrafing() && !cc->isRolling && !cc->isJumping &&
         !cc->customAction;
}

void tThirdPersonInput::ControlRotation() {
  engine::Camera* cam = cameraMain();
  // Without a camera the reference is null and the move direction falls back to world axes.
  // `keepDirection` freezes the last direction.
  if (!lockUpdateMoveDirection() && !cc->keepDirection) cc->UpdateMoveDirection(cam ? cam->transform() : nullptr);
  if (rotateToLockTargetConditions()) {
    cc->RotateToPosition(tpCamera->lockTarget->position());
    return;
  }
  cc->ControlRotationType();
}

void tThirdPersonInput::StrafeInput() {
  if (strafeInput.GetButtonDown()) cc->Strafe();
}

void tThirdPersonInput::SprintInput() {
  // Continuous sprint sends true just in the frame of the press; otherwise the button's held state
  // is sent every frame.
  if (sprintInput.useInput) cc->Sprint(cc->useContinuousSprint ? sprintInput.GetButtonDown() : sprintInput.GetButton());
  else cc->Sprint(false);
}

void tThirdPersonInput::CrouchInput() {
  // Runs even with the crouch button disabled, so crouch areas keep working.
  cc->AutoCrouch();
  if (crouchInput.useInput && crouchInput.GetButtonDown()) cc->Crouch();
}

bool tThirdPersonInput::JumpConditions() const {
  // Stamina equal to the cost is enough for a jump, while a roll needs more than its cost: with
  // both at 30 and exactly 30 left, the jump passes and the roll does not.
  return !cc->inJumpStarted && !cc->customAction && !cc->isCrouching() && cc->isGrounded() &&
         cc->GroundAngle() < cc->slopeLimit() && cc->currentStamina >= cc->jumpStamina() && !cc->isJumping &&
         !cc->isRolling;
}

void tThirdPersonInput::JumpInput() {
  if (jumpInput.GetButtonDown() && JumpConditions()) cc->Jump(true);
}

bool tThirdPersonInput::RollConditions() const {
  // Zero input refuses the roll, so it cannot start from a standstill. A running roll can be
  // chained once canRollAgain opens.
  return (!cc->isRolling || cc->canRollAgain()) && cc->isGrounded() && engine::Vec3::SqrMagnitude(cc->input) > 0 &&
         !cc->customAction && cc->currentStamina > cc->rollStamina() && !cc->isJumping && !cc->isSliding;
}

void tThirdPersonInput::RollInput() {
  if (rollInput.GetButtonDown() && RollConditions()) cc->Roll();
}

// ---------------------------------------------------------------- camera

void tThirdPersonInput::CameraInput() {
  if (!cameraMain() || !tpCamera) return;
  // A locked camera still gets RotateCamera with zeros, but no zoom call.
  float x = lockCameraInput ? 0.0f : rotateCameraXInput.GetAxis();
  float y = lockCameraInput ? 0.0f : rotateCameraYInput.GetAxis();
  if (invertCameraInputHorizontal) x = -x;
  if (invertCameraInputVertical) y = -y;
  tpCamera->RotateCamera(x, y);
  if (!lockCameraInput) tpCamera->Zoom(cameraZoomInput.GetAxis());
}

void tThirdPersonInput::UpdateCameraStates() {
  if (ignoreTpCamera) return;
  if (!tpCamera) {
    tpCamera = engine::World::FindObjectOfType<tCamera::tThirdPersonCamera>();
    if (!tpCamera) return;
    tpCamera->SetMainTarget(transform());
    tpCamera->Init();
  }
  // A requested custom state outranks crouching, which outranks strafing.
  if (changeCameraState) tpCamera->ChangeState(customCameraState, customlookAtPoint, smoothCameraState);
  else if (cc->isCrouching()) tpCamera->ChangeState("Crouch", true);
  else if (cc->isStrafing()) tpCamera->ChangeState("Strafing", true);
  else tpCamera->ChangeState("Default", true);
}

void tThirdPersonInput::ChangeCameraState(const std::string& cameraState, bool useLerp) {
  if (useLerp) ChangeCameraStateWithLerp(cameraState);
  else ChangeCameraStateNoLerp(cameraState);
}

void tThirdPersonInput::ResetCameraAngleSmooth() {
  if (tpCamera) tpCamera->ResetAngle();
}

void tThirdPersonInput::ResetCameraAngleWithoutSmooth() {
  if (tpCamera) tpCamera->ResetAngleWithoutSmooth();
}

void tThirdPersonInput::ChangeCameraStateWithLerp(const std::string& cameraState) {
  // Only stores the request; UpdateCameraStates applies it on each camera update until
  // ResetCameraState.
  changeCameraState = true;
  customCameraState = cameraState;
  smoothCameraState = true;
}

void tThirdPersonInput::ChangeCameraStateNoLerp(const std::string& cameraState) {
  changeCameraState = true;
  customCameraState = cameraState;
  smoothCameraState = false;
}

void tThirdPersonInput::ResetCameraState() {
  changeCameraState = false;
  customCameraState.clear();
}

void tThirdPersonInput::UpdateHUD() {
  if (!hud) FindHUD();
  if (hud && cc) hud->UpdateHUD(cc.get());
}

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

void skThirdPersonInput::Awake() {
  // Fills `cc` before Start. Start then looks it up and calls Init again, so Init runs twice for
  // this class.
  cc = GetComponent<skThirdPersonController>();
  if (cc) cc->Init();
}

void skThirdPersonInput::JumpInput() { tThirdPersonInput::JumpInput(); }

bool skThirdPersonInput::RollConditions() const { return tThirdPersonInput::RollConditions(); }

}  // namespace com::skelmor::games
