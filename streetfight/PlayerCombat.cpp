/*
 * Runs the player's fighting: turns input events into attacks, guard, item pickup and weapon use,
 * and handles the hits, knock-downs and death the player suffers. The unit state decides what is
 * allowed, as each input handler and Hit first look the current state up in a list of permitted
 * states. An attack goes through DoAttack or UseWeapon, which store it in lastAttack for the hit
 * tests and schedule Ready, which continues a buffered combo or returns to IDLE; the jump kick
 * runs a sweep routine instead. Velocities are queued and reach the rigidbody in FixedUpdate. Hit
 * and Death cancel pending delayed calls, so each path after them must set up its own way out of
 * the current state.
 */
#include "streetfight/PlayerCombat.h"

#include "engine/content/Pool.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Assets.h"
#include "engine/content/Pool.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/InputManager.h"
#include "streetfight/PlayerMovement.h"
#include "streetfight/Projectile.h"
#include "streetfight/ProjectileSpawnPos.h"
#include "streetfight/UIManager.h"

using namespace engine;


// The events are static and the callbacks capture this, so the handles are kept for OnDisable to
// remove; a callback left behind would run on a component that is disabled or gone.
void PlayerCombat::OnEnable() {
  directionListener_ = InputManager::onDirectionInputEvent.AddListener(
      [this](Vector2 dir, bool doubleTap) { OnDirectionInput(dir, doubleTap); });
  actionListener_ = InputManager::onInputEvent.AddListener(
      [this](const std::string& action, BUTTONSTATE state) { OnInputEvent(action, state); });
}

void PlayerCombat::OnDisable() {
  InputManager::onDirectionInputEvent.RemoveListener(directionListener_);
  InputManager::onInputEvent.RemoveListener(actionListener_);
}

// References set beforehand are kept and just the empty ones are looked up. A missing component is
// logged but not fatal, which is why the rest of the class tests these pointers before use.
void PlayerCombat::Start() {
  if (!animator) animator = GetComponentInChildren<UnitAnimator>();
  if (!playerState) playerState = GetComponent<UnitState>();
  if (!rb) rb = GetComponent<Rigidbody>();
  if (!animator) Debug::LogError("No player animator found inside " + gameObject()->name);
  if (!playerState) Debug::LogError("No playerState component found on " + gameObject()->name);
  if (!rb) Debug::LogError("No rigidbody component found on " + gameObject()->name);
  EnemyLayer = LayerMask::NameToLayer("Enemy");
  DestroyableObjectLayer = LayerMask::NameToLayer("DestroyableObject");
  EnvironmentLayer = LayerMask::NameToLayer("Environment");
  HitLayerMask = LayerMask::GetMask({"Enemy", "DestroyableObject"});
  // Hit ignores a blow in a state that is not on this list, so leaving the two jump states off is
  // what makes a jump invulnerable.
  if (!invulnerableDuringJump) {
    HitableStates.push_back(UNITSTATE::JUMPING);
    HitableStates.push_back(UNITSTATE::JUMPKICK);
  }
  jumpKickHitList_.reserve(kMaxHits);
}

// Without a state component the unit counts as IDLE, and SetState then has no effect.
UNITSTATE PlayerCombat::State() const { return playerState ? playerState->currentState : UNITSTATE::IDLE; }

void PlayerCombat::SetState(UNITSTATE s) {
  if (playerState) playerState->SetState(s);
}

