/*
 * Gives an enemy its targets, sight and navigation, and turns them into input for the motor
 * beneath it. Orders such as MoveTo store a destination and a pace; CalcMovementDirection later
 * follows the agent's path or, without one, a straight line, and writes the input and facing that
 * the motor uses in the next frame. FindSpecificTarget collects nearby objects into targetsInRange
 * and may adopt one, while HandleTarget refreshes sight, drops lost targets and prunes that list.
 * The NavMeshAgent plans without moving the body, whose position is fed back to it. Start must
 * have run before Update does anything.
 */
#include "opponents/tControlAI.h"

#include <algorithm>

#include "character/tDamage.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"

using namespace engine;

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::tControlAI)

namespace Tarnell::tCharacterController::AI {

namespace {
// A target exactly on the cone's edge is inside it (angles come out of trigonometry a hair off).
constexpr float kConeEpsilon = 1e-3f;
// Hits one sight ray keeps; the target's and the enemy's own colliders among them do not block.
constexpr int kSightHits = 8;

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }
float FlatDistance(const Vector3& a, const Vector3& b) { return Vec3::Magnitude(Flat(a - b)); }
bool HasTag(const std::vector<std::string>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
}  // namespace

// ---------------------------------------------------------------- frame

void tControlAI::Start() {
  if (aiStarted_) return;
  aiStarted_ = true;
  // 1. memory and home (with room for the trigger areas it stands in and the route points it has
  //    been to, so that play does not grow them)
  triggers.reserve(64);  // the areas it stands in, and the bone triggers of bodies lying round it
  _visitedWaypoints.reserve(16);
  _receivedDamage = {};
  changeWaypointDistance_ = _changeWaypointDistance;
  Transform* custom = _customStartingPoint.get();
  _selfStartPosition = !_selfStartingPoint && custom ? custom->position() : transform()->position();
  _destination = lasDestination = transform()->position();
  // 2-3. the agent simulates; the body moves itself and hands its position back
  navAgent = GetComponent<NavMeshAgent>();
  if (NavMeshAgent* a = navAgent.get()) {
    a->updatePosition = false;
    a->updateRotation = false;
    NavMeshHit hit;
    // With no mesh within 1 m the agent stays off for now; ControlNavAgent switches it on once the
    // body is grounded and within 0.5 m of the mesh.
    if (disableAgentOnStart || !NavMesh::SamplePosition(transform()->position(), hit, 1.0f, a->areaMask))
      a->SetEnabled(false);
  }
  // 4. facing, the editor's target, the search buffer
  RotateTo(transform()->forward());
  // The editor record carries just the transform and the fixed flag, so collider, tag and health
  // are looked up here.
  if (Transform* t = _currentTarget.transform()) {
    const bool fixed = _currentTarget.isFixedTarget;
    _currentTarget.InitTarget(t);
    _currentTarget.isFixedTarget = fixed;
  }
  targetsBuffer.assign(size_t(std::max(1, maxTargetsDetection)), nullptr);
  targetsInRange.reserve(targetsBuffer.size());
  // 5. the body. An enemy without an agent still gets its health and body; it never moves by path.
  StartMotor();
}

// Hooks run before CalcMovementDirection, so an order given in one steers in the same frame, and
// the action flags read in step 2 are already up to date.
void tControlAI::Update() {
  if (!aiStarted_) return;
  UpdateMotor();                        // 1. locomotion
  UpdateAnimator();                     // 2. animation feed, action flags, death
  onUpdateAI.Invoke();                  // 3. hooks
  onUpdate_.Invoke();
  CalcMovementDirection();              // 4. where to go
  HandleTarget();                       // 5. target upkeep
  _receivedDamage.Update();             // 6. damage memory decays
}

// Under root motion the animation moves the body, and the agent is given the matching velocity and
// position so that both stay together.
void tControlAI::OnAnimatorMove() {
  Animator* a = animator();
  if (!a) return;
  NavMeshAgent* agent = navAgent.get();
  if (!customAction && agent && useNavAgent && agent->isActiveAndEnabled() && useRootMotion && Time::deltaTime > 0) {
    // Slows the agent over the last metre before the stopping distance: 2 m away with a stopping
    // distance of 1.5 gives 0.5, and 1.5 or nearer gives 0.
    const float scale = Mathf::Clamp01(Vec3::Distance(transform()->position(), _destination) - stopingDistance());
    agent->SetVelocity(a->deltaPosition() / Time::deltaTime * scale);
    agent->speed = Mathf::Lerp(agent->speed, MetresPerSecond(maxSpeed()), Time::deltaTime);
    agent->SetNextPosition(a->rootPosition());
  }
  if (useRootMotion) transform()->SetPosition(transform()->position() + a->deltaPosition());
  onAnimatorMove_.Invoke();
}

void tControlAI::TakeDamage(const tDamage& damage) {
  tAIMotor::TakeDamage(damage);
  if (damage.damageValue <= 0 || isDead()) return;
  // Turn on the attacker unless a fixed target must be kept.
  Transform* sender = damage.sender.get();
  if (sender && (!_currentTarget.valid() || !_currentTarget.isFixedTarget || findOtherTarget)) {
    GameObject* go = sender->gameObject();
    if ((_detectLayer.value & (1 << go->layer)) && HasTag(_detectTags, go->tag)) SetCurrentTarget(sender);
  }
  _receivedDamage.Receive(damage, 2.0f);
  // Zero makes the next UpdateAgentPath look at the path at once instead of on its interval.
  updatePathTime = 0;
}

// Death switches the agent off; after a revival ControlNavAgent can bring it back.
void tControlAI::SetIsDead(bool value) {
  tAIMotor::SetIsDead(value);
  if (NavMeshAgent* a = navAgent.get(); a && isDead()) a->SetEnabled(false);
}

void tControlAI::OnTriggerEnter(Collider* other) {
  tCharacter::OnTriggerEnter(other);
  if (other && other->isTrigger()) {
    for (auto& t : triggers)
      if (t.get() == other) return;
    triggers.emplace_back(other);
  }
}

void tControlAI::OnTriggerExit(Collider* other) {
  tCharacter::OnTriggerExit(other);
  // Empty references go too, so areas destroyed while the enemy stood in them do not pile up.
  std::erase_if(triggers, [other](const Ref<Collider>& t) { return !t || t.get() == other; });
}

// Answers from the stored areas without a physics query; result is optional and is left as it was
// when nothing matches.
bool tControlAI::IsInTriggerWithTag(std::string_view tag, Collider** result) const {
  for (const auto& t : triggers)
    if (Collider* c = t.get(); c && c->CompareTag(tag)) {
      if (result) *result = c;
      return true;
    }
  return false;
}

bool tControlAI::IsInTriggerWithName(std::string_view name, Collider** result) const {
  for (const auto& t : triggers)
    if (Collider* c = t.get(); c && c->gameObject()->name == name) {
      if (result) *result = c;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- orders

void tControlAI::MoveTo(const Vector3& destination, tAIMovementSpeed speed) {
  if (isStrafing_) updatePathTime = 0;
  isStrafing_ = false;
  // Must precede the destination: a change to Idle calls Stop, which can overwrite _destination
  // with the body's own position.
  SetSpeed(speed);
  _destination = destination;
  temporaryDirection = transform()->forward();
  temporaryDirectionTime = 0;
}

void tControlAI::StrafeMoveTo(const Vector3& destination, const Vector3& forwardDirection, tAIMovementSpeed speed) {
  StrafeMoveTo(destination, speed);
  // The facing holds for 2 s of grounded time, so a longer strafe has to repeat the order.
  temporaryDirection = forwardDirection;
  temporaryDirectionTime = 2.0f;
}

// An agent halted by Stop is released at once, since UpdateAgentPath clears the halt only when it
// sends a new destination.
void tControlAI::StrafeMoveTo(const Vector3& destination, tAIMovementSpeed speed) {
  if (NavMeshAgent* a = navAgent.get(); a && useNavAgent && a->isActiveAndEnabled() && a->isOnNavMesh() && a->isStopped)
    a->isStopped = false;
  isStrafing_ = true;
  SetSpeed(speed);
  _destination = destination;
}

void tControlAI::RotateTo(const Vector3& direction) {
  Vector3 flat = Flat(direction);
  if (Vec3::SqrMagnitude(flat) < 1e-6f) return;
  // Turns of up to 20 degrees are ignored, which avoids starting a timed turn for small
  // corrections.
  if (Vec3::Angle(Flat(transform()->forward()), flat) <= 20.0f) return;
  temporaryDirection = glm::normalize(flat);
  temporaryDirectionTime = 2.0f;
}

void tControlAI::RollTo(const Vector3& direction) {
  // No roll animation yet: an enemy asked to roll turns that way.
  RotateTo(direction);
}

void tControlAI::SetSpeed(tAIMovementSpeed speed) {
  if (speed == currentSpeed) return;
  if (speed == tAIMovementSpeed::Idle) Stop();
  currentSpeed = speed;
}

void tControlAI::Stop() {
  input = Vector3(0.0f);
  currentSpeed = tAIMovementSpeed::Idle;
  NavMeshAgent* a = navAgent.get();
  // An agent already stopped is skipped, so calling Stop each frame does not clear the path again
  // and again. Without a usable agent _destination stays, and the Idle pace alone holds the input
  // at zero.
  if (a && useNavAgent && a->isActiveAndEnabled() && a->isOnNavMesh() && !a->isStopped) {
    a->isStopped = true;
    _destination = transform()->position();
    ForceUpdatePath(1.0f);
    a->ResetPath();
  }
}

// ---------------------------------------------------------------- targets

void tControlAI::SetCurrentTarget(Transform* target, bool overrideCanseeTarget) {
  if (!target) return;
  tAITarget t;
  t.InitTarget(target);
  // Naming the current target again keeps its fixed flag; another target starts without it.
  if (target == _currentTarget.transform()) t.isFixedTarget = _currentTarget.isFixedTarget;
  SetCurrentTarget(t, overrideCanseeTarget);
}

void tControlAI::SetCurrentTarget(const tAITarget& target, bool overrideCanseeTarget) {
  if (!target.valid()) return;
  changeTargetTime = Time::time + _changeTargetDelay;
  const bool same = target == _currentTarget;
  _currentTarget = target;
  // Treats the target as seen without testing sight. This matters for an attacker behind the
  // enemy: the next sight test may fail, but the position stays known until lostTargetTime.
  if (overrideCanseeTarget) {
    _currentTarget.isLost = false;
    _hasPositionOfTheTarget = true;
    _targetInLineOfSight = true;
    lostTargetTime = Time::time + _timeToLostWithoutSight;
  }
  // A new target is looked at, searched and walked to at once.
  updatePathTime = 0;
  updateFindTargetTime = 0;
  if (!same) canseeTargetUpdateTime = 0;
  _lastTargetPosition = target.transform()->position();
  LookToTarget(target.transform(), 2.0f, -1.0f);
}

// _lastTargetPosition is kept, so the place where the target was last known remains readable.
void tControlAI::RemoveCurrentTarget() {
  _currentTarget.ClearTarget();
  _hasPositionOfTheTarget = false;
  _targetInLineOfSight = false;
}

void tControlAI::FindTarget(bool checkForObstacles) { FindSpecificTarget(_detectTags, _detectLayer, checkForObstacles); }

// Covers the hierarchy below the enemy, so its limbs neither become candidates nor block its
// sight.
bool tControlAI::IsOwnCollider(const Collider* c) const {
  return c && c->transform()->IsChildOf(transform());
}

void tControlAI::FindSpecificTarget(const std::vector<std::string>& tags, int layerMask, bool checkForObstacles) {
  // 1. on the search interval only
  if (Time::time < updateFindTargetTime) return;
  // One timer serves all searches, so a second call with other tags inside the interval returns
  // without looking.
  updateFindTargetTime = Time::time + UpdateInterval(findTargetUpdateQuality);
  // 2. what is near, into the preallocated buffer
  if (targetsBuffer.empty()) targetsBuffer.assign(size_t(std::max(1, maxTargetsDetection)), nullptr);
  const Vector3 centre = transform()->position() + transform()->up() * 1.0f;
  const int n = Physics::OverlapSphereNonAlloc(centre, _maxDistanceToDetect, targetsBuffer.data(),
                                               int(targetsBuffer.size()), layerMask, QueryTriggerInteraction::Ignore);
  if (n == 0) return;
  // 3. the current target is the one to beat
  Transform* best = _hasPositionOfTheTarget ? _currentTarget.transform() : nullptr;
  // A current target out of sight counts as infinitely far, so an accepted candidate beats it.
  // When ranking by distance, one in sight at 6 m loses to a candidate at 5 m but not to one at 7
  // m.
  float bestDistance = _targetInLineOfSight ? targetDistance() : Mathf::Infinity;
  // 4. candidates
  for (int i = 0; i < n; ++i) {
    Collider* c = targetsBuffer[size_t(i)];
    if (!c || IsOwnCollider(c)) continue;
    GameObject* go = c->gameObject();
    if (!HasTag(tags, go->tag)) continue;
    Transform* t = go->transform();
    // Looked up afresh for each candidate, because emplace_back may move the vector's elements.
    // Several colliders on one object share a single record.
    const tAITarget* record = nullptr;
    for (const tAITarget& r : targetsInRange)
      if (r.transform() == t) record = &r;
    if (!record) {
      tAITarget fresh(t);
      if (!fresh.isDead()) record = &targetsInRange.emplace_back(fresh);
    }
    // The dead are no candidates, whether met before or not.
    if (!record || record->isDead()) continue;
    // Placed after the bookkeeping: an enemy that keeps its target still learns who else is near,
    // which TryGetTarget relies on.
    if (_currentTarget.valid() && !findOtherTarget) continue;
    if (checkForObstacles && !CheckCanSeeTarget(c)) continue;
    if (!findTargetByDistance) {
      best = t;
      break;
    }
    const float d = Vec3::Distance(transform()->position(), t->position());
    if (d < bestDistance) {
      best = t;
      bestDistance = d;
    }
  }
  // 5. adopt the winner (a dead one has no record and does not become current)
  if (!best || (_currentTarget.valid() && best == _currentTarget.transform())) return;
  for (const tAITarget& r : targetsInRange)
    if (r.transform() == best) {
      SetCurrentTarget(r);
      return;
    }
}

bool tControlAI::TryGetTarget(tAITarget& out) { return TryGetTarget(_detectTags, out); }

// Picks the nearest of the remembered targets by straight distance, without a new search; out is
// left unchanged when none has the tag.
bool tControlAI::TryGetTarget(std::string_view tag, tAITarget& out) {
  const tAITarget* best = nullptr;
  float bestD = Mathf::Infinity;
  for (const tAITarget& r : targetsInRange)
    if (r.valid() && r.tag() == tag)
      if (float d = Vec3::Distance(r.transform()->position(), transform()->position()); d < bestD) best = &r, bestD = d;
  if (best) out = *best;
  return best != nullptr;
}

bool tControlAI::TryGetTarget(const std::vector<std::string>& tags, tAITarget& out) {
  const tAITarget* best = nullptr;
  float bestD = Mathf::Infinity;
  for (const tAITarget& r : targetsInRange)
    if (r.valid() && HasTag(tags, r.tag()))
      if (float d = Vec3::Distance(r.transform()->position(), transform()->position()); d < bestD) best = &r, bestD = d;
  if (best) out = *best;
  return best != nullptr;
}

float tControlAI::targetDistance() const {
  // Infinity makes a missing or dead target fail the nearness tests and exceed the range for
  // losing it.
  if (!_currentTarget.valid() || _currentTarget.isDead()) return Mathf::Infinity;
  return Vec3::Distance(transform()->position(), _currentTarget.transform()->position());
}

void tControlAI::SetLineOfSight(float fov, float minDistance, float maxDistance, float lostDistance) {
  _fieldOfView = fov;
  _minDistanceToDetect = minDistance;
  _maxDistanceToDetect = maxDistance;
  _lostTargetDistance = lostDistance;
}

void tControlAI::LookTo(const Vector3&, float, float) {
  // Head tracking is an add-on component; without it the enemy's body keeps its own facing.
}

void tControlAI::LookToTarget(Transform* target, float stayLookTime, float offsetLookHeight) {
  if (target) LookTo(target->position(), stayLookTime, offsetLookHeight);
}

// ---------------------------------------------------------------- sight

Vector3 tControlAI::EyePosition() const {
  if (Transform* eye = detectionPointReference.get()) return eye->position();
  if (Collider* c = bodyCollider()) return c->bounds().center;
  return transform()->position() + Vec3::up * 0.9f;
}

// Closer than the minimum a point is noticed in any direction, beyond the maximum in none. Between
// them yaw and pitch are each held to half the angle: at 90 degrees, local (1, 0, 1) has yaw 45
// and lies on the edge, which kConeEpsilon lets in.
bool tControlAI::InFOVAngle(const Vector3& point, float fieldOfView) const {
  const Vector3 eye = EyePosition();
  const float d = Vec3::Distance(point, eye);
  if (d < _minDistanceToDetect) return true;
  if (d > _maxDistanceToDetect) return false;
  const Transform* eyeT = detectionPointReference.get() ? detectionPointReference.get() : transform();
  const Vector3 local = eyeT->InverseTransformDirection(point - eye);
  const float yaw = Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg;
  const float pitch = Mathf::Atan2(local.y, Mathf::Sqrt(local.x * local.x + local.z * local.z)) * Mathf::Rad2Deg;
  const float half = fieldOfView * 0.5f + kConeEpsilon;
  return Mathf::Abs(Mathf::DeltaAngle(0, yaw)) <= half && Mathf::Abs(Mathf::DeltaAngle(0, pitch)) <= half;
}

bool tControlAI::SightLineClear(const Vector3& from, const Vector3& to, Transform* target) const {
  // Several hits are collected because the first may be the enemy's own collider or the target's,
  // and a wall can stand behind it.
  RaycastHit hits[kSightHits];
  const Vector3 d = to - from;
  const float len = Vec3::Magnitude(d);
  if (len < 1e-4f) return true;
  const int n = Physics::RaycastNonAlloc(from, d / len, hits, kSightHits, len, _obstacles, QueryTriggerInteraction::Ignore);
  for (int i = 0; i < n; ++i) {
    const Collider* c = hits[i].collider;
    if (!c || IsOwnCollider(c)) continue;
    // The target's own body does not hide it.
    if (target && c->transform()->IsChildOf(target)) continue;
    return false;
  }
  return true;
}

// The bounds' centre has to lie in the cone first; then one clear ray of those chosen is enough,
// so a target half behind a wall can still be seen.
bool tControlAI::CheckCanSeeTarget(Collider* target) const {
  if (!target) return false;
  const Bounds b = target->bounds();
  if (!InFOVAngle(b.center, _fieldOfView)) return false;
  if (sightMethod == 0) return true;
  // Without an eye point the ray starts at 80% of the collider's height, 1.44 m for a 1.8 m body.
  const Vector3 start = detectionPointReference ? detectionPointReference->position()
                                                : transform()->position() + Vec3::up * (0.8f * ColliderHeight());
  Transform* who = target->transform();
  const Vector3 base = who->position();
  if (HasSight(sightMethod, tAISightMethod::Center) && SightLineClear(start, b.center, who)) return true;
  // Top and bottom lie 10% inside the height: for a 2 m target with its origin at the feet the
  // rays end at 1.8 m and 0.2 m, not at the floor or above the head.
  if (HasSight(sightMethod, tAISightMethod::Top) && SightLineClear(start, base + Vec3::up * (0.9f * b.size().y), who))
    return true;
  if (HasSight(sightMethod, tAISightMethod::Bottom) && SightLineClear(start, base + Vec3::up * (0.1f * b.size().y), who))
    return true;
  return false;
}

bool tControlAI::CheckCanSeeTarget() const {
  if (!_currentTarget.valid()) return false;
  if (Collider* c = _currentTarget.collider(); c && c->isActiveAndEnabled()) return CheckCanSeeTarget(c);
  Transform* t = _currentTarget.transform();
  if (!InFOVAngle(t->position(), _fieldOfView)) return false;
  return sightMethod == 0 || SightLineClear(EyePosition(), t->position(), t);
}

// ---------------------------------------------------------------- target upkeep

void tControlAI::HandleTarget() {
  // 1. a located target is followed wherever it goes
  if (_hasPositionOfTheTarget && _currentTarget.valid()) _lastTargetPosition = _currentTarget.transform()->position();
  // A wider range for losing than for finding keeps a target at the edge from flickering: with 10
  // and 5 it is found within 10 m and dropped for distance beyond 15.
  const float lostDistance = _maxDistanceToDetect + _lostTargetDistance;
  // 2. sight, on its interval
  if (Time::time >= canseeTargetUpdateTime) {
    canseeTargetUpdateTime = Time::time + UpdateInterval(canseeTargetUpdateQuality);
    if (_currentTarget.valid()) {
      _targetInLineOfSight = CheckCanSeeTarget();
      if (_targetInLineOfSight && targetDistance() < lostDistance) {
        _hasPositionOfTheTarget = true;
        // Each sighting moves the deadline on. After sight breaks, the position stays known until
        // it passes.
        lostTargetTime = Time::time + _timeToLostWithoutSight;
        _currentTarget.isLost = false;
        _lastTargetPosition = _currentTarget.transform()->position();
      } else if (Time::time >= lostTargetTime) {
        _hasPositionOfTheTarget = false;
        lostTargetTime = Time::time + _timeToLostWithoutSight;
      }
    } else {
      _hasPositionOfTheTarget = false;
      _targetInLineOfSight = false;
    }
  }
  // 3. lost: dead, too far, switched off, or neither seen nor located
  if (_currentTarget.valid()) {
    Transform* t = _currentTarget.transform();
    const bool lost = _currentTarget.isDead() || targetDistance() > lostDistance ||
                      !t->gameObject()->activeInHierarchy() || (!_targetInLineOfSight && !_hasPositionOfTheTarget);
    if (lost) {
      // A fixed target is kept and only marked; a later sighting clears the mark.
      if (_currentTarget.isFixedTarget) _currentTarget.isLost = true;
      else RemoveCurrentTarget();
    }
  }
  // 4. forget one known target that is gone or far away
  for (size_t i = 0; i < targetsInRange.size(); ++i) {
    const tAITarget& r = targetsInRange[i];
    if (!r.valid() || Vec3::Distance(r.transform()->position(), transform()->position()) > lostDistance) {
      // The erase invalidates r and shifts the later entries, so the scan stops and takes up the
      // rest in following frames.
      targetsInRange.erase(targetsInRange.begin() + long(i));
      break;
    }
  }
}

// ---------------------------------------------------------------- navigation

float tControlAI::stopingDistance() const {
  float extra = 0;
  switch (currentSpeed) {
    case tAIMovementSpeed::Idle: extra = 1.0f; break;
    case tAIMovementSpeed::Walking: extra = _walkingStopingDistance; break;
    case tAIMovementSpeed::Running: extra = _runningStopingDistance; break;
    case tAIMovementSpeed::Sprinting: extra = _sprintingStopingDistance; break;
  }
  return _stopingDistance + extra;
}

bool tControlAI::AgentUsable() const {
  NavMeshAgent* a = navAgent.get();
  return a && useNavAgent && a->isActiveAndEnabled() && a->isOnNavMesh();
}

float tControlAI::remainingDistance() const {
  if (AgentUsable()) return navAgent->remainingDistance();
  return FlatDistance(transform()->position(), _destination);
}

bool tControlAI::isInDestination() const {
  const float rem = remainingDistance();
  if (AgentUsable()) {
    NavMeshAgent* a = navAgent.get();
    // Also counts as arrived when a path exists but the agent hardly wants to move, so that a
    // blocked enemy does not wait for a point it cannot reach.
    return rem <= stopingDistance() ||
           (a->hasPath() && rem > stopingDistance() && Vec3::Magnitude(a->desiredVelocity()) < 0.1f);
  }
  return rem <= stopingDistance();
}

Vector3 tControlAI::desiredVelocity() const { return AgentUsable() ? navAgent->desiredVelocity() : Vector3(0.0f); }

Vector3 tControlAI::targetDestination() const { return AgentUsable() ? navAgent->destination() : _destination; }

void tControlAI::UpdateAgentPath() {
  NavMeshAgent* a = navAgent.get();
  // 1-2. on the path interval, or every frame while forced
  updatePathTime -= Time::deltaTime;
  // Skips only while a path exists, so an agent without one tries again each frame.
  if (updatePathTime > 0 && forceUpdatePathTime <= 0 && a && a->hasPath()) return;
  forceUpdatePathTime -= Time::deltaTime;
  updatePathTime = UpdateInterval(updatePathQuality);
  // 3-5. only a living, grounded body with an agent on the mesh
  if (isDead() || isJumping || !isGrounded || !a) return;
  if ((currentSpeed == tAIMovementSpeed::Idle || _destination == lasDestination) && a->hasPath()) return;
  if (!a->isActiveAndEnabled() || !a->isOnNavMesh()) return;
  // 6. the mesh point nearest the destination; a point off the mesh widens the search next time
  NavMeshHit hit;
  // Each failed sample widens the search by 1 m: a collider radius of 0.3 tries 0.3, 1.3 and so on
  // up to 9.3, then starts over at 0.3.
  const float radius = ColliderRadius() + float(findAgentDestinationRadius);
  if (NavMesh::SamplePosition(_destination, hit, radius, a->areaMask)) {
    const float fromCurrent = Vec3::Distance(hit.position, a->destination());
    if (fromCurrent > stopingDistance() || !a->hasPath()) {
      a->isStopped = false;
      a->SetDestination(hit.position);
      lasDestination = _destination;
      findAgentDestinationRadius = 0;
      return;
    }
    if (fromCurrent <= stopingDistance()) return;
  }
  findAgentDestinationRadius = findAgentDestinationRadius + 1 >= 10 ? 0 : findAgentDestinationRadius + 1;
}

void tControlAI::ControlNavAgent() {
  NavMeshAgent* a = navAgent.get();
  if (!a || isDead()) return;
  a->stoppingDistance = stopingDistance();
  // Idle maps to 0 m/s, so the floor of 0.1 keeps the agent's speed above zero.
  a->speed = Mathf::Max(MetresPerSecond(maxSpeed()), 0.1f);
  const bool airborne = isJumping || !isGrounded || ragdolled();
  if (!a->enabled() && !airborne) {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(transform()->position(), hit, 0.5f, a->areaMask)) {
      a->SetEnabled(true);  // placed at the body
      // A point 1000 m overhead differs from the destination, so UpdateAgentPath no longer takes
      // it for already requested and asks for a path again.
      if (_destination != transform()->position()) lasDestination = transform()->position() + Vec3::up * 1e3f;
    }
  }
  if (airborne) {
    if (a->enabled()) a->SetEnabled(false);
    return;
  }
  if (!a->isActiveAndEnabled() || !a->isOnNavMesh()) return;
  // The agent keeps to the body (walls stop it on the mesh).
  if (!a->isOnOffMeshLink()) a->SetNextPosition(transform()->position());
  // Drift: a body left behind by its agent for 3 s gets its agent re-placed at it.
  const float drift = FlatDistance(transform()->position(), a->nextPosition());
  // With a stopping distance of 1.5 a drift over 2.25 m starts the 3 s countdown. If more than 1.5
  // m remains at its end, the agent is switched off, and a following call that finds the mesh
  // places it at the body again.
  if (!isOutOfDistance && drift > 1.5f * stopingDistance()) {
    isOutOfDistance = true;
    timeToResetOutDistance = 3.0f;
  }
  if (isOutOfDistance) {
    timeToResetOutDistance -= Time::deltaTime;
    if (timeToResetOutDistance <= 0) {
      isOutOfDistance = false;
      if (drift > stopingDistance()) a->SetEnabled(false);
    }
  }
}

void tControlAI::CalcMovementDirection() {
  if (isDead() || isJumping) return;
  // 1. the agent
  if (useNavAgent && navAgent) {
    ControlNavAgent();
    UpdateAgentPath();
  }
  // 2. a world direction and a scale
  const Vector3 self = transform()->position();
  const float straight = FlatDistance(self, _destination);
  NavMeshAgent* a = navAgent.get();
  const bool usable = AgentUsable();
  Vector3 dir;
  float scale;
  // Walks straight when there is no usable agent, or when one has no path and the goal is still
  // out of reach. The short-circuit matters: a is read only after usable has shown that it exists.
  if (!usable || (!a->hasPath() && straight > a->stoppingDistance + ColliderRadius())) {
    dir = Vec3::Normalized(Flat(_destination - self));
    // Fades out over the last metre: 1.8 m to go with a stopping distance of 1.5 gives 0.3.
    scale = Mathf::Clamp01(straight - stopingDistance());
  } else {
    dir = Vec3::Normalized(Flat(a->desiredVelocity()));
    scale = isInDestination() ? 0.0f : 1.0f;
    // 3. across a link: straight for its far end
    if (a->isOnOffMeshLink()) dir = Vec3::Normalized(Flat(a->currentOffMeshLinkData().endPos - self));
  }
  // In body space z is forward and x sideways, which is how ControlLocomotion reads the input
  // while strafing.
  Vector3 local = transform()->InverseTransformDirection(dir * scale);
  local.y = 0;
  // 4. the input follows, and the body faces where it should
  if (Vec3::Magnitude(local) <= 0.1f || currentSpeed == tAIMovementSpeed::Idle) {
    // Cleared at once instead of eased, so small leftovers do not keep the body creeping.
    input = Vector3(0.0f);
  } else {
    input = Vec3::Lerp(input, local, Mathf::Clamp01(aceleration * Time::deltaTime));
    // A running facing request wins; a strafing body keeps its present facing and sidesteps;
    // otherwise it faces its travel.
    if (temporaryDirectionTime > 0) targetDirection = temporaryDirection;
    else if (isStrafing_) targetDirection = transform()->forward();
    else targetDirection = dir;
  }
  // 5. off the ground the agent lets go
  if (a && a->enabled() && (!isGrounded || isJumping || isRolling_)) a->SetEnabled(false);
}

// ---------------------------------------------------------------- waypoints

tWaypointArea* tControlAI::waypointArea() const {
  tWaypointArea* area = _waypointArea.get();
  // A route without one usable point is no route.
  return area && area->HasValidPoint() ? area : nullptr;
}

// Picks the next point on each call and moves _currentWaypoint on even if that point was already
// visited and null is returned. Callers have to expect null for that case and for a missing route.
tWaypoint* tControlAI::GetWaypoint() {
  tWaypointArea* area = waypointArea();
  if (!area) return nullptr;
  const std::vector<tWaypoint*>& points = area->GetValidPoints(_invertWaypointsOrder);
  const int count = int(points.size());
  if (count == 0) return nullptr;
  if (!firstWaypointPicked_) {
    firstWaypointPicked_ = true;
    if (startUsingSpecificWaypoint) {
      // Wraps any index into the list, also a negative one: with 4 points, 6 becomes 2 and -1
      // becomes 3.
      _currentWaypoint = ((startWaypointIndex % count) + count) % count;
    } else if (startUsingNearWayPoint) {
      float best = Mathf::Infinity;
      for (int i = 0; i < count; ++i)
        if (float d = Vec3::Distance(points[size_t(i)]->position(), transform()->position()); d < best)
          best = d, _currentWaypoint = i;
    } else {
      _currentWaypoint = _randomWaypoint ? Random::Range(0, count) : 0;
    }
  } else {
    _currentWaypoint = _randomWaypoint ? Random::Range(0, count) : (_currentWaypoint + 1) % count;
  }
  // Once as many points are recorded as the route has, a new round begins; without this a fully
  // visited route would refuse all its points.
  if (int(_visitedWaypoints.size()) >= count) _visitedWaypoints.clear();
  tWaypoint* w = points[size_t(_currentWaypoint)];
  for (const auto& v : _visitedWaypoints)
    if (v.get() == w) return nullptr;
  return w;
}

}  // namespace Tarnell::tCharacterController::AI
