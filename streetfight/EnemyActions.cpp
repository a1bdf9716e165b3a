/*
 * Carries out what an enemy does: it measures the range to its target, walks, attacks, and reacts
 * to hits. Walking and the knock-down never move the body directly; they leave a velocity in
 * fixedVelocity, and OnFixedUpdate passes it on once per request. enemyState ties the actions
 * together, since it decides whether Move may move the body, whether Hit is accepted and whether a
 * hit can be blocked, so it has to be set before those calls. Attacks and hit reactions end in a
 * delayed Ready, and Hit cancels that call together with running sequences before starting its own
 * reaction.
 */
#include "streetfight/EnemyActions.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/content/Assets.h"
#include "engine/content/Pool.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "streetfight/CamShake.h"
#include "streetfight/CamSlowMotionDelay.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/UnitState.h"

using namespace engine;

REGISTER_COMPONENT(EnemyActions)

namespace {
const std::string kMovementSpeed = "MovementSpeed";
const std::string kIdle = "Idle";
const int kIdleHash = Animator::StringToHash("Idle");
const std::string kHitTriggers[2] = {"Hit1", "Hit2"};
}  // namespace

// ---- first frame, physics step, after frame ----

void EnemyActions::OnStart() {
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!capsule) capsule = GetComponent<CapsuleCollider>();
  if (!animator) animator = GetComponentInChildren<UnitAnimator>(true);
  if (animator) {
    animatorController_ = animator->animator ? animator->animator.get() : animator->GetComponent<Animator>();
    if (!GFX) GFX = animator->gameObject();
  }
  if (pickARandomName) enemyName = GetRandomName();
  if (!target) target = GameObject::FindWithTag("Player");
  if (target) targetState_ = target->GetComponent<UnitState>();
  EnemyManager::getActiveEnemies();
  // Hit looks only at defendableStates, so the flag takes effect by adding ATTACK here; the search
  // avoids a second entry when the list already has it.
  if (canDefendDuringAttack && std::find(defendableStates.begin(), defendableStates.end(), UNITSTATE::ATTACK) ==
                                   defendableStates.end())
    defendableStates.push_back(UNITSTATE::ATTACK);
  HitLayerMask = LayerMask::GetMask({"Player"});
  if (canHitEnemies) HitLayerMask = HitLayerMask | LayerMask::GetMask({"Enemy"});
  if (canHitDestroyableObjects) HitLayerMask = HitLayerMask | LayerMask::GetMask({"DestroyableObject"});
  if (!Resources::Find("HitEffect").empty()) hitEffect_ = Resources::LoadPrefab("HitEffect");
}

// Only the last velocity requested before a physics step counts. Without a new request the
// rigidbody keeps the velocity that physics gave it.
void EnemyActions::OnFixedUpdate() {
  if (updateVelocity && rb) {
    rb->SetVelocity(fixedVelocity);
    updateVelocity = false;
  }
}

void EnemyActions::OnLateUpdate() {
  if (!animatorController_ || !animatorController_->applyRootMotion || !GFX) return;
  Transform* gfx = GFX->transform();
  Vector3 offset = gfx->localPosition();
  if (offset == Vec3::zero) return;
  gfx->SetLocalPosition(Vec3::zero);
  transform()->SetPosition(transform()->position() + offset * float(Dir(currentDirection)));
}

// ---- ranges and walking ----

