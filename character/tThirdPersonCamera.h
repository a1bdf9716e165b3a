#pragma once
/// The open-mode third-person camera: a rig orbiting a pivot above the character it follows,
/// turned by the character input (RotateCamera, Zoom), framed by named presets blended one into
/// another, pulled in front of walls and kept under ceilings, and turned to keep a lock target in
/// view. It moves only in physics steps, as a kinematic body.
///
/// Each physics step (CameraMovement): blend the preset; follow the zoom or the preset
/// distance; place the pivot; check the ceiling; ray the desired lens and the actual lens
/// through the corners of the near clip plane and pull in before what they hit; turn the pivot
/// to the orbit angles; move and turn the rig; frame the lock target.
#include <string>

#include "character/tThirdPersonCameraExtensions.h"
#include "character/tThirdPersonCameraListData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace Tarnell::tCamera {

class tThirdPersonCamera : public engine::Behaviour {
  COMPONENT(tThirdPersonCamera, engine::Behaviour)
public:
  // ---- settings ----
  engine::Ref<engine::Transform> mainTarget;  ///< the character followed (set by its input)
  engine::Ref<engine::Camera> targetCamera;   ///< the lens; the scene's main camera when empty
  float _smoothBetweenState = 6;    ///< 1/s, blend from one preset to another
  float _smoothCameraRotation = 12; ///< 1/s, look rotation smoothing
  float _smoothSwitchSide = 2;      ///< 1/s, shoulder side change
  float _scrollSpeed = 10;          ///< m per unit of zoom input
  float _joystickSensitivity = 1;   ///< extra factor on the sensitivities with a gamepad
  engine::LayerMask cullingLayer = 1;  ///< what blocks the camera (layer 0 only)
  float clipPlaneMargin = 0;        ///< widening of the near clip plane corners (0.1: 10 %)
  float checkHeightRadius = 0;      ///< m, sphere of the ceiling check
  bool startUsingTargetRotation = true;  ///< start behind the target's facing
  bool startSmooth = false;         ///< blend in from the rig's start pose
  float startSmoothFactor = 1;      ///< 1/s, that blend
  bool autoBehindTarget = false;    ///< drift back behind the target when idle
  float behindTargetDelay = 2;      ///< s without rotation before drifting
  float behindTargetSmoothRotation = 1;  ///< drift rate
  bool lockCamera = false;          ///< keep behind the target
  float distance = 5;               ///< m, current lens distance (runtime)
  float offSetPlayerPivot = 0;      ///< m, extra pivot height
  engine::Vector2 offsetMouse{0.0f};  ///< degrees added to the orbit (x yaw, y pitch)
  std::shared_ptr<tThirdPersonCameraListData> CameraStateList;

  // ---- runtime (shown in the inspector and to watches) ----
  std::string currentStateName;
  float mouseX = 0, mouseY = 0;     ///< degrees, current yaw and pitch
  float currentZoom = 0;            ///< m, requested distance
  float currentHeight = 0;          ///< m, pivot height in use
  float cullingHeight = 0;          ///< m, highest pivot height the ceiling allows
  float cullingDistance = 0;        ///< m, nearest free lens distance
  float lockTargetWeight = 0;       ///< 0..1 blend into the lock framing
  float transformWeight = 0;        ///< 0..1 blend from the start pose
  bool isInit = false;
  bool isFreezed = false;
  FIELDS(mainTarget, targetCamera, _smoothBetweenState, _smoothCameraRotation, _smoothSwitchSide, _scrollSpeed,
         _joystickSensitivity, cullingLayer, clipPlaneMargin, checkHeightRadius, startUsingTargetRotation, startSmooth,
         startSmoothFactor, autoBehindTarget, behindTargetDelay, behindTargetSmoothRotation, lockCamera, distance,
         offSetPlayerPivot, offsetMouse, CameraStateList, currentStateName, mouseX, mouseY, currentZoom, currentHeight,
         cullingHeight, cullingDistance, lockTargetWeight, transformWeight, isInit, isFreezed)