bool PlayerCombat::In(const std::vector<UNITSTATE>& list, UNITSTATE s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Queues a velocity for the next physics step. Calls made between two steps overwrite each other,
// so the last one wins; a velocity that has to hold must be queued again, as the launch in
// KnockDownRoutine does.
void PlayerCombat::SetVelocity(const Vector3& v) {
  fixedVelocity = v;
  updateVelocity = true;
}

// isGrounded, the animator's flag refreshed here, is what the attack choice uses; IsGrounded() is
// a separate ray test used for hits and knock-downs. The two can differ for a moment, so they are
// not interchangeable.
void PlayerCombat::Update() {
  if (animator && animator->animator) isGrounded = animator->animator->GetBool("isGrounded");
  Defend(InputManager::defendKeyDown);
}

void PlayerCombat::FixedUpdate() {
  if (updateVelocity && rb) {
    rb->SetVelocity(fixedVelocity);
    updateVelocity = false;
  }
}

void PlayerCombat::LateUpdate() {
  // Root motion the animation put into the graphics child moves the unit, mirrored by facing.
  if (!animator || !animator->animator || !animator->animator->applyRootMotion) return;
  // The child's local offset is moved onto the unit and then zeroed. Without the reset the same
  // offset would be added again in the next frame and the unit would drift.
  Transform* gfx = animator->transform();
  Vector3 offset = gfx->localPosition();
  if (offset == Vec3::zero) return;
  gfx->SetLocalPosition(Vec3::zero);
  transform()->SetPosition(transform()->position() + offset * float(-Dir(currentDirection)));
}

// Called each frame with the state of the defend key. Outside DefendStates it returns before
// touching the animator, so a move started from the guard has to clear the "Defend" flag itself
// through LowerGuard.
void PlayerCombat::Defend(bool held) {
  if (isDead || !In(DefendStates, State())) return;
  if (animator) animator->SetAnimatorBool("Defend", held);
  if (held) {
    TurnToDir(currentDirection);
    SetVelocity(Vec3::zero);
    SetState(UNITSTATE::DEFEND);
    if (animator) animator->SetAnimatorBool("Run", false);
  } else if (State() == UNITSTATE::DEFEND) {
    // Limited to DEFEND because this branch runs in each frame without the key; an unconditional
    // IDLE would break off the other states in DefendStates.
    SetState(UNITSTATE::IDLE);
  }
}

void PlayerCombat::LowerGuard() {
  // A move started from the guard (pressed in the frame the guard is let go, or while it is
  // held) leaves the defend step's states, so the step no longer clears the animation's guard;
  // left up, the guard pose would cut the move's animation off and its hit frame never comes.
  // Held on, the guard comes back when the move is over.
  if (animator) animator->SetAnimatorBool("Defend", false);
}

// Updates the facing alone; the double-tap flag is not used here. A purely vertical direction
// keeps the previous facing, and outside MovementStates the facing stays locked.
void PlayerCombat::OnDirectionInput(Vector2 dir, bool) {
  if (!In(MovementStates, State()) || dir.x == 0.0f) return;
  currentDirection = -dir.x > 0.0f ? DIRECTION::Left : DIRECTION::Right;
}

// Picks one action for a press, and the order of the tests is the priority: running attack,
// pickup, weapon, ground attack, combo, jump kick. A matched branch returns even if its move has
// no animation trigger, so the press does not fall through to a weaker match. Releases are
// ignored.
void PlayerCombat::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
  if (isDead || !In(AttackStates, State()) || buttonState != BUTTONSTATE::PRESS) return;
  bool punch = action == "Punch", kick = action == "Kick";
  if (!punch && !kick) return;
  UNITSTATE s = State();
  // 1, 2: running attacks.
  if (s == UNITSTATE::RUN && isGrounded) {
    if (animator) animator->SetAnimatorBool("Run", false);
    const DamageObject& d = punch ? RunningPunch : RunningKick;
    if (!d.animTrigger.empty()) DoAttack(d, UNITSTATE::ATTACK, punch ? "Punch" : "Kick");
    return;
  }
  // 3, 4: items and weapons.
  if (punch && itemInRange && isGrounded && !currentWeapon) {
    PickUpItem();
    return;
  }
  if (punch && isGrounded && currentWeapon) {
    UseWeapon();
    return;
  }
  // 5, 6: ground attacks.
  if (isGrounded && ((punch && s != UNITSTATE::PUNCH) || (kick && s != UNITSTATE::KICK)) && DownedEnemyInFront()) {
    const DamageObject& d = punch ? GroundPunchData : GroundKickData;
    if (!d.animTrigger.empty())
      DoAttack(d, punch ? UNITSTATE::GROUNDPUNCH : UNITSTATE::GROUNDKICK, punch ? "Punch" : "Kick");
    return;
  }
  // 7.
  if (resetComboChainOnChangeCombo && action != lastAttackInput) attackNum = -1;
  // In the middle of a punch or kick a press does not start a new attack; at most it sets the
  // continue flag that Ready reads when the current move ends.
  bool inChain = s == UNITSTATE::PUNCH || s == UNITSTATE::KICK;
  // 8, 9: the punch chain and its buffer.
  if (punch && !inChain && isGrounded) {
    ChainStep(PunchCombo, continuePunchCombo, UNITSTATE::PUNCH, "Punch", true);
    return;
  }
  if (punch && s == UNITSTATE::PUNCH && !continuePunchCombo && isGrounded &&
      attackNum < int(PunchCombo.size()) - 1) {
    // The two flags exclude each other, so Ready has a single chain to continue. The size test
    // above refuses a buffer on the last move: with three punches, attackNum 0 and 1 can be
    // continued, 2 cannot.
    continuePunchCombo = true;
    continueKickCombo = false;
    return;
  }
  // 10: the jump kick.
  if (!isGrounded) {
    // Punch and kick both end up here in the air, since the punch branches above require the
    // ground.
    if (!JumpKickData.animTrigger.empty()) {
      DoAttack(JumpKickData, UNITSTATE::JUMPKICK, "Kick");
      StartRoutine(JumpKickSweep());
    }
    return;
  }
  // 11, 12: the kick chain and its buffer.
  if (kick && !inChain) {
    ChainStep(KickCombo, continueKickCombo, UNITSTATE::KICK, "Kick", false);
    return;
  }
  if (kick && s == UNITSTATE::KICK && !continueKickCombo && attackNum < int(KickCombo.size()) - 1) {
    continueKickCombo = true;
    continuePunchCombo = false;
  }
}