RANGE EnemyActions::GetRangeToTarget() {
  if (!target) return RANGE::FARRANGE;
  Vector3 own = transform()->position();
  Vector3 tp = target->transform()->position();
  distanceToTarget = tp - own;
  distance = Vec3::Magnitude(distanceToTarget);
  float dx = Mathf::Abs(tp.x - own.x);
  float dz = Mathf::Abs(tp.z - own.z);
  // Attack range needs closeness in X and in depth. With the default distances, dx 1.0 and dz 0.5
  // give ATTACKRANGE, while dx 1.0 and dz 1.2 give CLOSERANGE because half of hitZRange is 1.0.
  // Further out the 3D distance decides: dx 3.5 is MIDRANGE at distance 4.0 and FARRANGE at 4.6.
  if (dx <= attackRangeDistance) return dz < hitZRange / 2.0f ? RANGE::ATTACKRANGE : RANGE::CLOSERANGE;
  if (dx < midRangeDistance) return RANGE::CLOSERANGE;
  if (dx > closeRangeDistance && distance < farRangeDistance) return RANGE::MIDRANGE;
  return RANGE::FARRANGE;
}

// The facing value switches at once, with equal X counting as Left, while the rotation follows at
// a limited rate. At 15 rad/s and a frame of 1/60 s it turns by at most 0.25 rad, about 14
// degrees.
void EnemyActions::LookAtTarget(Transform* t) {
  if (!t) return;
  currentDirection = t->position().x < transform()->position().x ? DIRECTION::Right : DIRECTION::Left;
  if (animator) animator->SetDirection(currentDirection);
  Vector3 wanted = Vec3::forward * float(Dir(currentDirection));
  Quaternion to = Quat::LookRotation(wanted);
  float maxDegrees = rotationSpeed * Time::deltaTime * Mathf::Rad2Deg;
  transform()->SetRotation(Quat::RotateTowards(transform()->rotation(), to, maxDegrees));
}

void EnemyActions::TurnToDir(DIRECTION dir) {
  currentDirection = dir;
  if (animator) animator->SetDirection(dir);
  transform()->SetRotation(Quat::LookRotation(Vec3::forward * float(Dir(dir))));
}

// Keeps the target at a distance within a band. For a range of 3 and a margin of 1 the enemy
// approaches from 3 m outwards, backs off at 2 m or less, and stands still in between. A margin of
// 0 leaves no band to stand in.
void EnemyActions::WalkTo(float proximityRange, float movementMargin) {
  if (!target) return;
  LookAtTarget(target->transform());
  // Must come before the Move calls: IDLE is in NoMovementStates by default, so a unit still in
  // that state would get zero velocity.
  enemyState = UNITSTATE::WALK;
  // The walk ends at the target's z minus this offset. For an engaging enemy with default values
  // the limit below is min(1.4, 2.0 * 0.5 - 0.1) = 0.9 m, and negative offsets become 0.
  float zOffset = ZSpread;
  // An engaging enemy comes close enough in depth to attack (and to be hit): an offset beyond
  // half the attack box's depth would leave it standing beside the player for ever.
  if (enemyTactic == ENEMYTACTIC::ENGAGE)
    zOffset = Mathf::Clamp(zOffset, 0.0f, std::min(attackRangeDistance, hitZRange * 0.5f - 0.1f));
  Vector3 own = transform()->position();
  Vector3 tp = target->transform()->position();
  if (distance >= proximityRange) {
    // Set before probing, because the wall and cliff probes take their direction from
    // moveDirection.
    moveDirection = Vector3(tp.x - own.x, 0.0f, tp.z - (own.z + zOffset));
    // A wall across the way (the back wall, when the depth it keeps from the player lies beyond
    // it): on along the wall, instead of standing there for ever out of everyone's reach.
    bool free = !WallSpotted();
    if (!free && moveDirection.x != 0.0f) {
      // Along the wall: a wall the enemy already leans on (the probe's side touches it) is no
      // wall ahead.
      moveDirection.z = 0.0f;
      free = !WallAlongTheWay();
    }
    if (IsGrounded() && free && !CliffSpotted()) {
      Move(Vec3::Normalized(moveDirection), walkSpeed);
      // The animator gets the squared speed of the body as it is now, not of the velocity just
      // requested: 1.95 m/s reads as about 3.8. Retreating passes it negative, so the sign tells
      // the two walks apart.
      AnimFloat(kMovementSpeed, rb ? Vec3::SqrMagnitude(rb->velocity()) : 0.0f);
      return;
    }
  } else if (distance <= proximityRange - movementMargin) {
    moveDirection = Vector3(-(tp.x - own.x), 0.0f, 0.0f);
    if (IsGrounded() && !WallSpotted() && !CliffSpotted()) {
      Move(Vec3::Normalized(moveDirection), walkBackwardSpeed);
      AnimFloat(kMovementSpeed, rb ? -Vec3::SqrMagnitude(rb->velocity()) : 0.0f);
      return;
    }
  }
  Move(Vec3::zero, 0.0f);
  AnimFloat(kMovementSpeed, 0.0f);
}