  engine::Ref<engine::Transform> currentTarget;  ///< followed now (normally mainTarget)
  tThirdPersonCameraState currentState{"Null"};  ///< the working copy, blended towards lerpState
  tThirdPersonCameraState lerpState{"Null"};     ///< the preset chosen last
  engine::Ref<engine::Transform> lockTarget;
  float lockTargetSpeed = 1;
  float heightOffset = 0;           ///< m above the lock target's centre
  engine::Vector3 lookTargetAdjust{0.0f};  ///< degrees, lock adjustment of the look rotation
  engine::Vector2 movementSpeed{0.0f};     ///< last input (yaw, -pitch)
  float mouseXStart = 0, mouseYStart = 0;
  float switchRight = 1, currentSwitchRight = 1;  ///< shoulder side (1 or -1) and its smoothed value
  float initialCameraRotation = 0;
  bool cameraIsRotating = false;
  engine::Vector3 lastCameraRotation{0.0f};
  float lastRotationTimer = 0;
  bool useSmooth = true;
  bool isNewTarget = false;
  bool firstStateIsInit = false;
  bool firstUpdated = false;
  int indexList = -1, indexLookPoint = 0;
  engine::Vector3 current_cPos{0.0f}, desired_cPos{0.0f};

  /// The look-at pose: where the pivot is and which way the orbit faces.
  struct LookAt {
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation{1, 0, 0, 0};
    engine::Vector3 forward() const;
    engine::Vector3 right() const;
  };
  LookAt targetLookAt;

  /// The scene's third-person camera: the first one switched on (no scene search, however
  /// often it is asked); nullptr when there is none.
  static tThirdPersonCamera* instance();

  // ---- overridable, in slot order ----
  virtual float smoothBetweenState() const { return _smoothBetweenState; }
  virtual void SetSmoothBetweenState(float v) { _smoothBetweenState = v; }
  virtual float smoothCameraRotation() const { return _smoothCameraRotation; }
  virtual void SetSmoothCameraRotation(float v) { _smoothCameraRotation = v; }
  virtual float smoothSwitchSide() const { return _smoothSwitchSide; }
  virtual void SetSmoothSwitchSide(float v) { _smoothSwitchSide = v; }
  virtual float scrollSpeed() const { return _scrollSpeed; }
  virtual void SetScrollSpeed(float v) { _scrollSpeed = v; }
  virtual float joystickSensitivity() const { return _joystickSensitivity; }
  virtual void SetJoystickSensitivity(float v) { _joystickSensitivity = v; }
  virtual bool LockCamera() const { return lockCamera; }
  virtual void SetLockCamera(bool v) { lockCamera = v; }
  /// Becomes the scene's camera when there is none yet.
  void OnEnable() override;
  /// First frame: Init().
  void Start() override;
  /// Takes its pose from the main target and the "Default" preset; nothing without a target.
  virtual void Init();
  virtual void ChangeStateList(std::shared_ptr<tThirdPersonCameraListData> stateList);
  /// Each physics step: follow by the preset's mode.
  void FixedUpdate() override;
  virtual void SetLockTarget(engine::Transform* t);
  virtual void SetLockTarget(engine::Transform* t, float heightOffset, float lockSpeed);
  virtual void RemoveLockTarget();
  virtual void SetTarget(engine::Transform* t);
  virtual void SetMainTarget(engine::Transform* t);
  virtual void ResetTarget();
  virtual void ResetAngle();
  virtual void ResetAngleWithoutSmooth();
  virtual engine::Ray ScreenPointToRay(const engine::Vector3& point) const;
  virtual void ChangeState(const std::string& stateName);
  virtual void ChangeState(const std::string& stateName, bool hasSmooth);
  virtual void ChangeState(const std::string& stateName, const std::string& pointName, bool hasSmooth);
  /// Starts over from the first preset on the next frame, without blending.
  virtual engine::Routine ResetFirstState();
  virtual void ChangePoint(const std::string& pointName);
  virtual void FreezeCamera();
  virtual void UnFreezeCamera();
  virtual void Zoom(float scrollValue);
  virtual void CheckCameraIsRotating();
  /// Orbit input of one after-frame pass (x yaw, y pitch).
  virtual void RotateCamera(float x, float y);
  virtual void SwitchRight(bool value = false);
  virtual void CalculeLockOnPoint();
  virtual void CameraMovement(bool forceUpdate = false);
  virtual void CameraFixed();
  virtual bool CullingRayCast(const engine::Vector3& from, const ClipPlanePoints& to, engine::RaycastHit& hit,
                              float reach, int layerMask);

  void OnDestroy() override;

protected:
  /// The preset's step length for smoothing: the fixed step (0 when the loop sets none).
  static float StepTime();
  void DriftBehindTarget(float t);
  engine::Vector3 startPosition_{0.0f};
  engine::Quaternion startRotation_{1, 0, 0, 0};
  engine::Vector3 pivotVelocity_{0.0f};
  engine::Ref<engine::Rigidbody> rig_;
  bool warnedMissingState_ = false;
  static inline engine::Ref<tThirdPersonCamera> instance_;

private:
  void ApplyFound(const tThirdPersonCameraState& state);
};

}  // namespace Tarnell::tCamera
