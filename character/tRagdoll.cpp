#include "character/tRagdoll.h"

#include <algorithm>
#include <limits>

#include "character/tRagdollCollisionSender.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tRagdoll)

using namespace engine;

namespace Tarnell::tCharacterController {

namespace {
constexpr float kCollisionQuiet = 0.2f;  // s of silence after an activation and after each impact sound
constexpr float kStabilizerDelay = 2.0f; // s before the stabiliser starts watching the body
constexpr float kResetPlayerWait = 1.1f; // s from the get-up to handing the body back to the motor
constexpr float kImpactVolume = 0.05f;   // volume per m/s of impact
constexpr float kDeadRestSpeed = 0.02f;  // m/s of the watched body below which a dead body is at rest

void Flatten(Vector3& v) { v.y = 0; }
}  // namespace

void tRagdoll::RegisterOperations(OpTable& t) {
  t.Add("ActivateRagdoll", static_cast<void (tRagdoll::*)()>(&tRagdoll::ActivateRagdoll));
  t.Add("ActivateRagdollWithDelayToGetUp", &tRagdoll::ActivateRagdollWithDelayToGetUp);
  t.Add("ResetCollisionSound", &tRagdoll::ResetCollisionSound);
  t.Add("ResetStayRagdolled", &tRagdoll::ResetStayRagdolled);
  t.Add("ChangeToHipsParent", &tRagdoll::ChangeToHipsParent);
  t.Add("RestoreRagdoll", &tRagdoll::RestoreRagdoll);
  t.Add("KeepRagdolled", &tRagdoll::KeepRagdolled);
}

// ---------------------------------------------------------------- helpers

bool tRagdoll::Ignored(const GameObject* go) const {
  return std::find(ignoreTags.begin(), ignoreTags.end(), go->tag) != ignoreTags.end();
}

bool tRagdoll::AnimatorRunning() const {
  Animator* a = animator.get();
  return a && a->isActiveAndEnabled();
}

bool tRagdoll::IsDead() const { return iChar && iCharRef_ && iChar->isDead(); }

void tRagdoll::SetAnimatorEnabled(bool on) {
  Animator* a = animator.get();
  if (!a) return;
  // Back from a ragdoll the animator resumes with its parameters and bindings (the stand-up clip
  // is played next) instead of starting over, which would rebuild its state behaviours.
  const bool keep = a->keepAnimatorStateOnDisable;
  if (on) a->keepAnimatorStateOnDisable = true;
  a->SetEnabled(on);
  a->keepAnimatorStateOnDisable = keep;
}

Transform* tRagdoll::Bone(int humanBone) const {
  Animator* a = animator.get();
  return a ? a->GetBoneTransform(HumanBodyBones(humanBone)) : nullptr;
}

// ---------------------------------------------------------------- first frame and loading

void tRagdoll::Start() {
  _parentRigb = GetComponent<Rigidbody>();
  iChar = GetComponent<tICharacter>();
  iCharRef_ = dynamic_cast<Component*>(iChar);
  if (iChar) iChar->onActiveRagdoll().AddListener(this, static_cast<void (tRagdoll::*)(const tDamage*)>(&tRagdoll::ActivateRagdoll));
  if (!collisionSource) {
    GameObject* go = GameObject::Create("ragdollAudioSource", gameObject()->scene());
    go->transform()->SetParent(transform(), false);
    go->transform()->SetPosition(transform()->position());
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    collisionSource = source;
  }
  LoadBodyPart();
  if (startRagdolled) Invoke("ActivateRagdoll", 0.1f);
  _ragdollContainer = tObjectContainer::Instance();
}

void tRagdoll::LoadBodyPart() {
  bodyParts.clear();
  if (!animator) animator = GetComponent<Animator>();
  Animator* a = animator.get();
  if (!a) return;
  characterChest = a->GetBoneTransform(HumanBodyBones::Chest);
  characterHips = a->GetBoneTransform(HumanBodyBones::Hips);
  Transform* hips = characterHips.get();
  if (!hips) return;
  localY_ = hips->InverseTransformDirection(transform()->forward());
  hipsParent = hips->parent();
  // Every bone below the hips (the hips included) that carries a body, once each, in hierarchy order.
  std::vector<Transform*> stack{hips};
  Collider* rootCollider = GetComponent<Collider>();
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    GameObject* go = t->gameObject();
    if (Ignored(go) || t == transform()) continue;
    Rigidbody* rb = go->GetComponent<Rigidbody>();
    if (!rb) continue;
    BodyPart part;
    part.transform = t;
    part.rigidbody = rb;
    part.collider = go->GetComponent<Collider>();
    rb->SetIsKinematic(true);
    // The bone keeps its own tag: a weapon's tag filter that took a bone (which has no damage
    // receiver) for the character would spend the swing on it and lose the hit.
    if (Collider* c = part.collider.get(); c && rootCollider) Physics::IgnoreCollision(c, rootCollider);
    auto* sender = go->GetComponent<tRagdollCollisionSender>();
    if (!sender) sender = go->AddComponent<tRagdollCollisionSender>();
    sender->ragdoll = this;
    bodyParts.push_back(part);
  }
  // The bones of one body pass through each other (their joints hold them in shape): a tumbling or
  // animated body then costs no contact tests with itself.
  for (size_t i = 0; i < bodyParts.size(); ++i)
    for (size_t j = i + 1; j < bodyParts.size(); ++j)
      if (Collider* a = bodyParts[i].collider.get())
        if (Collider* b = bodyParts[j].collider.get()) Physics::IgnoreCollision(a, b);
  // The body that tells when the ragdoll has settled: the chest's, else the hips', else any.
  stabilizerBody_ = nullptr;
  for (Transform* want : {characterChest.get(), hips})
    if (want && !stabilizerBody_)
      if (Rigidbody* rb = want->gameObject()->GetComponent<Rigidbody>()) stabilizerBody_ = rb;
  if (!stabilizerBody_ && !bodyParts.empty()) stabilizerBody_ = bodyParts.front().rigidbody;
  setKinematic(true);
  setCollider(true);
}