void EnemyActions::Move(Vector3 vector, float speed) {
  if (InState(NoMovementStates)) {
    SetVelocity(Vec3::zero);
    return;
  }
  // Writing a velocity replaces the vertical speed too, so the current fall is carried over with
  // one step of gravity added. With gravity -9.81 and a step of 0.02 s, a vertical speed of 0
  // becomes about -0.2.
  float vy = rb ? rb->velocity().y : 0.0f;
  SetVelocity(Vector3(vector.x * speed, vy + Physics::gravity().y * Time::fixedDeltaTime, vector.z * speed));
}

// Does not check the state, unlike Move. KnockDownSequence relies on this to slide a body that is
// already in KNOCKDOWNGROUNDED.
void EnemyActions::SetVelocity(Vector3 v) {
  fixedVelocity = v;
  updateVelocity = true;
}

// ---- probes ----

bool EnemyActions::IsGrounded() {
  isGrounded = false;
  // Without a capsule the unit never counts as grounded, and WalkTo then leaves it standing.
  if (capsule) {
    Bounds b = capsule->bounds();
    Vector3 bottom = b.center + Vector3(0.0f, -(b.extents.y - 0.1f), 0.0f);
    isGrounded = Physics::CheckCapsule(b.center, bottom, capsule->radius(), CollisionLayer,
                                       QueryTriggerInteraction::Ignore);
  }
  return isGrounded;
}

bool EnemyActions::WallSpotted() {
  float r = capsule ? capsule->radius() : 0.0f;
  Vector3 centre = transform()->position() + (capsule ? capsule->center() : Vec3::zero) +
                   Vec3::Normalized(moveDirection) * lookaheadDistance;
  wallspotted = Physics::CheckSphere(centre, r, CollisionLayer, QueryTriggerInteraction::Ignore);
  return wallspotted;
}

namespace {
constexpr float kLean = 0.15f;  // m an enemy may lean into a wall it walks along
}  // namespace

// Moves the probe forward by the same length it shrinks, so its front reaches as far as in
// WallSpotted while its sides are narrower. With radius 0.5 and lookahead 0.25 both reach 0.75 m
// ahead, but the side reach drops from 0.5 to 0.35 m. The lower bound keeps the radius positive
// for very thin capsules.
bool EnemyActions::WallAlongTheWay() {
  float r = capsule ? capsule->radius() : 0.0f;
  Vector3 centre = transform()->position() + (capsule ? capsule->center() : Vec3::zero) +
                   Vec3::Normalized(moveDirection) * (lookaheadDistance + kLean);
  wallspotted = Physics::CheckSphere(centre, std::max(r - kLean, 0.01f), CollisionLayer, QueryTriggerInteraction::Ignore);
  return wallspotted;
}

bool EnemyActions::CliffSpotted() {
  if (ignoreCliffs) {
    cliffSpotted = false;
    return false;
  }
  float r = capsule ? capsule->radius() : 0.0f;
  Vector3 dir = Vec3::Normalized(moveDirection);
  // The ray starts 0.3 m above the unit's position and is 1 m long, so ground up to 0.7 m below
  // that position still counts as floor. The start is shifted by the X part of the direction only;
  // a walk purely in depth probes under the unit itself.
  Vector3 origin = transform()->position() + Vector3(0.0f, 0.3f, 0.0f) + Vector3((r + lookaheadDistance) * dir.x, 0, 0);
  cliffSpotted = !Physics::Raycast(origin, Vec3::down, 1.0f, CollisionLayer, QueryTriggerInteraction::Ignore);
  return cliffSpotted;
}