// Starts a chain move from outside the chain, choosing between the next step and the first one.
// With a last attack at 10.0 s, duration 0.4 and comboResetTime 0.5, a press before 10.9 s
// advances attackNum and a later one restarts at 0. An attackNum of -1, set on a change of button,
// gives 0 either way. After the last move the chain wraps to 0.
void PlayerCombat::ChainStep(const std::vector<DamageObject>& chain, bool continueFlag, UNITSTATE s,
                             const char* action, bool requireTrigger) {
  if (chain.empty()) return;
  bool inWindow = hasLastAttack_ && Time::time < lastAttackTime + lastAttack.duration + lastAttack.comboResetTime;
  if (inWindow && !continueFlag && attackNum < int(chain.size()) - 1) attackNum = attackNum + 1;
  else attackNum = 0;
  const DamageObject& d = chain[size_t(attackNum)];
  if (requireTrigger && d.animTrigger.empty()) return;
  DoAttack(d, s, action);
}

// Common start of the unarmed attacks. The state, the timing and the stored attack are set
// together because ChainStep, Ready and the hit tests all read them later.
void PlayerCombat::DoAttack(const DamageObject& d, UNITSTATE s, const char* action) {
  LowerGuard();
  if (animator) animator->SetAnimatorTrigger(d.animTrigger);
  SetState(s);
  // A copy, so that setting the inflictor does not alter the configured attack data.
  lastAttack = d;
  lastAttack.inflictor = gameObject();
  hasLastAttack_ = true;
  lastAttackTime = Time::time;
  lastAttackInput = action;
  lastAttackDirection = currentDirection;
  TurnToDir(currentDirection);
  if (isGrounded) SetVelocity(Vec3::zero);
  if (d.forwardForce > 0.0f && animator) animator->AddForce(d.forwardForce);
  // The jump kick gets no timed end, as its length depends on the flight; JumpKickSweep keeps
  // testing until the state changes from JUMPKICK.
  if (s != UNITSTATE::JUMPKICK) Invoke("Ready", d.duration);
}