// ---------------------------------------------------------------- body switches

void tRagdoll::setKinematic(bool value) {
  Rigidbody* parent = _parentRigb.get();
  const Vector3 v = parent ? parent->velocity() : Vector3(0.0f);
  const Vector3 handed(v.x * horizontalMultiplier, v.y * verticalMultiplier, v.z * horizontalMultiplier);
  for (BodyPart& part : bodyParts) {
    Transform* t = part.transform.get();
    Rigidbody* rb = part.rigidbody.get();
    if (!t || !rb || Ignored(t->gameObject()) || rb->isKinematic() == value) continue;
    rb->SetIsKinematic(value);
    if (!value) rb->SetVelocity(handed);
  }
}

void tRagdoll::setCollider(bool value) {
  for (BodyPart& part : bodyParts) {
    Transform* t = part.transform.get();
    Collider* c = part.collider.get();
    if (!t || !c || Ignored(t->gameObject()) || t == transform()) continue;
    if (disableColliders) c->SetEnabled(!value);
    c->SetIsTrigger(value);
  }
}

// ---------------------------------------------------------------- activation

void tRagdoll::ActivateRagdoll() { ActivateRagdoll(nullptr); }

void tRagdoll::ActivateRagdoll(const tDamage* damage) {
  // A second request while down (or while blending back) is ignored, not restarted.
  if (isActive || (damage && !damage->activeRagdoll) || state == RagdollState::blendToAnim) return;
  if (bodyParts.empty()) return;  // nothing to hand to physics (no animator or no bone bodies)
  StopAllRoutines();
  resetPlayer_ = {};
  if (damage && damage->senselessTime > 0) KeepRagdolled(damage->senselessTime);
  inApplyCollisionSound = true;
  collisionQuietUntil_ = Time::timeD + kCollisionQuiet;  // impacts stay quiet for the first 0.2 s
  isActive = true;
  // A character carried by something that moves (a body) is let go; level roots stay its parents.
  if (Transform* p = transform()->parent(); p && p->gameObject()->GetComponentInParent<Rigidbody>())
    transform()->SetParent(nullptr, true);
  inStabilize = true;
  SetRagdolledState(true);
  if (iChar && iCharRef_) iChar->EnableRagdoll();
  // The push of the hit on top of the character's own momentum.
  if (damage && Vec3::SqrMagnitude(damage->force) > 0)
    for (BodyPart& part : bodyParts)
      if (Rigidbody* rb = part.rigidbody.get(); rb && !rb->isKinematic()) rb->AddForce(damage->force, ForceMode::VelocityChange);
  if (gameObject()->activeInHierarchy()) StartRoutine(RagdollStabilizer(kStabilizerDelay));
  if (tObjectContainer* c = _ragdollContainer.get(); c && characterHips) characterHips->SetParent(c->transform(), true);
}