// ---- attacking ----

bool EnemyActions::TargetIsJumping() const {
  // A target without a UnitState counts as not jumping, so attacks are not held back.
  if (!targetState_) return false;
  UNITSTATE s = targetState_->currentState;
  return s == UNITSTATE::JUMPING || s == UNITSTATE::JUMPKICK;
}

void EnemyActions::ATTACK() {
  if (AttackList.empty()) return;  // an enemy without attacks never attacks
  if (!AttackPlayerAirborne && TargetIsJumping()) return;
  enemyState = UNITSTATE::ATTACK;
  Move(Vec3::zero, 0.0f);
  if (target) LookAtTarget(target->transform());
  // LookAtTarget may have turned the body only part of the way; this snaps the rotation to the
  // chosen facing before the attack animation starts.
  TurnToDir(currentDirection);
  if (PickRandomAttack) AttackCounter = Random::Range(0, int(AttackList.size()));
  // Brings an index set from outside, or left over from a longer list, back to the first attack.
  if (AttackCounter < 0 || AttackCounter >= int(AttackList.size())) AttackCounter = 0;
  DamageObject& a = AttackList[size_t(AttackCounter)];
  a.inflictor = gameObject();
  AnimTrigger(a.animTrigger);
  lastAttackTime = Time::time;
  // A copy, so CheckForHit still uses this attack at the impact frame although AttackCounter may
  // already point to the next one. The inflictor has to be written before copying.
  lastAttack = a;
  Invoke("Ready", a.duration);
  if (!PickRandomAttack) AttackCounter = AttackCounter + 1 < int(AttackList.size()) ? AttackCounter + 1 : 0;
}

void EnemyActions::CheckForHit() {
  Vector3 centre, half;
  // The box lies on the side given by currentDirection, not by the rotation. An attacker at x = 2
  // facing Right, with collDistance 1.0 and CollSize 0.8, covers x from 0.6 to 1.4.
  lastAttack.HitBox(transform()->position(), Dir(currentDirection), hitZRange, centre, half);
  int n = Physics::OverlapBoxNonAlloc(centre, half, hitBuffer_, kMaxHits, Quat::identity(), HitLayerMask);
  for (int i = 0; i < n; ++i) {
    GameObject* go = hitBuffer_[i]->gameObject();
    if (go == gameObject()) continue;
    bool seen = false;  // one hit per unit, however many colliders it has
    for (int j = 0; j < i && !seen; ++j) seen = hitBuffer_[j]->gameObject() == go;
    if (seen) continue;
    for (size_t c = 0; c < go->componentCount(); ++c) {
      // The first component that accepts a DamageObject receives the hit and ends the search, so a
      // unit with several receivers is not damaged twice.
      if (auto* d = dynamic_cast<IDamagable<DamageObject>*>(go->componentAt(c))) {
        d->Hit(lastAttack);
        break;
      }
    }
  }
}

// ---- taking hits ----

