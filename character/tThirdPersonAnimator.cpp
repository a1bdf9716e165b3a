/*
 * Links the motor to its animation controller in both directions. UpdateAnimator drives one step:
 * it snapshots the state of six layers, derives the motor's flags from state tags, and then writes
 * parameters from those flags and the motor's speeds. SetAnimatorMoveSpeed leaves its results in
 * fields, which wait there for the next parameter write. Tags come from two sources, the
 * listener-based tracker and the layer snapshots. Death is handled last in the step and ends in
 * component removal or a single ragdoll request, depending on the death mode.
 */
#include "character/tThirdPersonAnimator.h"

#include <cmath>

#include "character/tAnimatorParameters.h"
#include "character/tTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tThirdPersonAnimator)
REGISTER_COMPONENT(com::skelmor::games::skThirdPersonAnimator)

namespace Tarnell::tCharacterController {

using P = tAnimatorParameters;
using engine::Vector3;
namespace Mathf = engine::Mathf;
namespace Vec3 = engine::Vec3;

tThirdPersonAnimator::~tThirdPersonAnimator() = default;

engine::Animator* tThirdPersonAnimator::liveAnimator() const {
  engine::Animator* a = animator();
  return a && a->isActiveAndEnabled() ? a : nullptr;
}

bool tThirdPersonAnimator::Has(int hash) const {
  engine::Animator* a = animator();
  return a && a->HasParameter(hash);
}

void tThirdPersonAnimator::Start() {
  skThirdPersonMotor::Start();
  RegisterAnimatorStateInfos();
}

// The first call with an animator builds the tracker; later calls only register the existing one
// again, so its listener survives repeated starts.
void tThirdPersonAnimator::RegisterAnimatorStateInfos() {
  if (!animator()) return;
  if (!animatorStateInfos) animatorStateInfos = std::make_unique<tAnimatorStateInfos>(animator());
  else animatorStateInfos->RegisterListener();
}

// Until RegisterAnimatorStateInfos has made the tracker there is nothing to register, so an enable
// before that skips this step.
void tThirdPersonAnimator::OnEnable() {
  skThirdPersonMotor::OnEnable();
  if (animatorStateInfos) animatorStateInfos->RegisterListener();
}

void tThirdPersonAnimator::OnDisable() {
  if (animatorStateInfos) animatorStateInfos->RemoveListener();
  skThirdPersonMotor::OnDisable();
}

// The order matters: the layer snapshots feed the tag tests in ActionsControl, and the flags set
// there (customAction, isRolling) steer the random idle and the parameters of the same step.
void tThirdPersonAnimator::UpdateAnimator() {
  if (!liveAnimator()) return;
  AnimatorLayerControl();
  ActionsControl();
  TriggerRandomIdle();
  UpdateAnimatorParameters();
  DeadAnimation();
}

void tThirdPersonAnimator::AnimatorLayerControl() {
  engine::Animator* a = animator();
  auto read = [a](int layer, engine::AnimatorStateInfo& out) {
    // A layer the controller lacks has a negative index and gets an empty state, so no tag from an
    // earlier step lingers in it.
    out = layer >= 0 ? a->GetCurrentAnimatorStateInfo(layer) : engine::AnimatorStateInfo{};
  };
  read(baseLayer(), baseLayerInfo);
  read(underBodyLayer(), underBodyInfo);
  read(rightArmLayer(), rightArmInfo);
  read(leftArmLayer(), leftArmInfo);
  read(upperBodyLayer(), upperBodyInfo);
  read(fullbodyLayer(), fullBodyInfo);
}

void tThirdPersonAnimator::ActionsControl() {
  isRolling = IsAnimatorTag(tAnimatorTags::IsRolling);
  // A requested roll counts as rolling before its animation state shows up. With rollRequestSteps_
  // at 3, the flag holds for three steps (the counter goes 2, 1, 0) and drops on the fourth; once
  // the tag is seen, the rest of the count is cancelled.
  if (isRolling) rollRequestSteps_ = 0;
  else if (rollRequestSteps_ > 0) isRolling = --rollRequestSteps_ >= 0;
  isTurningOnSpot = IsAnimatorTag(tAnimatorTags::TurnOnSpot);
  lockAnimMovement = IsAnimatorTag(tAnimatorTags::LockMovement);
  lockAnimRotation = IsAnimatorTag(tAnimatorTags::LockRotation);
  customAction = IsAnimatorTag(tAnimatorTags::CustomAction);
  isInAirborne = IsAnimatorTag(tAnimatorTags::Airborne);
}

bool tThirdPersonAnimator::IsAnimatorTag(std::string_view tag) const {
  if (!animator()) return false;
  if (animatorStateInfos && animatorStateInfos->HasTag(tag)) return true;
  for (const auto* s : {&baseLayerInfo, &underBodyInfo, &rightArmInfo, &leftArmInfo, &upperBodyInfo, &fullBodyInfo})
    if (s->IsTag(tag)) return true;
  return false;
}

void tThirdPersonAnimator::TriggerRandomIdle() {
  engine::Animator* a = animator();
  bool still = Vec3::SqrMagnitude(input) == 0;
  if (still && !customAction && randomIdleTime > 0 && !isCrouching() && capsuleCollider() &&
      capsuleCollider()->isActiveAndEnabled() && isGrounded()) {
    randomIdleCount += tTime::fixedDeltaTime();
    // More than six seconds of unbroken stillness fires one random idle, and the count then starts
    // again from zero.
    if (randomIdleCount > 6) {
      randomIdleCount = 0;
      if (Has(P::IdleRandomTrigger)) a->SetTrigger(P::IdleRandomTrigger);
      if (Has(P::IdleRandom)) a->SetInteger(P::IdleRandom, engine::Random::Range(1, 4));
    }
    return;
  }
  // Movement, an action, crouching or leaving the ground restarts the wait and puts the idle
  // choice back to 0.
  randomIdleCount = 0;
  if (Has(P::IdleRandom)) a->SetInteger(P::IdleRandom, 0);
}

void tThirdPersonAnimator::UpdateAnimatorParameters() {
  // The parameters keep their last values while this is set; tags are still read and death is
  // still handled in the same step.
  if (disableAnimations) return;
  engine::Animator* a = animator();
  // Each helper tests for the parameter first, so a controller that defines just some of them
  // works too.
  auto setBool = [&](int h, bool v) {
    if (Has(h)) a->SetBool(h, v);
  };
  auto setFloat = [&](int h, float v) {
    if (Has(h)) a->SetFloat(h, v);
  };
  float dt = tTime::fixedDeltaTime();
  auto damp = [&](int h, float v, float time) {
    if (Has(h)) a->SetFloat(h, v, time, dt);
  };
  setBool(P::IsStrafing, isStrafing());
  setBool(P::IsSprinting, isSprinting());
  setBool(P::IsSliding, isSliding && !isRolling);
  setBool(P::IsCrouching, isCrouching());
  setBool(P::IsGrounded, isGrounded());
  setBool(P::IsDead, isDead());
  setFloat(P::GroundDistance, groundDistance);
  setFloat(P::GroundAngle, GroundAngleFromDirection());
  // Written in the air only, so after landing the parameter still holds the last airborne speed.
  if (!isGrounded()) setFloat(P::VerticalVelocity, verticalVelocity);
  float smooth = currentSpeed().animationSmooth;
  if (isStrafing()) {
    damp(P::InputHorizontal, horizontalSpeed, smooth);
    damp(P::InputVertical, verticalSpeed, smooth);
  } else {
    damp(P::InputVertical, verticalSpeed, smooth);
    // Without strafing the sideways value fades to zero, which clears what an earlier strafe left
    // behind.
    damp(P::InputHorizontal, 0, smooth);
  }
  // stopMoveWeight scales the magnitude down: a magnitude of 1 with a weight of 0.25 sends 0.75,
  // and a weight of 1 sends 0.
  damp(P::InputMagnitude, inputMagnitude * (1 - stopMoveWeight), smooth);
  // From a magnitude of 0.1 upwards the rotation value drives leaning, below it turning on the
  // spot, where it is rounded to two decimals (0.1234 becomes 0.12). If the matching option is
  // off, the parameter keeps its last value.
  if (useLeanMovementAnim && inputMagnitude >= 0.1f) damp(P::RotationMagnitude, rotationMagnitude, leanSmooth);
  else if (useTurnOnSpotAnim && inputMagnitude < 0.1f)
    damp(P::RotationMagnitude, std::round(rotationMagnitude * 100) / 100, turnOnSpotSmooth);
}

void tThirdPersonAnimator::SetAnimatorMoveSpeed(tMovementSpeed& speed) {
  // In the character's own space z is forward and x is sideways, so the parameters don't depend on
  // where it faces in the world.
  Vector3 local = transform()->InverseTransformDirection(moveDirection);
  verticalSpeed = local.z;
  horizontalSpeed = local.x;
  float m = std::sqrt(verticalSpeed * verticalSpeed + horizontalSpeed * horizontalSpeed);
  if (speed.walkByDefault || alwaysWalkByDefault) {
    // In walk-by-default mode sprinting merely raises the cap from 0.5 to 1.0, and the sprint
    // blend below is not touched.
    inputMagnitude = Mathf::Clamp(m, 0.0f, isSprinting() ? runningSpeed : walkSpeed);
    return;
  }
  sprintWeight = Mathf::Lerp(sprintWeight, isSprinting() ? 1.0f : 0.0f, speed.movementSmooth * tTime::fixedDeltaTime());
  // Sprinting adds up to 0.5 as sprintWeight grows: m = 1 gives 1.25 at half weight and 1.5 at
  // full weight. An m of 0.1 or less gets nothing added, so standing still never reads as a
  // sprint. When the sprint ends the cap falls to 1.0 at once, while the weight fades.
  inputMagnitude = Mathf::Clamp(Mathf::LerpUnclamped(m, m + (m > 0.1f ? 0.5f : 0.0f), sprintWeight), 0.0f,
                                isSprinting() ? sprintSpeed : runningSpeed);
}

void tThirdPersonAnimator::SetInputDirection(const Vector3& direction) {
  engine::Animator* a = liveAnimator();
  if (!a || !Has(P::InputDirection)) return;
  // The angle is signed around the up axis, in degrees from the character's facing; input shorter
  // than 0.1 has no usable direction and is sent as 0.
  float value = 0;
  if (Vec3::Magnitude(direction) >= 0.1f)
    value = Vec3::SignedAngle(transform()->forward(), Vec3::Normalized(engine::Vector3(direction.x, 0, direction.z)),
                              Vec3::up);
  a->SetFloat(P::InputDirection, value);
}

// Writes without damping, so the values jump to a grounded rest pose at once.
void tThirdPersonAnimator::ResetInputAnimatorParameters() {
  engine::Animator* a = animator();
  if (!a) return;
  for (const char* name : {"IsSprinting", "IsSliding", "IsCrouching"})
    if (Has(engine::AnimatorHash(name))) a->SetBool(name, false);
  if (Has(P::IsGrounded)) a->SetBool("IsGrounded", true);
  for (const char* name : {"GroundDistance", "InputHorizontal", "InputVertical", "InputMagnitude"})
    if (Has(engine::AnimatorHash(name))) a->SetFloat(name, 0.0f);
}

void tThirdPersonAnimator::DeadAnimation() {
  engine::Animator* a = animator();
  int layer = baseLayer();
  if (!a || layer < 0) return;
  if (!isDead()) {
    // Being alive rearms the request, so each death can ask for the ragdoll once.
    ragdollAskedAtDeath_ = false;
    return;
  }
  auto state = a->GetCurrentAnimatorStateInfo(layer);
  // A state still blending does not count, otherwise its progress could end the death early.
  bool deadState = state.IsTag(tAnimatorTags::Dead) && !a->IsInTransition(layer);
  switch (deathBy) {
    case DeathBy::Animation:
      // Waits until the clip is practically over and the body is within 0.15 of the ground, so a
      // character dying in mid-air keeps its behaviours until it has landed.
      if (deadState && state.normalizedTime >= 0.99f && groundDistance <= 0.15f && removeComponentsAfterDie &&
          !componentsRemoved_) {
        componentsRemoved_ = true;
        for (size_t i = 0; i < gameObject()->componentCount(); ++i) {
          engine::Component* c = gameObject()->componentAt(i);
          if (dynamic_cast<engine::Behaviour*>(c)) engine::Destroy(c);
        }
      }
      break;
    case DeathBy::AnimationWithRagdoll:
      // The ragdoll takes over at 80% of the death clip; the flag keeps the following steps from
      // asking again.
      if (deadState && state.normalizedTime >= 0.8f && !ragdollAskedAtDeath_ && !ragdolled()) {
        ragdollAskedAtDeath_ = true;
        onActiveRagdoll().Invoke(nullptr);
      }
      break;
    case DeathBy::Ragdoll:
      // This mode does not wait for a death state and asks on the first dead step.
      if (!ragdollAskedAtDeath_ && !ragdolled()) {
        ragdollAskedAtDeath_ = true;
        onActiveRagdoll().Invoke(nullptr);
      }
      break;
  }
}

void tThirdPersonAnimator::SetActionState(int value) {
  if (engine::Animator* a = liveAnimator(); a && Has(P::ActionState)) a->SetInteger(P::ActionState, value);
}

void tThirdPersonAnimator::MatchTarget(const Vector3& position, const engine::Quaternion& rotation,
                                       engine::AvatarTarget target, const engine::MatchTargetWeightMask& weightMask,
                                       float normalizedTimeStart, float normalizedTimeEnd) {
  engine::Animator* a = liveAnimator();
  int layer = baseLayer();
  if (!a || layer < 0 || a->isMatchingTarget() || a->IsInTransition(layer)) return;
  float t = a->GetCurrentAnimatorStateInfo(layer).normalizedTime;
  // normalizedTime counts whole loops as well, so only its fraction is compared: 2.35 becomes
  // 0.35, which lies inside a window of 0.2 to 0.5. Outside the window nothing starts, and the
  // caller has to ask again.
  float frac = t - std::floor(t);
  if (frac > normalizedTimeStart && frac < normalizedTimeEnd)
    a->MatchTarget(position, rotation, target, weightMask, normalizedTimeStart, normalizedTimeEnd);
}

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

using Tarnell::tCharacterController::tAnimatorParameters;

void skThirdPersonAnimator::ResetInputAnimatorParameters() {
  engine::Animator* a = animator();
  if (!a) return;
  using P = tAnimatorParameters;
  for (int h : {P::IsSprinting, P::IsSliding, P::IsCrouching})
    if (Has(h)) a->SetBool(h, false);
  if (Has(P::IsGrounded)) a->SetBool(P::IsGrounded, true);
  for (int h : {P::GroundDistance, P::InputHorizontal, P::InputVertical, P::InputMagnitude})
    if (Has(h)) a->SetFloat(h, 0.0f);
}

void skThirdPersonAnimator::DeadAnimation() {
  // Tested before the base version's animator and layer checks, so the request is rearmed even
  // when there is no animator or base layer.
  if (!isDead()) {
    ragdollAskedAtDeath_ = false;
    return;
  }
  tThirdPersonAnimator::DeadAnimation();
}

}  // namespace com::skelmor::games