// End of a timed move, reached by a delayed call from attacks, weapon use, pickup and hit
// recovery. It either chains into the buffered move, whose DoAttack schedules Ready again, or
// frees the unit by setting IDLE.
void PlayerCombat::Ready() {
  if (comboContinueOnHit && !targetHit) {
    // With comboContinueOnHit a miss drops the buffered move and moves the last attack's time back
    // to zero, so the next press normally falls outside the combo window and starts at the first
    // move.
    continuePunchCombo = continueKickCombo = false;
    lastAttackTime = 0.0f;
  }
  auto next = [this](const std::vector<DamageObject>& chain, UNITSTATE s, const char* action) {
    // Cleared before DoAttack, or the next Ready would find the flag still set and continue the
    // chain without a new press.
    continuePunchCombo = continueKickCombo = false;
    if (chain.empty()) return;
    attackNum = attackNum >= int(chain.size()) - 1 ? 0 : attackNum + 1;
    const DamageObject& d = chain[size_t(attackNum)];
    if (!d.animTrigger.empty()) DoAttack(d, s, action);
  };
  if (continuePunchCombo) next(PunchCombo, UNITSTATE::PUNCH, "Punch");
  else if (continueKickCombo) next(KickCombo, UNITSTATE::KICK, "Kick");
  else SetState(UNITSTATE::IDLE);
}

// One hit test for the current attack, using the facing stored when the attack began rather than
// the present one. At most kMaxHits colliders are considered, and those without an IDamagable are
// passed over. The result in targetHit is what Ready uses to decide whether a combo may go on.
void PlayerCombat::CheckForHit() {
  Vector3 centre, half;
  lastAttack.HitBox(transform()->position(), Dir(lastAttackDirection), hitZRange, centre, half);
  int n = Physics::OverlapBoxNonAlloc(centre, half, hitBuffer_, kMaxHits, Quat::identity(), HitLayerMask.value);
  for (int i = 0; i < n; ++i) {
    Collider* c = hitBuffer_[i];
    if (!c || !c->gameObject()) continue;
    if (auto* target = c->gameObject()->GetComponent<IDamagable<DamageObject>>()) {
      target->Hit(lastAttack);
      targetHit = true;
    }
  }
  if (n == 0) targetHit = false;
  // Wear comes after the hits, so a change of the hit sound to the break sound is first heard on
  // the following swing.
  if (lastAttackInput == "WeaponAttack" && targetHit) WeaponHitWear();
}

// Repeats the hit test each frame while the jump kick lasts, starting 0.1 s in. The box follows
// the unit's current position and facing, unlike CheckForHit, which uses the stored direction.
Routine PlayerCombat::JumpKickSweep() {
  if (animator) animator->SetAnimatorBool("JumpKickActive", true);
  jumpKickHitList_.clear();
  co_await Wait::Seconds(0.1f);
  while (State() == UNITSTATE::JUMPKICK) {
    Vector3 centre, half;
    lastAttack.HitBox(transform()->position(), Dir(currentDirection), hitZRange, centre, half);
    int n = Physics::OverlapBoxNonAlloc(centre, half, hitBuffer_, kMaxHits, Quat::identity(), HitLayerMask.value);
    for (int i = 0; i < n; ++i) {
      GameObject* go = hitBuffer_[i] ? hitBuffer_[i]->gameObject() : nullptr;
      // Overlaps recur from frame to frame, so objects already struck are skipped; without the
      // list one kick would do its damage again in each frame of contact.
      if (!go || std::find(jumpKickHitList_.begin(), jumpKickHitList_.end(), go) != jumpKickHitList_.end()) continue;
      jumpKickHitList_.push_back(go);
      if (auto* target = go->GetComponent<IDamagable<DamageObject>>()) {
        target->Hit(lastAttack);
        CamShake(0.1f);
      }
    }
    co_await Wait::NextFrame();
  }
}

bool PlayerCombat::DownedEnemyInFront() {
  // The live enemies only: a beaten enemy leaves the registry, so its body lying nearer does
  // not hide a downed enemy behind it.
  Vector3 pos = transform()->position();
  EnemyAI* nearest = nullptr;
  float best = GroundAttackDistance;
  // Finds the nearest enemy on the faced side that is closer than GroundAttackDistance, and then
  // looks at its state. With a standing enemy at 0.8 and a downed one at 1.2 the answer is false,
  // so the player fights the one standing.
  for (const Ref<EnemyAI>& e : EnemyManager::getActiveEnemies()) {
    if (!e || !isFacingTarget(e->gameObject())) continue;
    float d = Vec3::Distance(pos, e->transform()->position());
    if (d < best) {
      best = d;
      nearest = e.get();
    }
  }
  return nearest && nearest->enemyState == UNITSTATE::KNOCKDOWNGROUNDED;
}