void EnemyActions::Hit(DamageObject d) {
  // The default HitableStates leave out KNOCKDOWN and GROUNDHIT, so a body in flight or already
  // reacting on the ground ignores further blows. A lying one accepts ground attacks only.
  if (!InState(HitableStates)) return;
  if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED && !d.isGroundAttack) return;

  // Drops the Ready of an interrupted attack and any running sequence; left pending, it would end
  // the new reaction too early. Restarting lastAttackTime below also delays the enemy's next
  // attack by a full interval.
  CancelInvoke();
  StopAllRoutines();
  if (animator) animator->StopAllRoutines();
  Move(Vec3::zero, 0.0f);
  lastAttackTime = Time::time;

  // A chance of 30 blocks on rolls 0 to 29. A block returns before the hit sound, the damage and
  // the knock-down.
  if (!d.DefenceOverride && InState(defendableStates) && Random::Range(0, 100) < defendChance) {
    Defend();
    return;
  }

  Vector3 own = transform()->position();
  GlobalAudioPlayer::PlaySFXAtPosition(d.hitSFX, own);
  float inflictorY = d.inflictor ? d.inflictor->transform()->position().y : own.y;
  ShowHitEffectAtPosition(Vector3(own.x, inflictorY + d.collHeight, own.z));
  ShakeCamera(0.1f);
  if (d.slowMotionEffect) {
    if (Camera* cam = Camera::main())
      if (auto* slow = cam->GetComponent<CamSlowMotionDelay>()) slow->StartSlowMotionDelay(0.2f);
  }

  // Health is taken while enemyState still holds the old state, because Death reads it to tell a
  // lying body from a standing one. A unit without a HealthSystem loses nothing but still reacts.
  if (auto* hs = GetComponent<HealthSystem>()) {
    hs->SubstractHealth(d.damage);
    if (hs->CurrentHp == 0) return;  // "Death" has run the death
  }

  if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED) {
    StopAllRoutines();
    enemyState = UNITSTATE::GROUNDHIT;
    StartRoutine(GroundHit());
    return;
  }

  if (d.inflictor) {
    currentDirection = d.inflictor->transform()->position().x > own.x ? DIRECTION::Left : DIRECTION::Right;
    if (animator) animator->SetDirection(currentDirection);
  }

  if (d.knockDown) {
    StartRoutine(KnockDownSequence(d.inflictor));
    return;
  }

  AnimTrigger(kHitTriggers[Random::Range(1, 3) - 1]);
  enemyState = UNITSTATE::HIT;
  if (d.inflictor) LookAtTarget(d.inflictor->transform());
  if (animator) animator->AddForce(-KnockbackForce);
  // A hit on an enemy that was holding back is reported to EnemyManager. The cast is needed
  // because the manager takes an EnemyAI and this class is only its base.
  if (enemyTactic != ENEMYTACTIC::ENGAGE)
    if (auto* self = dynamic_cast<EnemyAI*>(this)) EnemyManager::setAgressive(self);
  Invoke("Ready", hitRecoveryTime);
}

void EnemyActions::Defend() {
  enemyState = UNITSTATE::DEFEND;
  if (animator) animator->ShowDefendEffect();
  AnimTrigger("Defend");
  GlobalAudioPlayer::PlaySFXAtPosition("DefendHit", transform()->position());
  if (animator) animator->SetDirection(currentDirection);
}

namespace {
constexpr float kLaunchTime = 0.5f;  // s, longest push off the ground at a knock-down
constexpr int kRestSteps = 6;        // physics steps without moving up or down that count as lying still
}  // namespace

