/*
 * Links a unit's controller, on the parent object, with the animator and effects on this child.
 * Awake decides from the parent's tag whether the unit is a player, and that choice names the
 * component which later receives the animation events. Controllers are reached by type and
 * operation name, so this code needs no knowledge of their classes. Pushes and the death blink run
 * as routines over many frames, and they test their references again after waiting because objects
 * may be gone by then.
 */
#include "streetfight/UnitAnimator.h"

#include <cmath>

#include "engine/content/Assets.h"
#include "engine/content/Pool.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/MathUtilities.h"

using namespace engine;

REGISTER_COMPONENT(UnitAnimator)

namespace {
constexpr size_t kBlinkRenderers = 32;  // a rigged fighter has a renderer per body part
}

void UnitAnimator::Awake() {
  // An animator assigned beforehand is kept; the lookup on this object is just the fallback.
  if (!animator) animator = Ref<Animator>(GetComponent<Animator>());
  Transform* parent = transform()->parent();
  isplayer = parent && parent->gameObject()->CompareTag("Player");
  currentDirection = DIRECTION::Right;
  // Controller() searches the parent for this type name, so the tag must be right before Awake
  // runs.
  controller_.typeName = isplayer ? "PlayerCombat" : "EnemyAI";
  // Enough sparks and dust for a crowded fight, made now rather than mid-fight.
  Pool::Reserve(HitEffect.get(), 8);
  Pool::Reserve(DefendEffect.get(), 4);
  Pool::Reserve(DustEffectLand.get(), 3);
  Pool::Reserve(DustEffectJump.get(), 3);
  // Room for the death blink's renderers, so a death mid-fight makes no lists.
  found_.reserve(kBlinkRenderers);
  // Both lists are reserved because the blink fills found_ first and then copies it into
  // blinking_.
  blinking_.reserve(kBlinkRenderers);
}

void UnitAnimator::SetAnimatorTrigger(std::string name) {
  if (animator) animator->SetTrigger(name);
}

void UnitAnimator::SetAnimatorBool(std::string name, bool value) {
  if (animator) animator->SetBool(name, value);
}

void UnitAnimator::SetAnimatorFloat(std::string name, float value) {
  if (animator) animator->SetFloat(name, value);
}