void tRagdoll::ActivateRagdoll(const tDamage* damage, float timeToStayRagdolled) {
  if (isActive || (damage && !damage->activeRagdoll) || state == RagdollState::blendToAnim) return;
  ActivateRagdoll(damage);
  KeepRagdolled(timeToStayRagdolled);
}

void tRagdoll::ActivateRagdollWithDelayToGetUp() { ActivateRagdoll(nullptr, debugTimeToStayRagdolled); }

// ---------------------------------------------------------------- stay timer

void tRagdoll::KeepRagdolled(float time) {
  if (time <= 0) return;
  keepRagdolled = true;
  stayUntil_ = Time::timeD + double(time);  // a later request replaces the pending end
}

void tRagdoll::ResetStayRagdolled() {
  keepRagdolled = false;
  stayUntil_ = -1;
}

void tRagdoll::RunTimers() {
  // The two timed resets, by time stamp rather than delayed calls (an activation, an impact and a
  // stay time cost no allocation in the frame).
  const double now = Time::timeD + 1e-5;
  if (stayUntil_ >= 0 && now >= stayUntil_) ResetStayRagdolled();
  if (collisionQuietUntil_ >= 0 && now >= collisionQuietUntil_) {
    collisionQuietUntil_ = -1;
    ResetCollisionSound();
  }
}

// ---------------------------------------------------------------- the ragdolled switch

void tRagdoll::SetRagdolledState(bool value) {
  if (value) {
    if (state != RagdollState::animated) return;
    setKinematic(false);
    setCollider(false);
    SetAnimatorEnabled(false);
    state = RagdollState::ragdolled;
    return;
  }
  if (Transform* hips = characterHips.get(); hips && hipsParent && hips->parent() != hipsParent.get())
    hips->SetParent(hipsParent.get(), true);
  isActive = false;
  ragdollingEndTime = Time::time;
  switch (state) {
    case RagdollState::animated:
      setKinematic(true);
      setCollider(true);
      SetAnimatorEnabled(true);
      break;
    case RagdollState::ragdolled: {
      setKinematic(true);
      setCollider(true);
      SetAnimatorEnabled(true);
      state = RagdollState::blendToAnim;
      for (BodyPart& part : bodyParts) {
        if (Transform* t = part.transform.get()) {
          part.storedPosition = t->position();
          part.storedRotation = t->rotation();
        }
      }
      Transform* lt = Bone(int(HumanBodyBones::LeftToes));
      Transform* rt = Bone(int(HumanBodyBones::RightToes));
      if (lt && rt) ragdolledFeetPosition = (lt->position() + rt->position()) * 0.5f;
      if (Transform* head = Bone(int(HumanBodyBones::Head))) ragdolledHeadPosition = head->position();
      Transform* hips = characterHips.get();
      if (hips) ragdolledHipPosition = hips->position();
      if (!ignoreGetUpAnimation() && AnimatorRunning() && gameObject()->activeInHierarchy() && hips) {
        const Vector3 d = hips->TransformDirection(localY_);
        animator->Play(d.y > 0 ? "StandUp@FromBack" : "StandUp@FromBelly", 0, 0.0f);
      }
      break;
    }
    case RagdollState::blendToAnim:
      break;
  }
}

// ---------------------------------------------------------------- routines