// Runs over many physics steps: launch, flight, landing, a slide to a stop, lying, standing up.
// The inflictor is taken by value because the caller's DamageObject is gone after the first wait.
Routine EnemyActions::KnockDownSequence(Ref<GameObject> inflictor) {
  enemyState = UNITSTATE::KNOCKDOWN;
  co_await Wait::FixedStep();

  DIRECTION dir = DIRECTION::Left;
  if (inflictor && inflictor->transform()->position().x <= transform()->position().x) dir = DIRECTION::Right;
  TurnToDir(dir);
  AnimTrigger("KnockDown_Up");

  // The launch lasts until the body leaves the ground, but not for ever: the ground test also
  // touches walls, and an enemy launched against one (an area's closed side) was pushed on until
  // it passed through it, out of the player's reach.
  for (float launched = 0.0f; IsGrounded() && launched < kLaunchTime; launched += Time::fixedDeltaTime) {
    // The body flies backwards from its facing. With the attacker at x = 1 and the body at x = 2,
    // dir is Right (-1), which gives +KnockbackForce in X, away from the attacker.
    SetVelocity(Vector3(KnockbackForce * -float(Dir(dir)), KnockdownUpForce, 0.0f));
    co_await Wait::FixedStep();
  }
  // Up, then down on the ground or on whatever stopped the flight (a crate, another fighter):
  // waiting for the fall alone would leave one that came to rest up there unhittable for ever.
  int still = 0;
  // Counts checks in a row with less than 5 mm of height change; a larger change starts again at
  // 0. Both waits below share the count and the last height, so a body found at rest in the first
  // wait does not wait again in the second.
  auto resting = [this, &still, y = transform()->position().y]() mutable {
    float now = transform()->position().y;
    still = std::fabs(now - y) < 0.005f ? still + 1 : 0;
    y = now;
    return still >= kRestSteps;
  };
  while (rb && rb->velocity().y >= 0.0f && !resting()) co_await Wait::FixedStep();
  AnimTrigger("KnockDown_Down");
  while (!IsGrounded() && !resting()) co_await Wait::FixedStep();

  AnimTrigger("KnockDown_End");
  GlobalAudioPlayer::PlaySFXAtPosition("Drop", transform()->position());
  AnimFloat(kMovementSpeed, 0.0f);
  enemyState = UNITSTATE::KNOCKDOWNGROUNDED;
  Move(Vec3::zero, 0.0f);
  ShakeCamera(0.3f);
  if (animator) animator->ShowDustEffectLand();

  // Move has only queued its zero velocity, so the rigidbody still holds the landing speed here.
  // The first request in the loop then replaces that zero.
  Vector3 start = rb ? rb->velocity() : Vec3::zero;
  float t = 0.0f;
  while (t < 1.0f) {
    float vy = rb ? rb->velocity().y : 0.0f;
    Vector3 from(start.x, vy + Physics::gravity().y * Time::fixedDeltaTime, start.z);
    // Fades the horizontal speed out over half a second, as t grows by twice the step time. A
    // landing speed of 4 m/s in X is down to 2 at t = 0.5.
    SetVelocity(Vec3::Lerp(from, Vector3(0.0f, vy, 0.0f), Mathf::Clamp01(t)));
    t += Time::fixedDeltaTime * 2.0f;
    co_await Wait::FixedStep();
  }

  Move(Vec3::zero, 0.0f);
  co_await Wait::Seconds(KnockdownTimeout);
  // From here on ordinary attacks land again, as STANDUP is in the default HitableStates; such a
  // hit cancels the Ready requested below.
  enemyState = UNITSTATE::STANDUP;
  AnimTrigger("StandUp");
  Invoke("Ready", standUpTime);
}

Routine EnemyActions::GroundHit() {
  CancelInvoke();
  GlobalAudioPlayer::PlaySFXAtPosition("EnemyGroundPunchHit", transform()->position());
  AnimTrigger("GroundHit");
  co_await Wait::Seconds(KnockdownTimeout);
  // Death also starts this sequence for a lying enemy, which then stays down. For a survivor
  // enemyState is not changed here, so it remains GROUNDHIT until Ready.
  if (!isDead) {
    AnimTrigger("StandUp");
    Invoke("Ready", standUpTime);
  }
}

// The state is set first, so that Move sees IDLE and requests a full stop, vertical speed
// included.
void EnemyActions::Ready() {
  enemyState = UNITSTATE::IDLE;
  AnimTrigger(kIdle);
  AnimFloat(kMovementSpeed, 0.0f);
  Move(Vec3::zero, 0.0f);
}

// ---- helpers ----

void EnemyActions::ShowHitEffectAtPosition(Vector3 position) {
  if (hitEffect_) Pool::Spawn(hitEffect_, position, Quat::identity());
}