GameObject* UnitAnimator::Unit() const {
  Transform* parent = transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

// The search happens on first use rather than in Awake, and a failed one is not remembered, so a
// controller added later is still found. Either operation may be null when the type lacks it,
// which is why callers test the pointer before the call.
UnitAnimator::Forward* UnitAnimator::Controller() {
  if (controller_.target) return &controller_;
  GameObject* unit = Unit();
  Component* c = unit && controller_.typeName ? unit->GetComponent(controller_.typeName) : nullptr;
  if (!c) return nullptr;
  controller_.target = Ref<Component>(c);
  controller_.ready = c->type().FindOperation("Ready");
  controller_.checkForHit = c->type().FindOperation("CheckForHit");
  return &controller_;
}

void UnitAnimator::Ready() {
  Forward* f = Controller();
  if (f && f->ready) f->ready->call(f->target.get(), Value());
}

// Unlike Ready, which does nothing without a controller, a hit frame that cannot be forwarded is
// logged with the unit's name.
void UnitAnimator::Check4Hit() {
  Forward* f = Controller();
  if (f && f->checkForHit) {
    f->checkForHit->call(f->target.get(), Value());
    return;
  }
  GameObject* unit = Unit();
  std::string unitName = unit ? unit->name : std::string();
  if (isplayer)
    Debug::Log("no player combat component found on gameObject '" + unitName + "'.");
  else
    Debug::Log("no enemy AI component found on gameObject '" + unitName + "'.");
}

// The offset is added in world axes, so the unit's rotation does not move the effect. An unset
// template spawns nothing.
void UnitAnimator::Spawn(const Ref<GameObject>& effect, Vector3 offset) {
  if (GameObject* e = effect.get()) Pool::Spawn(e, transform()->position() + offset, Quat::identity());
}

void UnitAnimator::ShowHitEffect() { Spawn(HitEffect, Vector3(0, 1.6f, 0)); }
void UnitAnimator::ShowDefendEffect() { Spawn(DefendEffect, Vector3(0, 1.3f, 0)); }
void UnitAnimator::ShowDustEffectLand() { Spawn(DustEffectLand, Vector3(0, 0.13f, 0)); }
void UnitAnimator::ShowDustEffectJump() { Spawn(DustEffectJump, Vector3(0, 0.13f, 0)); }

void UnitAnimator::PlaySFX(std::string name) {
  GlobalAudioPlayer::PlaySFXAtPosition(name, transform()->position() + Vector3(0, 1, 0));
}

void UnitAnimator::AddForce(float force) { StartRoutine(AddForceRoutine(force)); }

// The facing is read once when the routine begins, so turning during the push does not change its
// direction.
Routine UnitAnimator::AddForceRoutine(float force) {
  // 1. the facing as a number, the unit's body
  float dir = float(int(currentDirection));
  GameObject* unit = Unit();
  Ref<Rigidbody> body(unit ? unit->GetComponent<Rigidbody>() : nullptr);
  float t = 0.0f;
  const float speed = 8.0f;
  while (t < 1.0f) {
    // 2. the next physics step
    co_await Wait::FixedStep();
    // The body is tested after each wait for a physics step, since the unit can be destroyed in
    // between.
    if (!body) co_return;
    // 3. ease from `force` towards the body's vertical speed; no vertical or depth motion
    float vertical = body->velocity().y;
    // With a physics step of 0.02 s, t grows by 0.16 a pass: 0, 0.16 and so on up to 0.96, which
    // makes seven pushes before 1.12 ends the loop.
    body->SetVelocity(Vector3(dir * MathUtilities::Lerp(force, vertical, MathUtilities::Sinerp(0, 1, t)), 0, 0));
    // 4. advance, next frame
    t += Time::fixedDeltaTime * speed;
    co_await Wait::NextFrame();
  }
}

Routine UnitAnimator::FlickerRoutine(float delayBeforeStart) {
  // 1. the delay
  co_await Wait::Seconds(delayBeforeStart);
  GameObject* unit = Unit();
  // A bridge without a parent blinks and destroys its own object instead.
  if (!unit) unit = gameObject();
  // 2. every renderer of the graphics; none: the unit goes at once
  found_.clear();
  GetComponentsInChildren(found_, true);
  // The raw pointers in found_ are used before the next wait only; the blink keeps references, so
  // a renderer that disappears meanwhile is skipped.
  blinking_.assign(found_.begin(), found_.end());
  if (blinking_.empty()) {
    World::Destroy(unit);
    co_return;
  }
  // 3. blink faster and faster for 2 s
  float t = 0.0f;
  while (t < 1.0f) {
    float blinkSpeed = MathUtilities::Lerp(15.0f, 35.0f, MathUtilities::Coserp(0, 1, t));
    // The sign of the sine gives a hard on and off, with no partial fade.
    bool visible = std::sin(blinkSpeed * Time::time) > 0.0f;
    for (auto& r : blinking_)
      if (r) r->SetEnabled(visible);
    // Half the frame time is added, so at 60 frames a second t gains 1/120 a frame and reaches 1
    // after about 120 frames.
    t += Time::deltaTime * 0.5f;
    co_await Wait::NextFrame();
  }
  // 4. hidden, and the unit goes
  for (auto& r : blinking_)
    if (r) r->SetEnabled(false);
  World::Destroy(unit);
}

// A missing main camera, shake component or operation ends the call silently, so scenes without
// camera shake can use the same animations.
void UnitAnimator::CamShake(float intensity) {
  Camera* cam = Camera::main();
  if (!cam) return;
  Component* shake = cam->gameObject()->GetComponent("CamShake");
  if (!shake) return;
  if (const Operation* op = shake->type().FindOperation("Shake")) op->call(shake, Value(intensity));
}

void UnitAnimator::SpawnProjectile(std::string name) {
  // The same event in an enemy's animation has no effect.
  if (!isplayer) return;
  GameObject* unit = Unit();
  Component* combat = unit ? unit->GetComponent("PlayerCombat") : nullptr;
  if (!combat) return;
  if (const Operation* op = combat->type().FindOperation("SpawnProjectile")) op->call(combat, Value(name));
}