Routine tRagdoll::RagdollStabilizer(float delay) {
  float rest = std::numeric_limits<float>::infinity();
  co_await Wait::Seconds(delay);
  // A dead body counts as at rest below 2 cm/s: jointed bodies on the ground keep a jitter of a few
  // mm/s and never reach the 0.1 mm/s a stricter limit would wait for.
  const float limit = IsDead() ? kDeadRestSpeed : 0.1f;
  while (rest > limit && animator && !AnimatorRunning()) {
    Rigidbody* body = stabilizerBody_.get();
    rest = body ? Vec3::Magnitude(body->velocity()) : 0.0f;
    co_await Wait::EndOfFrame();
  }
  if (IsDead()) {
    co_await Wait::EndOfFrame();
    DestroyComponents();
  }
  inStabilize = false;
}

Routine tRagdoll::ResetPlayer(float waitTime) {
  co_await Wait::Seconds(waitTime);
  if (iChar && iCharRef_) iChar->ResetRagdoll();
}

// ---------------------------------------------------------------- every physics step, after every frame

void tRagdoll::Update() { RunTimers(); }

void tRagdoll::FixedUpdate() {
  RunTimers();
  updateBehaviour = true;
  if (!isActive) return;
  // The skeleton stays in the container while the episode runs.
  if (tObjectContainer* c = _ragdollContainer.get(); c && characterHips && characterHips->parent() != c->transform())
    characterHips->SetParent(c->transform(), true);
  // Get up once settled and not held down.
  if (state != RagdollState::animated && !inStabilize && !keepRagdolled && !IsDead()) {
    SetRagdolledState(false);
    if (gameObject()->activeInHierarchy()) resetPlayer_ = StartRoutine(ResetPlayer(kResetPlayerWait));
    return;
  }
  // The root follows the tumbling body.
  if (state != RagdollState::animated && !AnimatorRunning() && characterHips)
    transform()->SetPosition(characterHips->position());
}

void tRagdoll::LateUpdate() {
  Animator* a = animator.get();
  if (!a) return;
  if (a->updateMode == AnimatorUpdateMode::AnimatePhysics && !updateBehaviour) return;
  updateBehaviour = false;
  RagdollBehaviour();
}

void tRagdoll::RagdollBehaviour() {
  if (state != RagdollState::blendToAnim) return;
  // A body without a character (ragdolled by name or by a direct call) blends back all the same.
  if (iChar && iCharRef_ && (iChar->currentHealth() <= 0 || !iChar->ragdolled())) return;
  Transform* root = transform();
  Transform* hips = characterHips.get();
  const float now = Time::time;
  if (hips && now <= ragdollingEndTime + mecanimToGetUpTransitionTime) {
    // Re-place the root under the body, on the ground.
    Vector3 p = root->position() + (ragdolledHipPosition - hips->position());
    RaycastHit hits[8];
    const int n = Physics::RaycastNonAlloc(p + Vector3(0, 1, 0), Vec3::down, hits, 8, 1.0f, groundLayer.value,
                                           QueryTriggerInteraction::Ignore);
    float top = p.y;
    for (int i = 0; i < n; ++i) {
      Transform* hit = hits[i].transform;
      if (hit && (hit == root || hit->IsChildOf(root))) continue;
      top = std::max(top, hits[i].point.y);
    }
    p.y = top;
    root->SetPosition(p);
    // Turn the root so the animated body lies along the ragdolled one.
    Vector3 ragdolled = ragdolledHeadPosition - ragdolledFeetPosition;
    Transform* head = Bone(int(HumanBodyBones::Head));
    Transform* lf = Bone(int(HumanBodyBones::LeftFoot));
    Transform* rf = Bone(int(HumanBodyBones::RightFoot));
    if (head && lf && rf) {
      Vector3 animated = head->position() - (lf->position() + rf->position()) * 0.5f;
      Flatten(ragdolled);
      Flatten(animated);
      if (Vec3::SqrMagnitude(ragdolled) > 1e-8f && Vec3::SqrMagnitude(animated) > 1e-8f)
        root->SetRotation(root->rotation() *
                          Quat::FromToRotation(Vec3::Normalized(animated), Vec3::Normalized(ragdolled)));
    }
  }
  // Blend from the stored physical pose (b = 1) to the animation (b = 0); a zero blend time cuts.
  const float since = now - ragdollingEndTime - mecanimToGetUpTransitionTime;
  const float b = ragdollToMecanimBlendTime > 0 ? Mathf::Clamp01(1.0f - since / ragdollToMecanimBlendTime)
                                                : (since >= 0 ? 0.0f : 1.0f);
  for (BodyPart& part : bodyParts) {
    Transform* t = part.transform.get();
    if (!t || t == root) continue;
    if (t == hips) t->SetPosition(Vec3::Lerp(t->position(), part.storedPosition, b));
    t->SetRotation(Quat::Slerp(t->rotation(), part.storedRotation, b));
  }
  if (b == 0) state = RagdollState::animated;
}

