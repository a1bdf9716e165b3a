/*
 * Runs an orbiting camera rig that follows a target, frames it by named presets and pulls in
 * before obstacles. ChangeState puts the chosen preset in lerpState, and CameraMovement blends
 * currentState towards it. RotateCamera and the lock framing only change the angles mouseX (yaw)
 * and mouseY (pitch); the rig itself moves in the physics step, through CameraMovement or, for
 * fixed-point presets, CameraFixed. Init must have run with a main target before either input or
 * stepping has an effect. The useSmooth flag decides throughout whether values ease or cut.
 */
#include "character/tThirdPersonCamera.h"

// Index
// - Look-up and start: instance, Init, presets (ChangeState and its forms)
// - Input: RotateCamera, Zoom, shoulder side, angle resets
// - Targets: main, temporary, lock
// - Each physics step: CameraMovement, CameraFixed, the lock framing

#include <cmath>

#include "character/tInput.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

REGISTER_COMPONENT(Tarnell::tCamera::tThirdPersonCamera)

namespace Tarnell::tCamera {

using namespace engine;
using Ext = tThirdPersonCameraExtensions;

namespace {
/// Degrees into [-180, 180].
float Normalize180(float a) {
  // fmod leaves a value between -360 and 360, so one correction is enough: 270 becomes -90, and
  // 540 becomes 180.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}
/// Wrapped into [-360, 360] once, then clamped.
float ClampAngle(float a, float lo, float hi) {
  // Just one turn is taken off: 370 becomes 10 before clamping, while 725 becomes 365 and is left
  // to the limits.
  if (a < -360.0f) a += 360.0f;
  if (a > 360.0f) a -= 360.0f;
  return Mathf::Clamp(a, lo, hi);
}
/// a / b for a fraction clamped to 0..1 afterwards; with b too small to divide by (a preset whose
/// two bounds are equal) a step: all the way once a is past the bound, none before.
float Fraction(float a, float b) {
  if (std::fabs(b) > 1e-5f) return a / b;
  return a > 0.0f ? 1.0f : 0.0f;
}
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Vector3 tThirdPersonCamera::LookAt::forward() const { return rotation * Vec3::forward; }
Vector3 tThirdPersonCamera::LookAt::right() const { return rotation * Vec3::right; }

// ---------------------------------------------------------------------------------------------
// Look-up and start
// ---------------------------------------------------------------------------------------------

tThirdPersonCamera* tThirdPersonCamera::instance() { return instance_.get(); }

void tThirdPersonCamera::OnEnable() {
  // The first camera enabled becomes the shared instance; a later one does not replace it while it
  // is set.
  if (!instance_) instance_ = this;
}

// Never negative, so the blend factors built from it cannot run backwards. A zero step makes
// CameraMovement snap the pivot.
float tThirdPersonCamera::StepTime() { return std::max(0.0f, Time::fixedDeltaTime); }

void tThirdPersonCamera::Start() { Init(); }

void tThirdPersonCamera::Init() {
  // Without a main target nothing is set up and isInit stays as it was; SetMainTarget calls Init
  // again once a target arrives.
  if (!mainTarget) return;
  Transform* target = mainTarget.get();
  firstUpdated = false;
  useSmooth = true;
  if (startUsingTargetRotation) targetLookAt.rotation = target->rotation();
  targetLookAt.position = target->position();
  // The pose before the first move is the starting end of the blend that transformWeight runs from
  // 0 to 1.
  startPosition_ = transform()->position();
  startRotation_ = transform()->rotation();
  initialCameraRotation = mouseX;
  if (!targetCamera) targetCamera = Camera::main();
  // The rig moves as a kinematic body.
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  rig_ = rb;
  currentTarget = mainTarget;
  switchRight = currentSwitchRight = 1;
  Vector3 rigAngles = transform()->eulerAngles();
  mouseXStart = Normalize180(rigAngles.y);
  mouseYStart = Normalize180(rigAngles.x);
  // A smooth start begins at the rig's real distance from the target. Otherwise the weight is
  // complete from the outset, and the start pose has no influence.
  if (startSmooth) distance = Vec3::Distance(targetLookAt.position, transform()->position());
  else transformWeight = 1;
  Vector3 from = startUsingTargetRotation ? target->eulerAngles() : rigAngles;
  mouseY = Normalize180(from.x);
  mouseX = from.y;
  // isInit has to be still false here: ChangeState would otherwise run a movement step before the
  // zoom, heights and culling distance below are filled from the preset.
  ChangeState("Default", startSmooth);
  currentZoom = currentState.defaultDistance;
  currentHeight = currentState.height;
  cullingHeight = currentState.cullingHeight;
  cullingDistance = currentZoom;
  // The pivot is placed again because the preset's height was not known when it was first set
  // above.
  targetLookAt.position = target->position() + target->up() * (offSetPlayerPivot + currentState.height);
  isInit = true;
}

void tThirdPersonCamera::ChangeStateList(std::shared_ptr<tThirdPersonCameraListData> stateList) {
  if (!stateList || stateList == CameraStateList) return;
  CameraStateList = std::move(stateList);
  // The same preset name, now from the new list.
  std::string name = currentStateName.empty() ? std::string("Default") : currentStateName;
  // An empty name gets past the same-name check in ChangeState, which would otherwise ignore the
  // new list's version of the preset.
  currentStateName.clear();
  ChangeState(name, true);
}

void tThirdPersonCamera::ApplyFound(const tThirdPersonCameraState& state) {
  // lerpState is the goal and currentState the blended value in use. The very first preset has
  // nothing to blend from, so it is copied into both.
  Ext::CopyState(lerpState, state);
  if (!firstStateIsInit) {
    Ext::CopyState(currentState, state);
    distance = state.defaultDistance;
    firstStateIsInit = true;
  }
  // What cannot blend changes with the choice, not every step.
  currentState.Name = lerpState.Name;
  currentState.lookPoints = lerpState.lookPoints;
}

void tThirdPersonCamera::ChangeState(const std::string& stateName) { ChangeState(stateName, true); }

void tThirdPersonCamera::ChangeState(const std::string& stateName, bool hasSmooth) {
  // The name asked for last, found or not: asking again every frame changes nothing.
  if (!currentStateName.empty() && currentStateName == stateName) return;
  // The first preset before setup follows startSmooth, whatever the caller passed; after that the
  // caller's choice counts.
  useSmooth = (!isInit && !firstStateIsInit) ? startSmooth : hasSmooth;
  currentStateName = stateName;
  if (CameraStateList) {
    indexList = CameraStateList->IndexOf(stateName);
    if (indexList >= 0) {
      ApplyFound(CameraStateList->tpCameraStates[size_t(indexList)]);
    } else {
      Debug::LogWarning("Camera state \"" + stateName + "\" is not in the camera's state list; using a default framing");
      ApplyFound(tThirdPersonCameraState("Default"));
    }
  } else {
    if (!warnedMissingState_) {
      Debug::LogWarning("The third-person camera on " + gameObject()->name + " has no camera state list");
      warnedMissingState_ = true;
    }
    indexList = -1;
    ApplyFound(tThirdPersonCameraState("Null"));
  }
  // A cut makes the goal current at once, so the movement step below already works with the new
  // preset.
  if (!useSmooth) Ext::CopyState(currentState, lerpState);
  currentZoom = lerpState.defaultDistance;
  // Another preset has its own look points, so an index chosen for the old one must not carry
  // over.
  indexLookPoint = 0;
  // Applies the change right away instead of waiting for the next physics step.
  if (isInit) CameraMovement(true);
}

void tThirdPersonCamera::ChangeState(const std::string& stateName, const std::string& pointName, bool hasSmooth) {
  // The preset has to come first, since changing it resets the look point and supplies the list
  // that ChangePoint searches.
  ChangeState(stateName, hasSmooth);
  ChangePoint(pointName);
}

Routine tThirdPersonCamera::ResetFirstState() {
  co_await Wait::NextFrame();
  std::string name = currentStateName.empty() ? std::string("Default") : currentStateName;
  // Clearing this flag makes ApplyFound copy the preset whole, as at the very start, and clearing
  // the name lets ChangeState accept the same preset again.
  firstStateIsInit = false;
  currentStateName.clear();
  ChangeState(name, false);
}

void tThirdPersonCamera::ChangePoint(const std::string& pointName) {
  // An unknown point name leaves the current index alone.
  const auto& points = lerpState.lookPoints;
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].pointName == pointName) {
      indexLookPoint = int(i);
      return;
    }
}

// FixedUpdate stops on this flag, but RotateCamera does not test it, so angles entered meanwhile
// show up after the release.
void tThirdPersonCamera::FreezeCamera() { isFreezed = true; }
void tThirdPersonCamera::UnFreezeCamera() { isFreezed = false; }

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

void tThirdPersonCamera::Zoom(float scrollValue) { currentZoom -= scrollValue * scrollSpeed(); }

void tThirdPersonCamera::CheckCameraIsRotating() {
  Vector3 e = transform()->eulerAngles();
  // DeltaAngle measures the short way round: from 359.95 to 0.05 degrees is a turn of 0.1, not of
  // 359.9.
  float moved = std::max({std::fabs(Mathf::DeltaAngle(e.x, lastCameraRotation.x)),
                          std::fabs(Mathf::DeltaAngle(e.y, lastCameraRotation.y)),
                          std::fabs(Mathf::DeltaAngle(e.z, lastCameraRotation.z))});
  cameraIsRotating = moved > 0.1f || movementSpeed.x != 0.0f || movementSpeed.y != 0.0f;
  lastCameraRotation = e;
}

void tThirdPersonCamera::DriftBehindTarget(float t) {
  if (!currentTarget) return;
  // Closes a share of the remaining yaw, so the turn slows as it nears the target's facing. With a
  // setting of 1 and a step of 0.02 s the share is 0.12 per call.
  mouseX = Mathf::LerpAngle(mouseX, currentTarget->eulerAngles().y, behindTargetSmoothRotation * 6.0f * t);
}

void tThirdPersonCamera::RotateCamera(float x, float y) {
  float t = StepTime();
  const tThirdPersonCameraState& s = currentState;
  // Input is ignored until the start blend is complete, and in fixed-point presets, where the
  // orbit angles are not used.
  if (s.cameraMode == TPCameraMode::FixedPoint || !isInit || transformWeight < 1.0f) {
    initialCameraRotation = mouseX;
    return;
  }
  if (s.cameraMode == TPCameraMode::FixedAngle) {
    if (useSmooth) {
      // fixedAngle holds yaw in x and pitch in y, the same order as mouseX and mouseY.
      mouseX = Mathf::LerpAngle(mouseX, s.fixedAngle.x, s.smooth * t);
      mouseY = Mathf::LerpAngle(mouseY, s.fixedAngle.y, s.smooth * t);
    } else {
      mouseX = s.fixedAngle.x;
      mouseY = s.fixedAngle.y;
    }
  } else if (lockTarget) {
    // The lock framing turns the camera.
  } else {
    // With a gamepad the sticks turn by their own sensitivity.
    tCharacterController::tInput* device = tCharacterController::tInput::existing();
    bool gamepad = device && device->inputDevice() == tCharacterController::InputDevice::Joystick;
    float k = gamepad ? joystickSensitivity() : 1.0f;
    mouseX += x * s.xMouseSensitivity * k;
    mouseY -= y * s.yMouseSensitivity * k;
    // Set before the check below, which counts a non-zero speed as rotating even if the rig has
    // not turned yet.
    movementSpeed = Vector2(x, -y);
    CheckCameraIsRotating();
    // The pause before drifting behind the target is measured from the last non-zero input.
    if (x != 0.0f || y != 0.0f) lastRotationTimer = Time::time;
    if (LockCamera()) {
      if (autoBehindTarget) {
        if (Time::time - lastRotationTimer > behindTargetDelay) DriftBehindTarget(t);
      } else if (currentTarget) {
        // With the camera locked and no automatic drift, the angles are overwritten by the facing
        // of the target's root, which discards the input added above.
        Vector3 facing = currentTarget->root()->eulerAngles();
        mouseX = facing.y;
        mouseY = Normalize180(facing.x);
      }
    } else {
      // An unlocked camera drifts back after the pause too, but stops within half a degree of the
      // target's yaw.
      bool idle = Time::time - lastRotationTimer > behindTargetDelay;
      if (autoBehindTarget && idle && currentTarget &&
          std::fabs(Mathf::DeltaAngle(mouseX, currentTarget->eulerAngles().y)) > 0.5f)
        DriftBehindTarget(t);
    }
  }
  // The preset's limits come last, so they hold for input, fixed angles and drift alike.
  mouseY = ClampAngle(mouseY, s.yMinLimit, s.yMaxLimit);
  mouseX = ClampAngle(mouseX, s.xMinLimit, s.xMaxLimit);
}

// True gives -1, which mirrors the preset's sideways offset in CameraMovement; Init starts at 1,
// and currentSwitchRight eases across.
void tThirdPersonCamera::SwitchRight(bool value) { switchRight = value ? -1.0f : 1.0f; }

void tThirdPersonCamera::ResetAngle() {
  if (!currentTarget) return;
  mouseX = currentTarget->eulerAngles().y;
  mouseY = 0;
}

void tThirdPersonCamera::ResetAngleWithoutSmooth() {
  ResetAngle();
  // Uses the same angle formula as the orbit in CameraMovement, so the smoothing there has no old
  // rotation left to catch up from.
  targetLookAt.rotation = Quat::Euler(mouseY + offsetMouse.y, mouseX + offsetMouse.x, 0.0f);
}

Ray tThirdPersonCamera::ScreenPointToRay(const Vector3& point) const {
  if (targetCamera) return targetCamera->ScreenPointToRay(point);
  return Ray{transform()->position(), transform()->forward()};
}

// ---------------------------------------------------------------------------------------------
// Targets
// ---------------------------------------------------------------------------------------------

void tThirdPersonCamera::SetLockTarget(Transform* t) {
  if (lockTarget && lockTarget.get() == t) return;
  // Only a switch from one target to another is blended in as a new target.
  isNewTarget = bool(lockTarget);
  lockTarget = t;
  lockTargetSpeed = 1;
  // The weight grows from zero in CalculeLockOnPoint, so the orbit eases onto the target instead
  // of jumping.
  lockTargetWeight = 0;
}

void tThirdPersonCamera::SetLockTarget(Transform* t, float height, float lockSpeed) {
  if (lockTarget && lockTarget.get() == t) return;
  // Goes first because the short form resets the speed to 1, which would undo the value set below.
  SetLockTarget(t);
  heightOffset = height;
  lockTargetSpeed = lockSpeed;
}

void tThirdPersonCamera::RemoveLockTarget() {
  // The extra turn towards the target is not cleared here; CameraMovement fades it out over the
  // next steps.
  lockTarget = nullptr;
  lockTargetWeight = 0;
}

void tThirdPersonCamera::SetTarget(Transform* t) {
  // A null target means going back to the main one.
  currentTarget = t ? Ref<Transform>(t) : mainTarget;
  lockTargetWeight = 0;
}

void tThirdPersonCamera::SetMainTarget(Transform* t) {
  mainTarget = t;
  currentTarget = t;
  if (!isInit) Init();
}

void tThirdPersonCamera::ResetTarget() {
  if (mainTarget) currentTarget = mainTarget;
}

void tThirdPersonCamera::OnDestroy() { rig_ = nullptr; }

// ---------------------------------------------------------------------------------------------
// Each physics step
// ---------------------------------------------------------------------------------------------

void tThirdPersonCamera::FixedUpdate() {
  if (!mainTarget || !isInit || isFreezed) return;
  // Falls back to the main target when the current one is gone.
  if (!currentTarget) currentTarget = mainTarget;
  if (currentState.cameraMode == TPCameraMode::FixedPoint) CameraFixed();
  else CameraMovement(false);
}

bool tThirdPersonCamera::CullingRayCast(const Vector3& from, const ClipPlanePoints& to, RaycastHit& hit, float reach,
                                        int layerMask) {
  return Ext::CullingRayCast(from, to, hit, reach, layerMask, cullingDistance);
}

void tThirdPersonCamera::CameraMovement(bool forceUpdate) {
  (void)forceUpdate;
  if (!currentTarget || !targetCamera) return;
  float t = StepTime();
  Transform* target = currentTarget.get();
  tThirdPersonCameraState& s = currentState;
  const tThirdPersonCameraState& chosen = lerpState;

  // 1. The blend in from the start pose.
  if (startSmooth) transformWeight = Mathf::Clamp01(transformWeight + startSmoothFactor * t);
  // 2. The preset, the distance (zoom or the preset's) and the field of view.
  if (useSmooth) Ext::Slerp(s, chosen, smoothBetweenState() * t);
  else Ext::CopyState(s, chosen);
  if (s.useZoom) {
    // Easing closes a share of the gap per step: with smooth 10 and a step of 0.02 s the share is
    // 0.2, so a distance of 5 heading for 3 becomes 4.6.
    currentZoom = Mathf::Clamp(currentZoom, s.minDistance, s.maxDistance);
    distance = useSmooth ? Mathf::Lerp(distance, currentZoom, chosen.smooth * t) : currentZoom;
  } else {
    distance = useSmooth ? Mathf::Lerp(distance, s.defaultDistance, chosen.smooth * t) : s.defaultDistance;
    // The zoom follows the default while zooming is off, so a preset that allows it starts from
    // the distance in view.
    currentZoom = s.defaultDistance;
  }
  targetCamera->fieldOfView = s.fov;
  // 3. The free lens distance and the shoulder side follow (a cut takes the distance at once:
  //    the rays below still pull it in before a wall).
  cullingDistance = useSmooth ? Mathf::Lerp(cullingDistance, currentZoom, smoothBetweenState() * t) : currentZoom;
  // The shoulder side eases even when the preset itself is cut.
  currentSwitchRight = Mathf::Lerp(currentSwitchRight, switchRight, smoothSwitchSide() * t);
  // 4. Lens direction and pivots.
  Vector3 lensDir = Vec3::Normalized(s.forward * targetLookAt.forward() +
                                     s.right * currentSwitchRight * targetLookAt.right());
  Vector3 up = target->up();
  Vector3 currentTargetPos = target->position() + up * offSetPlayerPivot;
  desired_cPos = currentTargetPos + up * s.height;
  // This pivot uses the height adjusted by culling, while desired_cPos above keeps the preset's
  // own height as the undisturbed reference.
  Vector3 pivot = currentTargetPos + up * currentHeight;
  // The first step has no earlier pivot to ease from, and a zero step gives the damping no time to
  // work with, so the pivot snaps and its velocity is cleared.
  if (!firstUpdated || t <= 0.0f) {
    current_cPos = pivot;
    pivotVelocity_ = Vector3(0.0f);
    firstUpdated = true;
  } else {
    current_cPos = Vec3::SmoothDamp(current_cPos, pivot, pivotVelocity_, s.smoothDamp, Mathf::Infinity, t);
  }
  // 5. A ceiling above the target lowers the highest pivot allowed.
  RaycastHit hit;
  if (Physics::SphereCast(currentTargetPos, checkHeightRadius, up, hit, s.cullingHeight + 0.2f, cullingLayer,
                          QueryTriggerInteraction::Ignore)) {
    // The extra 0.2 of cast reach is taken off the hit again. With height 1.5, culling height 2.5
    // and a hit at 2.2, the fraction is 0.5 and the highest pivot becomes 2.0.
    float room = Fraction(hit.distance - 0.2f - s.height, s.cullingHeight - s.height);
    cullingHeight = Mathf::Lerp(s.height, s.cullingHeight, Mathf::Clamp01(room));
  } else {
    cullingHeight = useSmooth ? Mathf::Lerp(cullingHeight, s.cullingHeight, smoothBetweenState() * t) : s.cullingHeight;
  }
  // 6. Something between the pivot and the desired lens: pull in, and move the pivot towards
  //    the culling height the closer it is.
  ClipPlanePoints desired = Ext::NearClipPlanePoints(*targetCamera, desired_cPos + lensDir * currentZoom, clipPlaneMargin);
  if (CullingRayCast(desired_cPos, desired, hit, currentZoom + 0.2f, cullingLayer)) {
    if (cullingDistance < s.defaultDistance) {
      // The nearer the obstruction pushes the lens, the closer the pivot gets to cullingHeight.
      // With a minimum of 0.5, a zoom of 2.5 and a culling distance of 1, closeness is 0.25;
      // between culling height 2.0 and height 1.5 that gives 1.875.
      float closeness = Fraction(cullingDistance - s.cullingMinDist, currentZoom - s.cullingMinDist);
      currentHeight = Mathf::Lerp(cullingHeight, s.height, Mathf::Clamp01(closeness));
      // Set directly, past the damping, so the pivot is already at the new height for the second
      // cast.
      current_cPos = currentTargetPos + up * currentHeight;
    }
  } else {
    currentHeight = useSmooth ? Mathf::Lerp(currentHeight, s.height, smoothBetweenState() * t) : s.height;
  }
  // Pulling in happens at once, whereas moving out again is limited by how fast cullingDistance
  // eased back in step 3.
  if (cullingDistance < distance) distance = cullingDistance;
  // 7. Something between the pivot in use and the actual lens.
  ClipPlanePoints actual = Ext::NearClipPlanePoints(*targetCamera, current_cPos + lensDir * distance, clipPlaneMargin);
  if (CullingRayCast(current_cPos, actual, hit, distance, cullingLayer))
    distance = Mathf::Clamp(cullingDistance, 0.0f, currentZoom);
  // 8. The pivot turns to the orbit angles (blended from the start ones).
  targetLookAt.position = current_cPos;
  // At weight 0 these are the rig's starting angles, at weight 1 the orbit angles. offsetMouse is
  // added crosswise, its y to pitch and its x to yaw.
  float pitch = Mathf::LerpAngle(mouseYStart, mouseY, transformWeight);
  float yaw = Mathf::LerpAngle(mouseXStart, mouseX, transformWeight);
  Quaternion orbit = Quat::Euler(pitch + offsetMouse.y, yaw + offsetMouse.x, 0.0f);
  // lensDir was computed from the rotation before this line, so a new angle reaches the lens
  // position one step later.
  targetLookAt.rotation = useSmooth ? Quat::Lerp(targetLookAt.rotation, orbit, smoothCameraRotation() * t) : orbit;
  // 9. The rig moves and turns.
  Vector3 lens = Vec3::Lerp(startPosition_, current_cPos + lensDir * distance, Mathf::Clamp01(transformWeight));
  // The aim is a far point shifted sideways by as much as the lens: a lens 0.5 to the right looks
  // at a point 0.5 to the right. The view thus stays parallel to the orbit direction rather than
  // crossing it at the pivot.
  Vector3 lookPoint = current_cPos + targetLookAt.forward() * targetCamera->farClipPlane +
                      targetLookAt.right() * Vec3::Dot(lensDir * distance, targetLookAt.right());
  Vector3 look = Quat::EulerAngles(Quat::LookRotation(lookPoint - lens));
  // A lock target without a collider has no bounds to aim at and is treated here as no lock.
  Collider* lockCollider = lockTarget ? lockTarget->gameObject()->GetComponent<Collider>() : nullptr;
  if (lockCollider) {
    Vector3 aim = Quat::EulerAngles(Quat::LookRotation(lockCollider->bounds().center + Vec3::up * heightOffset - lens));
    // These are the differences that, added to the plain look angles, point the rig at the target,
    // each taken the short way round.
    Vector3 d(Mathf::DeltaAngle(look.x, aim.x), Mathf::DeltaAngle(look.y, aim.y), Mathf::DeltaAngle(look.z, aim.z));
    if (isNewTarget) {
      // After a switch between targets the old correction blends into the new one, and the blend
      // ends once all three angles are within half a degree. A first target takes the full
      // correction directly.
      for (int i = 0; i < 3; ++i) lookTargetAdjust[i] = Mathf::LerpAngle(lookTargetAdjust[i], d[i], lockTargetWeight);
      bool close = true;
      for (int i = 0; i < 3; ++i) close &= std::fabs(Mathf::DeltaAngle(lookTargetAdjust[i], d[i])) < 0.5f;
      if (close) isNewTarget = false;
    } else {
      lookTargetAdjust = d;
    }
  } else {
    for (int i = 0; i < 3; ++i) lookTargetAdjust[i] = Mathf::LerpAngle(lookTargetAdjust[i], 0.0f, s.smooth * t);
  }
  // Roll comes from the preset alone; the lock correction adds to pitch and yaw.
  Quaternion turn = Quat::Euler(look.x + lookTargetAdjust.x + s.rotationOffSet.x,
                                look.y + lookTargetAdjust.y + s.rotationOffSet.y, s.rotationOffSet.z);
  Quaternion rigRotation = Quat::Slerp(startRotation_, turn, Mathf::Clamp01(transformWeight));
  // Nothing that is not a number ever reaches the rig.
  if (Finite(lens) && std::isfinite(rigRotation.w)) {
    // With a body present the move goes through physics; writing the transform is the fallback.
    if (rig_) {
      rig_->MovePosition(lens);
      rig_->MoveRotation(rigRotation);
    } else {
      transform()->SetPositionAndRotation(lens, rigRotation);
    }
  }
  movementSpeed = Vector2(0.0f);
  // 10. A lock target turns the orbit towards it.
  if (lockCollider && s.cameraMode != TPCameraMode::FixedAngle) CalculeLockOnPoint();
}

void tThirdPersonCamera::CalculeLockOnPoint() {
  Collider* col = lockTarget ? lockTarget->gameObject()->GetComponent<Collider>() : nullptr;
  if (!col) return;
  const tThirdPersonCameraState& s = currentState;
  // Measured from the preset's own pivot height, so a pivot shifted by a wall or ceiling does not
  // swing the lock.
  Vector3 angles = Quat::EulerAngles(Quat::LookRotation(col->bounds().center - desired_cPos));
  // Wrapping has to precede the clamp: with limits of -40 and 80, a raw 350 would end at 80, while
  // its wrapped form of -10 passes unchanged.
  float pitch = Normalize180(angles.x);
  // At speed 1 and steps of 0.02 s the weight takes about 50 steps to reach 1, from where the
  // angles match the target's within the limits.
  if (lockTargetWeight < 1.0f) lockTargetWeight = Mathf::Clamp01(lockTargetWeight + lockTargetSpeed * StepTime());
  mouseY = Mathf::LerpAngle(mouseY, Mathf::Clamp(pitch, s.yMinLimit, s.yMaxLimit), lockTargetWeight);
  mouseX = Mathf::LerpAngle(mouseX, ClampAngle(angles.y, s.xMinLimit, s.xMaxLimit), lockTargetWeight);
}

void tThirdPersonCamera::CameraFixed() {
  const auto& points = currentState.lookPoints;
  if (points.empty() || !currentTarget) return;
  // The index is clamped into the list, which the check above has shown not to be empty.
  const tLookPoint& p = points[size_t(std::clamp(indexLookPoint, 0, int(points.size()) - 1))];
  float t = StepTime();
  Vector3 lookAt = currentTarget->position() + currentTarget->up() * (offSetPlayerPivot + currentState.height);
  // A free point turns to follow the target from its fixed position; the others keep their stored
  // angles.
  Quaternion rotation = p.freeRotation ? Quat::LookRotation(lookAt - p.positionPoint) : Quat::Euler(p.eulerAngle);
  // The blend starts from the rig's present pose, and no obstacle casts are made in this mode.
  Vector3 position = useSmooth ? Vec3::Lerp(transform()->position(), p.positionPoint, currentState.smooth * t)
                               : p.positionPoint;
  Quaternion turn = useSmooth ? Quat::Slerp(transform()->rotation(), rotation, currentState.smooth * t) : rotation;
  if (targetCamera) targetCamera->fieldOfView = currentState.fov;
  if (rig_) {
    rig_->MovePosition(position);
    rig_->MoveRotation(turn);
  } else {
    transform()->SetPositionAndRotation(position, turn);
  }
}

}  // namespace Tarnell::tCamera