bool PlayerCombat::isFacingTarget(const GameObject* g) const {
  if (!g) return false;
  float gx = g->transform()->position().x, x = transform()->position().x;
  // Left means facing larger x here, the reverse of what the name suggests, and the signs used
  // with Dir elsewhere rely on it. A target at exactly the same x counts as not faced.
  return (gx > x && currentDirection == DIRECTION::Left) || (gx < x && currentDirection == DIRECTION::Right);
}

bool PlayerCombat::IsGrounded() const {
  auto* capsule = GetComponent<CapsuleCollider>();
  // NameToLayer gives -1 for an unknown layer, and shifting by a negative amount below would be
  // undefined.
  if (!capsule || EnvironmentLayer < 0) return false;
  Vector3 origin = transform()->position() + capsule->center();
  // The ray starts at the capsule's centre and reaches 0.1 past its bottom: a height of 2 gives a
  // length of 1.1. The margin allows for a small gap to the street.
  return Physics::Raycast(origin, Vec3::down, capsule->height() / 2.0f + 0.1f, 1 << EnvironmentLayer,
                          QueryTriggerInteraction::Ignore);
}

void PlayerCombat::TurnToDir(DIRECTION dir) {
  if (dir != DIRECTION::Left && dir != DIRECTION::Right) return;
  transform()->SetRotation(Quat::LookRotation(Vec3::forward * float(-Dir(dir))));
}

void PlayerCombat::CamShake(float intensity) {
  if (Camera* cam = Camera::main()) cam->gameObject()->SendMessage("Shake", intensity);
}

void PlayerCombat::Push(float force) {
  if (animator) animator->AddForce(force);
}

// Takes a blow, in order: rejected, blocked, deadly, knock-down or flinch. The early returns come
// before CancelInvoke, so a rejected blow leaves the running move and its pending Ready alone.
void PlayerCombat::Hit(DamageObject d) {
  if (isDead) return;
  if (Time::time < LastHitTime + hitThreshold) return;
  if (!In(HitableStates, State())) return;
  // Drops a pending Ready or PickupItemStep, so a blow during a pickup loses the item, and an old
  // Ready cannot end the hit reaction early.
  CancelInvoke();
  CamShake(0.1f);
  Vector3 sfxPos = transform()->position() + Vector3(0, 1, 0);
  // A guard holds against attackers on the faced side, or on both sides with
  // blockAttacksFromBehind. It returns before LastHitTime is set, so blocked blows neither count
  // towards a knock-down nor start the hitThreshold pause.
  if (State() == UNITSTATE::DEFEND && !d.DefenceOverride && (isFacingTarget(d.inflictor) || blockAttacksFromBehind)) {
    Blocked(d);
    return;
  }
  if (animator) animator->SetAnimatorBool("Defend", false);
  // Counts blows that follow each other closely. With a reset time of 2 s, blows at 5.0, 6.5 and
  // 8.0 s count 1, 2, 3, while one at 10.5 s starts again at 1.
  if (Time::time - LastHitTime < float(hitKnockDownResetTime)) hitKnockDownCount++;
  else hitKnockDownCount = 1;
  LastHitTime = Time::time;
  Haptics::Pulse(HapticPulse::HitTaken);
  if (animator) animator->ShowHitEffect();
  if (auto* hs = GetComponent<HealthSystem>()) {
    hs->SubstractHealth(d.damage);
    if (hs->CurrentHp == 0) return;  // "Death" has run the death
  }
  if ((hitKnockDownCount >= knockdownHitCount || !IsGrounded() || d.knockDown) && State() != UNITSTATE::KNOCKDOWN) {
    hitKnockDownCount = 0;
    Haptics::Pulse(HapticPulse::KnockDown);
    KnockDownSequence(d.inflictor);
    GlobalAudioPlayer::PlaySFXAtPosition(d.hitSFX, sfxPos);
    GlobalAudioPlayer::PlaySFXAtPosition(knockdownVoiceSFX, sfxPos);
    return;
  }
  if (animator) animator->SetAnimatorTrigger(Random::Range(1, 3) == 1 ? "Hit1" : "Hit2");
  SetVelocity(Vec3::zero);
  SetState(UNITSTATE::HIT);
  // Negative force pushes backwards, so facing the attacker or not, the fighter is moved away from
  // the blow.
  Push(isFacingTarget(d.inflictor) ? -1.5f : 1.5f);
  GlobalAudioPlayer::PlaySFXAtPosition(d.hitSFX, sfxPos);
  GlobalAudioPlayer::PlaySFXAtPosition(hitVoiceSFX, sfxPos);
  // Replaces the Ready cancelled above; without it the unit would stay in HIT.
  Invoke("Ready", hitRecoveryTime);
}

