#pragma once
/// The animation bridge of the character: every physics step it copies the motor's state into the
/// animation controller's parameters and reads the playing states' tags back into the motor's
/// roll, action, lock and airborne flags; it also runs the death modes.
#include <memory>

#include "character/skThirdPersonMotor.h"
#include "character/tAnimatorStateInfos.h"
#include "engine/anim/AnimatorStateInfo.h"

namespace Tarnell::tCharacterController {

class tThirdPersonAnimator : public com::skelmor::games::skThirdPersonMotor {
  COMPONENT(tThirdPersonAnimator, com::skelmor::games::skThirdPersonMotor)
public:
  /// "InputMagnitude" for walking, running and sprinting.
  static constexpr float walkSpeed = 0.5f, runningSpeed = 1.0f, sprintSpeed = 1.5f;
  float randomIdleCount = 0;  ///< s standing still
  engine::Vector3 lastCharacterPosition{0.0f};
  /// The tag tracker, made at first frame.
  std::unique_ptr<tAnimatorStateInfos> animatorStateInfos;
  /// The state each layer played at the last update (base, under body, arms, upper body, full body).
  engine::AnimatorStateInfo baseLayerInfo, underBodyInfo, rightArmInfo, leftArmInfo, upperBodyInfo, fullBodyInfo;

  // ---- overridable, in slot order ----
  virtual void RegisterAnimatorStateInfos();
  void OnEnable() override;
  void OnDisable() override;
  /// One physics step: layers, tags into flags, random idle, parameters, death.
  virtual void UpdateAnimator();
  virtual void AnimatorLayerControl();
  virtual void ActionsControl();
  virtual void UpdateAnimatorParameters();
  virtual void SetAnimatorMoveSpeed(tMovementSpeed& speed);
  virtual void SetInputDirection(const engine::Vector3& direction);
  virtual void ResetInputAnimatorParameters();
  virtual void TriggerRandomIdle();
  virtual void DeadAnimation();
  virtual void SetActionState(int value);
  /// The tracker has the tag, or one of the six layers' states carries it.
  virtual bool IsAnimatorTag(std::string_view tag) const;
  virtual void MatchTarget(const engine::Vector3& position, const engine::Quaternion& rotation,
                           engine::AvatarTarget target, const engine::MatchTargetWeightMask& weightMask,
                           float normalizedTimeStart, float normalizedTimeEnd);

  void Start() override;
  ~tThirdPersonAnimator() override;

protected:
  /// The animator, when it is there and enabled.
  engine::Animator* liveAnimator() const;
  bool Has(int hash) const;
  bool ragdollAskedAtDeath_ = false;
  bool componentsRemoved_ = false;
};

}  // namespace Tarnell::tCharacterController

namespace com::skelmor::games {

class skThirdPersonAnimator : public Tarnell::tCharacterController::tThirdPersonAnimator {
  COMPONENT(skThirdPersonAnimator, Tarnell::tCharacterController::tThirdPersonAnimator)
public:
  /// The same reset through the cached hashes.
  void ResetInputAnimatorParameters() override;
  /// Death handling only while dead.
  void DeadAnimation() override;
};

}  // namespace com::skelmor::games
