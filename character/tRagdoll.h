#pragma once
/// Hands a character's body to physics and back: the bones (each with a rigid body, a collider and
/// a character joint authored on the model) are kinematic while animated; an activation makes them
/// dynamic with the character's velocity, parks the skeleton in the scene's object container so the
/// root can follow the hips, and once the body has settled (and no stay timer holds it down) a living
/// character blends from its last physical pose back into a stand-up clip chosen by how it lies.
/// A dead one stays down and, with removePhysicsAfterDie, loses its bone physics once at rest.
///
/// Index:
///   - tRagdollCollision (impact record), RagdollState, BodyPart
///   - settings, run-time state
///   - operations (in slot order), then the helpers
#include <memory>
#include <string>
#include <vector>

#include "character/tDamage.h"
#include "character/tICharacter.h"
#include "character/tObjectContainer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

namespace Tarnell::tCharacterController {

/// One solid collision of a ragdolled body part.
struct tRagdollCollision {
  engine::GameObject* Sender = nullptr;         ///< the body part that collided
  const engine::Collision* Collision = nullptr;  ///< the engine's contact data (valid during the call)
  float ImpactForce = 0;                         ///< m/s, length of the relative velocity
};

class tRagdoll : public engine::Behaviour {
  COMPONENT(tRagdoll, engine::Behaviour)
public:
  enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

  /// A bone that takes part, with its world pose when the ragdoll ended.
  struct BodyPart {
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::Collider> collider;
    engine::Vector3 storedPosition{0.0f};
    engine::Quaternion storedRotation{1, 0, 0, 0};
  };

  // ---------------------------------------------------------------- settings
  bool startRagdolled = false;         ///< activate 0.1 s after the first frame
  float debugTimeToStayRagdolled = 0;  ///< s, stay time of ActivateRagdollWithDelayToGetUp
  engine::LayerMask groundLayer{1};    ///< ground the root is placed on when the body gets up
  bool keepRagdolled = false;          ///< while set the body does not get up (the stay timer owns it)
  bool invertGetUpAnim = false;        ///< kept for content; nothing reads it
  bool _ignoreGetUpAnimation = false;  ///< no stand-up clip when the ragdoll ends
  bool removePhysicsAfterDie = false;  ///< a dead body at rest loses its bone physics and behaviours
  bool disableColliders = false;       ///< while animated the bone colliders are off, not only triggers
  engine::Ref<engine::AudioSource> collisionSource;  ///< plays impacts (created at the first frame when missing)
  std::shared_ptr<engine::AudioClip> collisionClip;  ///< the impact sound
  std::vector<std::string> ignoreTags{"Weapon", "Ignore Ragdoll"};  ///< bones with these tags never take part
  float horizontalMultiplier = 1.0f;      ///< share of the character's horizontal velocity the bones get
  float verticalMultiplier = 0.5f;        ///< share of its vertical velocity
  float ragdollToMecanimBlendTime = 0.25f;    ///< s, physical pose to animation [Limit: >= 0]
  float mecanimToGetUpTransitionTime = 0.05f; ///< s the root is re-placed under the body [Limit: >= 0]
  FIELDS(startRagdolled, debugTimeToStayRagdolled, groundLayer, keepRagdolled, invertGetUpAnim, _ignoreGetUpAnimation,
         removePhysicsAfterDie, disableColliders, collisionSource, collisionClip, ignoreTags, horizontalMultiplier,
         verticalMultiplier, ragdollToMecanimBlendTime, mecanimToGetUpTransitionTime)

  // ---------------------------------------------------------------- run-time state
  tICharacter* iChar = nullptr;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Rigidbody> _parentRigb;
  engine::Ref<engine::Transform> characterChest, characterHips, hipsParent;
  bool isActive = false;        ///< an episode runs
  bool inStabilize = false;     ///< the stabiliser runs
  bool updateBehaviour = false; ///< a physics step ran since the last blend step
  RagdollState state = RagdollState::animated;
  float ragdollingEndTime = -100;  ///< game time the last episode ended
  engine::Vector3 ragdolledHipPosition{0.0f}, ragdolledHeadPosition{0.0f}, ragdolledFeetPosition{0.0f};
  std::vector<BodyPart> bodyParts;
  bool inApplyCollisionSound = false;
  engine::Ref<tObjectContainer> _ragdollContainer;

  bool ignoreGetUpAnimation() const { return _ignoreGetUpAnimation; }
  void SetIgnoreGetUpAnimation(bool v) { _ignoreGetUpAnimation = v; }
  /// The character's forward direction in the hips' space (taken at load).
  engine::Vector3 localY() const { return localY_; }
  /// The body whose speed tells when the body has settled: the chest's, else the hips', else any.
  engine::Rigidbody* stabilizerBody() const { return stabilizerBody_.get(); }

  // ---------------------------------------------------------------- operations, in slot order
  void Start() override;
  void OnDisable() override;
  /// Puts the hips back under their parent at the root's position.
  virtual void ChangeToHipsParent();
  /// Ends an episode at once, without a stand-up.
  virtual void RestoreRagdoll();
  void LateUpdate() override;
  void FixedUpdate() override;
  /// Runs the stay timer and the impact sounds' quiet window.
  void Update() override;
  void OnDestroy() override;
  virtual void ResetCollisionSound();
  virtual void ActivateRagdollWithDelayToGetUp();
  /// Holds a living body down at least `time` seconds.
  virtual void KeepRagdolled(float time);
  virtual void ResetStayRagdolled();
  virtual void ActivateRagdoll();
  virtual void ActivateRagdoll(const tDamage* damage, float timeToStayRagdolled);
  /// Ignored during an episode, during the blend back and for a record without activeRagdoll.
  virtual void ActivateRagdoll(const tDamage* damage);
  virtual void OnRagdollCollisionEnter(const tRagdollCollision& collision);
  virtual engine::Routine RagdollStabilizer(float delay);
  virtual engine::Routine ResetPlayer(float waitTime);
  /// One step of the blend back into animation (after a physics step).
  virtual void RagdollBehaviour();
  virtual void setKinematic(bool value);
  virtual void setCollider(bool value);
  /// Removes the physics and behaviours of a dead body's bones.
  virtual void DestroyComponents();

  /// Collects the bones that take part (kinematic, triggers) from the animator's skeleton.
  void LoadBodyPart();

  static void RegisterOperations(engine::OpTable& t);

private:
  void SetRagdolledState(bool value);
  bool Ignored(const engine::GameObject* go) const;
  bool AnimatorRunning() const;
  bool IsDead() const;
  void SetAnimatorEnabled(bool on);
  engine::Transform* Bone(int humanBone) const;
  void RunTimers();

  engine::Vector3 localY_{0, 0, 1};
  engine::Ref<engine::Rigidbody> stabilizerBody_;
  engine::Ref<engine::Component> iCharRef_;
  engine::RoutineHandle resetPlayer_;
  double stayUntil_ = -1;            ///< game time the stay timer ends (-1: none pending)
  double collisionQuietUntil_ = -1;  ///< game time the impact sounds' quiet window ends
};

ENUM_NAMES(tRagdoll::RagdollState, animated, ragdolled, blendToAnim)

}  // namespace Tarnell::tCharacterController