void PlayerCombat::Blocked(const DamageObject& d) {
  if (animator) animator->ShowDefendEffect();
  GlobalAudioPlayer::PlaySFXAtPosition(defenceHitSFX, transform()->position() + Vector3(0, 1, 0));
  Push(isFacingTarget(d.inflictor) ? -hitKnockBackForce : hitKnockBackForce);
}

void PlayerCombat::KnockDownSequence(GameObject* inflictor) {
  // A second routine running beside the first would fight over velocity and state, and the older
  // one would set IDLE too early.
  if (knockDownRoutine_) StopRoutine(knockDownRoutine_);
  knockDownRoutine_ = StartRoutine(KnockDownRoutine(Ref<GameObject>(inflictor)));
}

namespace {
constexpr int kRestSteps = 6;       // physics steps without moving up or down that count as lying still
constexpr float kLaunchTime = 0.5f;  // s, longest push off the ground at a knock-down
}  // namespace

// Plays the whole fall as one sequence: launch, rise, fall, slide, lie, stand up. It holds the
// inflictor in a Ref because the object may be destroyed during the first wait; with none left the
// fighter turns Right.
Routine PlayerCombat::KnockDownRoutine(Ref<GameObject> inflictor) {
  SetState(UNITSTATE::KNOCKDOWN);
  if (animator) animator->StopAllRoutines();
  co_await Wait::FixedStep();

  float x = transform()->position().x;
  DIRECTION dir = inflictor && inflictor->transform()->position().x > x ? DIRECTION::Left : DIRECTION::Right;
  currentDirection = dir;
  TurnToDir(dir);
  if (auto* movement = GetComponent<PlayerMovement>()) {
    movement->CancelJump();
    movement->SetDirection(dir);
  }
  if (animator) animator->SetAnimatorTrigger("KnockDown_Up");

  // Launched up and away from the inflictor, for a moment at most (pinned against a wall the
  // fighter would be pushed on for ever).
  for (float launched = 0.0f; IsGrounded() && launched < kLaunchTime; launched += Time::fixedDeltaTime) {
    SetVelocity(Vector3(KnockbackForce * float(-Dir(dir)), KnockdownUpForce, 0.0f));
    co_await Wait::FixedStep();
  }
  // Up, then down on the street or on whatever stopped the flight (a crate, an enemy): the
  // street test alone would leave a fighter who came to rest on a crate in the air for ever.
  int still = 0;
  // Counts consecutive steps with less than 0.005 of vertical movement; any larger move restarts
  // the count. The counter is shared by the rise and fall loops, so a fighter already at rest
  // after the first passes straight through the second.
  auto resting = [this, &still, y = transform()->position().y]() mutable {
    float now = transform()->position().y;
    still = std::fabs(now - y) < 0.005f ? still + 1 : 0;
    y = now;
    return still >= kRestSteps;
  };
  while (rb && rb->velocity().y >= 0.0f && !resting()) co_await Wait::FixedStep();
  if (animator) animator->SetAnimatorTrigger("KnockDown_Down");
  while (!IsGrounded() && !resting()) co_await Wait::FixedStep();

  // Touch-down.
  if (animator) animator->SetAnimatorTrigger("KnockDown_End");
  CamShake(0.3f);
  if (animator) animator->ShowDustEffectLand();
  GlobalAudioPlayer::PlaySFXAtPosition(dropSFX, transform()->position());

  // Slide to a stop over 0.5 s.
  float t = 0.0f;
  // The speed at touch-down is kept as the start of the slide, and t runs from 0 to 1 in half a
  // second: a sideways speed of 2 is down to 1.5 at t = 0.25. The vertical speed is read afresh
  // each frame, so a fall still going on is not frozen at its first value.
  Vector3 start = rb ? rb->velocity() : Vec3::zero;
  while (t < 1.0f) {
    float vy = rb ? rb->velocity().y : 0.0f;
    Vector3 from(start.x, vy + Physics::gravity().y * Time::fixedDeltaTime, start.z);
    SetVelocity(Vec3::Lerp(from, Vector3(0.0f, vy, 0.0f), t));
    t += Time::deltaTime * 2.0f;
    co_await Wait::NextFrame();
  }
  SetVelocity(Vec3::zero);
  co_await Wait::Seconds(KnockdownTimeout);

  if (animator) animator->SetAnimatorTrigger("StandUp");
  SetState(UNITSTATE::STANDUP);
  co_await Wait::Seconds(KnockdownStandUpTime);
  SetState(UNITSTATE::IDLE);
}