// Scales the fields in place, so a second call would vary the already varied values. A walkSpeed
// of 1.95 ends up between 1.56 and 2.34.
void EnemyActions::SetRandomValues() {
  walkSpeed *= Random::Range(0.8f, 1.2f);
  walkBackwardSpeed *= Random::Range(0.8f, 1.2f);
  attackInterval *= Random::Range(0.7f, 1.5f);
  KnockdownTimeout *= Random::Range(0.7f, 1.5f);
  KnockdownUpForce *= Random::Range(0.8f, 1.2f);
  KnockbackForce *= Random::Range(0.7f, 1.5f);
}

// Only raises the event; removing the scene object is left to the listeners.
void EnemyActions::DestroyUnit() { OnUnitDestroy.Invoke(gameObject()); }

// Reads the registration number from ZSpread and overwrites it, so it must run once per
// registration. For numbers 0, 1 and 2 in a list of three, with radius 0.5 and multiplier 2, the
// result is -2, 0 and 2 m, which the default attack range of 1.4 cuts to -1.3, 0 and 1.3.
void EnemyActions::SetZSpread() {
  float radius = capsule ? capsule->radius() : 0.5f;
  float count = float(EnemyManager::enemyList.size());
  ZSpread = zSpreadMultiplier * (2.0f * radius) * (ZSpread - (count - 1.0f) * 0.5f);
  // Both ends of the spread stay within reach of the player's depth line.
  if (ZSpread > attackRangeDistance) ZSpread = attackRangeDistance - 0.1f;
  if (ZSpread < -attackRangeDistance) ZSpread = -(attackRangeDistance - 0.1f);
}

std::string EnemyActions::GetRandomName() {
  if (!enemyNamesList) {
    Debug::Log(
        "no list of names was found, please create 'EnemyNames.txt' that contains a list of enemy names and put it "
        "in the 'Resources' folder.");
    return "";
  }
  // Lines found in place (an enemy starting mid-fight makes no list of them).
  const std::string& text = enemyNamesList->text;
  auto lineAt = [&text](size_t index) {
    size_t begin = 0;
    for (size_t i = 0; i < index; ++i) begin = text.find_first_of("\r\n", begin) + 1;
    size_t end = text.find_first_of("\r\n", begin);
    return std::string_view(text).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  };
  // Each break character counts, so "Ann\r\nBob" has three lines, the middle one empty. Empty
  // picks are drawn again, and the limit of 100 tries ends the search in a text of blank lines.
  size_t lines = 1 + size_t(std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }));
  for (int i = 0; i < 100; ++i) {
    std::string_view pick = lineAt(size_t(Random::Range(0, int(lines))));
    if (!pick.empty()) return std::string(pick);
  }
  return "";
}

bool EnemyActions::InState(const std::vector<UNITSTATE>& states) const {
  return std::find(states.begin(), states.end(), enemyState) != states.end();
}

// Ready's own request is recognised by the address of kIdle, not by its text, so callers that want
// to keep a pending idle trigger must pass that very object.
void EnemyActions::AnimTrigger(const std::string& name) {
  if (!animator) return;
  // A ready request still pending from an earlier frame must not cut the new action short.
  if (&name != &kIdle && animatorController_ && animatorController_->HasParameter(kIdleHash))
    animatorController_->ResetTrigger(kIdleHash);
  animator->SetAnimatorTrigger(name);
}
void EnemyActions::AnimFloat(const std::string& name, float value) {
  if (animator) animator->SetAnimatorFloat(name, value);
}
void EnemyActions::AnimBool(const std::string& name, bool value) {
  if (animator) animator->SetAnimatorBool(name, value);
}

void EnemyActions::ShakeCamera(float intensity) {
  if (Camera* cam = Camera::main())
    if (auto* shake = cam->GetComponent<CamShake>()) shake->Shake(intensity);
}