// ---------------------------------------------------------------- impact sounds

void tRagdoll::OnRagdollCollisionEnter(const tRagdollCollision& c) {
  AudioSource* source = collisionSource.get();
  if (inApplyCollisionSound || c.ImpactForce <= 1 || !source) return;
  source->clip = collisionClip;
  source->volume = Mathf::Clamp01(c.ImpactForce * kImpactVolume);
  if (source->isPlaying()) return;
  inApplyCollisionSound = true;
  collisionQuietUntil_ = Time::timeD + kCollisionQuiet;
  source->Play();
}

void tRagdoll::ResetCollisionSound() { inApplyCollisionSound = false; }

// ---------------------------------------------------------------- a dead body at rest

void tRagdoll::DestroyComponents() {
  if (!removePhysicsAfterDie) return;
  // The skeleton may sit in the object container: search under the root and under the hips.
  std::vector<Transform*> tops;
  for (Transform* c : transform()->children()) tops.push_back(c);
  if (Transform* hips = characterHips.get(); hips && !hips->IsChildOf(transform())) tops.push_back(hips);
  std::vector<GameObject*> objects;
  while (!tops.empty()) {
    Transform* t = tops.back();
    tops.pop_back();
    objects.push_back(t->gameObject());
    for (Transform* c : t->children()) tops.push_back(c);
  }
  auto keep = [](Component* c) {
    return dynamic_cast<Rigidbody*>(c) || dynamic_cast<Collider*>(c) || dynamic_cast<Joint*>(c) ||
           dynamic_cast<MeshRenderer*>(c) || dynamic_cast<ParticleSystem*>(c) || dynamic_cast<Light*>(c) ||
           dynamic_cast<AudioSource*>(c) || dynamic_cast<Animator*>(c);
  };
  for (GameObject* go : objects)
    for (size_t i = 0; i < go->componentCount(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(go->componentAt(i)); b && !keep(b)) Destroy(b);
  // Joints before the bodies they tie, then the bodies, then the shapes.
  for (GameObject* go : objects) {
    if (Ignored(go)) continue;
    for (size_t i = 0; i < go->componentCount(); ++i)
      if (auto* j = dynamic_cast<Joint*>(go->componentAt(i))) Destroy(j);
  }
  for (GameObject* go : objects) {
    if (Ignored(go)) continue;
    for (size_t i = 0; i < go->componentCount(); ++i) {
      Component* c = go->componentAt(i);
      if (dynamic_cast<Rigidbody*>(c) || dynamic_cast<Collider*>(c)) Destroy(c);
    }
  }
  bodyParts.clear();
}

// ---------------------------------------------------------------- resets, disable, destroy

void tRagdoll::ChangeToHipsParent() {
  Transform* hips = characterHips.get();
  if (!hips || !hipsParent || hips->parent() == hipsParent.get()) return;
  hips->SetPosition(transform()->position());
  hips->SetParent(hipsParent.get(), true);
}

void tRagdoll::RestoreRagdoll() {
  if (!isActive) return;
  ChangeToHipsParent();
  if (iChar && iCharRef_) iChar->ResetRagdoll();
  isActive = false;
  inStabilize = false;
  state = RagdollState::animated;
  setKinematic(true);
  setCollider(true);
  SetAnimatorEnabled(true);
}

void tRagdoll::OnDisable() {
  inStabilize = false;
  Invoke("ChangeToHipsParent", 0.01f);
  setKinematic(true);
  setCollider(true);
}

void tRagdoll::OnDestroy() {
  Transform* hips = characterHips.get();
  tObjectContainer* c = _ragdollContainer.get();
  if (c && hips && hips->parent() == c->transform()) Destroy(hips->gameObject());
}

}  // namespace Tarnell::tCharacterController