void PlayerCombat::ItemInRange(GameObject* item) { itemInRange = item; }

void PlayerCombat::ItemOutOfRange(GameObject* item) {
  // Compared first, because the player may have entered another item's range before leaving this
  // one's; the newer item must stay selected.
  if (itemInRange.get() == item) itemInRange = nullptr;
}

void PlayerCombat::PickUpItem() {
  LowerGuard();
  if (animator) animator->SetAnimatorTrigger("Pickup");
  SetState(UNITSTATE::PICKUPITEM);
  SetVelocity(Vec3::zero);
  // Ready comes after the pickup step at 0.2 s, so the item is taken while the state is still
  // PICKUPITEM.
  Invoke("Ready", 0.3f);
  Invoke("PickupItemStep", 0.2f);
}

void PlayerCombat::PickupItemStep() {
  if (itemInRange) itemInRange->SendMessage("OnPickup", Value(static_cast<Object*>(gameObject())));
}

void PlayerCombat::equipWeapon(Weapon w) {
  currentWeapon = std::move(w);
  currentWeapon->damageObject.inflictor = gameObject();
  if (GameObject* model = currentWeapon->playerHandTemplate.get()) {
    // The copy in the hand comes from the pool the level's pickups filled at load (back to it
    // when the weapon breaks), with the model's own pose under the hand.
    const Transform* m = model->transform();
    GameObject* held =
        weaponBone ? Pool::Spawn(model, weaponBone->TransformPoint(m->localPosition()),
                                 weaponBone->rotation() * m->localRotation(), weaponBone.get())
                   : Pool::Spawn(model, m->position(), m->rotation());
    if (!held) return;
    held->SetActive(true);  // shown in the hand, whatever the state of its model
    // From here on the field refers to the copy in the hand instead of the model, which is what
    // lets BreakWeapon return the right object to the pool.
    currentWeapon->playerHandTemplate = held;
  }
}

// The armed counterpart of DoAttack. The label "WeaponAttack" is what CheckForHit looks for to
// apply wear, and the attack is copied into lastAttack, so later changes to the weapon do not
// affect this swing.
void PlayerCombat::UseWeapon() {
  Weapon& w = *currentWeapon;
  LowerGuard();
  SetState(UNITSTATE::USEWEAPON);
  TurnToDir(currentDirection);
  SetVelocity(Vec3::zero);
  lastAttackInput = "WeaponAttack";
  lastAttackTime = Time::time;
  w.damageObject.inflictor = gameObject();
  lastAttack = w.damageObject;
  hasLastAttack_ = true;
  lastAttackDirection = currentDirection;
  if (!w.damageObject.animTrigger.empty() && animator) animator->SetAnimatorTrigger(w.damageObject.animTrigger);
  if (!w.useSound.empty()) GlobalAudioPlayer::PlaySFXAtPosition(w.useSound, transform()->position());
  Invoke("Ready", w.damageObject.duration);
  if (w.degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
    // Wear by use is charged on the swing, hit or miss. Wear by hit is charged in WeaponHitWear,
    // and the swing begun with one use left is the last: from 3 uses, two hits leave 1, and the
    // next swing breaks the weapon even if it misses.
    w.timesToUse = Mathf::Clamp(w.timesToUse - 1, 0, 1000);
    if (w.timesToUse == 0) StartRoutine(BreakWeapon(w.damageObject.duration));
  } else if (w.degenerateType == DEGENERATETYPE::DEGENERATEONHIT && w.timesToUse == 1) {
    StartRoutine(BreakWeapon(w.damageObject.duration));
  }
}

void PlayerCombat::WeaponHitWear() {
  if (!currentWeapon) return;
  Weapon& w = *currentWeapon;
  if (w.degenerateType == DEGENERATETYPE::DEGENERATEONHIT) w.timesToUse = Mathf::Clamp(w.timesToUse - 1, 0, 1000);
  if (w.timesToUse == 1) w.damageObject.hitSFX = w.breakSound;
}

Routine PlayerCombat::BreakWeapon(float delay) {
  co_await Wait::Seconds(delay);
  // Checked after the wait, since the weapon may be gone by then.
  if (!currentWeapon) co_return;
  Weapon& w = *currentWeapon;
  if (w.degenerateType == DEGENERATETYPE::DEGENERATEONUSE)
    GlobalAudioPlayer::PlaySFXAtPosition(w.breakSound, transform()->position());
  Vector3 handPos = transform()->position();
  if (GameObject* hand = w.playerHandTemplate.get()) {
    // Read before the release, so the broken remains appear where the weapon was held rather than
    // at the player's feet.
    handPos = hand->transform()->position();
    Pool::Release(hand);
  }
  if (w.WeaponEndState) Instantiate(w.WeaponEndState.get(), handPos, Quat::identity())->SetActive(true);
  // Must stay last, as w refers into currentWeapon and is invalid after the reset.
  currentWeapon.reset();
}

// Creates the projectile at the marker under the weapon bone, else at the bone, else at the unit
// itself. It takes the held weapon's damage; unarmed, the prefab's own values stay. Returns null
// when the resource is not found.
GameObject* PlayerCombat::SpawnProjectile(const std::string& resourceName) {
  GameObject* prefab = Resources::LoadPrefab(resourceName);
  if (!prefab) return nullptr;
  Transform* origin = weaponBone ? weaponBone.get() : transform();
  if (weaponBone) {
    if (auto* marker = weaponBone->gameObject()->GetComponentInChildren<ProjectileSpawnPos>()) origin = marker->transform();
  }
  GameObject* go = Instantiate(prefab, origin->position(), Quat::identity());
  if (auto* p = go->GetComponent<Projectile>()) {
    p->direction = currentDirection;
    if (currentWeapon) p->damage = currentWeapon->damageObject;
  }
  return go;
}

void PlayerCombat::Death() {
  if (isDead) return;
  isDead = true;
  // Has to come before RestartRoutine is started, which it would otherwise stop as well. With the
  // delayed calls cancelled too, no leftover knock-down or Ready can put the dead fighter back to
  // IDLE.
  StopAllRoutines();
  knockDownRoutine_ = {};
  if (animator) animator->StopAllRoutines();
  CancelInvoke();
  SetVelocity(Vec3::zero);
  GlobalAudioPlayer::PlaySFXAtPosition(deathVoiceSFX, transform()->position() + Vector3(0, 1, 0));
  if (animator) animator->SetAnimatorBool("Death", true);
  EnemyManager::PlayerHasDied();
  StartRoutine(RestartRoutine());
}

Routine PlayerCombat::RestartRoutine() {
  co_await Wait::Seconds(2.0f);
  // Held as a Ref and tested again after the fade, because the menus can be destroyed during the
  // 1.3 s wait.
  Ref<UIManager> menus(World::FindObjectOfType<UIManager>());
  if (!menus) co_return;
  if (UIFader* fader = menus->UI_fader.get()) fader->Fade(UIFader::FADE::FadeOut, 1.3f, 0.0f);
  co_await Wait::Seconds(1.3f);
  if (!menus) co_return;
  menus->DisableAllScreens();
  menus->ShowMenu("GameOver");
}

REGISTER_COMPONENT(PlayerCombat)
