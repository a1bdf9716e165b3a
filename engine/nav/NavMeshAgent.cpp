/*
 * Drives one object as an agent of the shared Detour crowd. Place adds it to the crowd and PlanTo
 * writes a finished path into its corridor; each step then runs PrepareStep, the crowd's own
 * update and FinishStep, which copies the position to the transform. Links are crossed here
 * instead of by the crowd: NearLink finds one, StartLink takes the agent out of steering,
 * AdvanceLink moves it and EndLink hands it back. writtenPose_ tells this component's own
 * transform writes from those of game code.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/NavWorld.h"

namespace engine {

REGISTER_COMPONENT(NavMeshAgent)

namespace {
inline Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
// Distance on the ground plane; height is ignored.
inline float Dist2D(const float* a, const float* b) {
  float dx = a[0] - b[0], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dz * dz);
}
// The crowd starts a link once the agent is this many radii from its start.
constexpr float kLinkTriggerRadii = 2.25f;
// Radius of the wall search that keeps walls out of avoidance (see PrepareStep).
constexpr float kWallProbe = 0.01f;
}  // namespace

// ---------------------------------------------------------------- lifecycle

void NavMeshAgent::Awake() { path_.corners.reserve(NavWorld::kMaxPath + 1); }
void NavMeshAgent::OnEnable() { NavWorld::Get().AddAgent(this); }
void NavMeshAgent::OnDisable() { NavWorld::Get().RemoveAgent(this); }
// The crowd keeps a raw pointer to this object in userData, so it must be out before the memory
// goes.
NavMeshAgent::~NavMeshAgent() { NavWorld::Get().RemoveAgent(this); }

// Adds the agent at the given point, or at its transform when null. Does nothing without a crowd
// or when already placed, so moving an agent this way needs Unplace first.
void NavMeshAgent::Place(const Vector3* at) {
  NavWorld& w = NavWorld::Get();
  if (!w.crowd() || crowdIndex_ >= 0) return;
  // The crowd works with points on the ground, while the transform sits baseOffset higher: with an
  // offset of 1, an object at y = 3 is placed at y = 2. Results get the offset added back.
  Vector3 p = (at ? *at : transform()->position()) - Vector3(0.0f, baseOffset, 0.0f);
  filterMask_ = areaMask;
  filterSlot_ = w.CrowdFilterFor(areaMask);
  dtCrowdAgentParams prm{};
  prm.radius = radius;
  prm.height = height;
  prm.maxAcceleration = acceleration;
  prm.maxSpeed = speed;
  prm.collisionQueryRange = radius * 12.0f;
  prm.pathOptimizationRange = radius * 30.0f;
  prm.queryFilterType = static_cast<unsigned char>(filterSlot_);
  prm.userData = this;
  // A negative index means the crowd is full. A valid index does not prove the agent is on the
  // mesh: Detour also accepts one with no polygon nearby and marks it invalid, which is why other
  // methods test the state.
  crowdIndex_ = w.crowd()->addAgent(&p.x, &prm);
  if (crowdIndex_ < 0) return;
  // Remembered so that PrepareStep retries a failed placement only after the object has moved.
  writtenPose_ = transform()->poseVersion();
  replanAfterLink_ = false;
  linkState_ = LinkState::None;
  link_ = {};
  Invalidate();
  // A destination outlives Unplace, so an agent placed again resumes its trip. If no path can be
  // made, the request is dropped.
  if (wantDestination_ && !PlanTo(requested_)) hasPath_ = wantDestination_ = false;
}

void NavMeshAgent::Unplace() {
  NavWorld& w = NavWorld::Get();
  // The crowd may already be gone along with its mesh; the index is cleared either way.
  if (crowdIndex_ >= 0 && w.crowd()) w.crowd()->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  Invalidate();
}

// ---------------------------------------------------------------- paths

bool NavMeshAgent::PlanTo(const Vector3& target) {
  // Plans at once and writes the result into the crowd agent, instead of queueing a request that
  // the crowd would spread over several updates.
  NavWorld& w = NavWorld::Get();
  if (crowdIndex_ < 0) return false;
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
  const dtQueryFilter* filter = w.crowd()->getFilter(filterSlot_);
  float onMesh[3];
  dtPolyRef targetRef = w.Nearest(&target.x, filter, onMesh);
  // Fails before anything is changed, so an unreachable point off the mesh leaves the current path
  // in place.
  if (!targetRef) return false;
  requested_ = target;
  wantDestination_ = true;
  if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
    // Mid-link: the new path starts where the link ends (planned when it does).
    destination_ = V(onMesh);
    hasPath_ = true;
    // EndLink sees this flag and plans to requested_. Further calls during the crossing just
    // replace that point, so the last one wins.
    replanAfterLink_ = true;
    return true;
  }
  int n = 0;
  dtStatus st = w.query()->findPath(ag->corridor.getFirstPoly(), targetRef, ag->npos, onMesh, filter, w.pathPolys, &n,
                                    NavWorld::kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  const bool partial = w.pathPolys[n - 1] != targetRef;
  float end[3] = {onMesh[0], onMesh[1], onMesh[2]};
  if (partial) w.query()->closestPointOnPoly(w.pathPolys[n - 1], onMesh, end, nullptr);

  // setCorridor replaces the path and target but not the position, so the corridor is first reset
  // to where the agent stands.
  ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  ag->corridor.setCorridor(end, w.pathPolys, n);
  // An emptied boundary counts as invalid, so the next PrepareStep gathers a new one.
  ag->boundary.reset();
  ag->partial = partial;
  // The polygon reached, not the one asked for. The crowd replans when a short corridor ends on a
  // polygon other than targetRef, which would repeat endlessly for a partial path.
  ag->targetRef = w.pathPolys[n - 1];
  dtVcopy(ag->targetPos, end);
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0.0f;
  // Marks the request as finished, so the crowd follows this corridor and starts no search of its
  // own.
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  // Corners are otherwise refreshed during the crowd's update. Finding them now keeps
  // steeringTarget and the braking in PrepareStep from using the old path.
  ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys, DT_CROWDAGENT_MAX_CORNERS,
                                          w.query(), filter);
  destination_ = V(onMesh);
  pathStatus_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  hasPath_ = true;
  if (linkState_ == LinkState::Waiting) linkState_ = LinkState::None, link_ = {};  // looked at again next step
  Invalidate();
  return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavWorld::Get().EnsureReady();
  return PlanTo(target);
}

Vector3 NavMeshAgent::destination() const {
  if (hasPath_) return destination_ + Vector3(0.0f, baseOffset, 0.0f);
  // Without a path the agent's own position is returned, so the distance to the destination is
  // zero.
  return nextPosition();
}

void NavMeshAgent::ResetPath() {
  NavWorld& w = NavWorld::Get();
  hasPath_ = wantDestination_ = false;
  if (linkState_ == LinkState::Waiting) linkState_ = LinkState::None, link_ = {};
  pathStatus_ = NavMeshPathStatus::PathInvalid;
  Invalidate();
  if (crowdIndex_ < 0) return;
  w.crowd()->resetMoveTarget(crowdIndex_);
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  // During a crossing the corridor already begins at the far end of the link. Resetting it to a
  // position in mid-air would break the landing, so it is kept and the crossing runs to its end.
  if (ag->state == DT_CROWDAGENT_STATE_WALKING) ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  ag->ncorners = 0;
}

float NavMeshAgent::remainingDistance() const {
  if (!isOnNavMesh()) return Mathf::Infinity;
  if (!hasPath_) return 0.0f;
  // The walk below is done once and reused until Invalidate clears the flag.
  if (remainingValid_) return remaining_;
  NavWorld& w = NavWorld::Get();
  const dtCrowdAgent* ag = w.crowd()->getAgent(crowdIndex_);
  // From the agent to the corridor's start (non-zero while crossing a link), then corner to corner.
  const float* pos = ag->corridor.getPos();
  float d = dtVdist(ag->npos, pos);
  // findCorners is not declared const, although it writes just to the buffers passed in. Those are
  // shared scratch space, so the sum is taken before any other query.
  int n = const_cast<dtPathCorridor&>(ag->corridor)
              .findCorners(w.cornerVerts, w.cornerFlags, w.cornerPolys, NavWorld::kMaxPath, w.query(),
                           w.crowd()->getFilter(filterSlot_));
  for (int i = 0; i < n; ++i) {
    d += dtVdist(pos, &w.cornerVerts[i * 3]);
    pos = &w.cornerVerts[i * 3];
  }
  // findCorners also stops at the start of the next link, so the distance reads as infinite while
  // one lies ahead. With no corners left the agent has arrived and d stands as it is.
  if (n > 0 && !(w.cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) d = Mathf::Infinity;  // longer than we look
  remaining_ = d;
  remainingValid_ = true;
  return d;
}

const NavMeshPath& NavMeshAgent::path() const {
  if (pathValid_) return path_;
  // Set before the early return below, so an empty path is cached as well. The returned reference
  // is refilled by the first call after an Invalidate.
  pathValid_ = true;
  path_.corners.clear();
  path_.status = pathStatus();
  if (!hasPath_ || !isOnNavMesh()) return path_;
  NavWorld& w = NavWorld::Get();
  const dtCrowdAgent* ag = w.crowd()->getAgent(crowdIndex_);
  path_.corners.push_back(V(ag->npos));
  // The corridor starts at the far end of the link being crossed, so that point joins the agent to
  // the remaining corners.
  if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) path_.corners.push_back(V(ag->corridor.getPos()));
  int n = const_cast<dtPathCorridor&>(ag->corridor)
              .findCorners(w.cornerVerts, w.cornerFlags, w.cornerPolys, NavWorld::kMaxPath, w.query(),
                           w.crowd()->getFilter(filterSlot_));
  for (int i = 0; i < n; ++i) path_.corners.push_back(V(&w.cornerVerts[i * 3]));
  return path_;
}

Vector3 NavMeshAgent::steeringTarget() const {
  if (!isOnNavMesh()) return nextPosition();
  const dtCrowdAgent* ag = NavWorld::Get().crowd()->getAgent(crowdIndex_);
  // StartLink cleared the crowd's corners, so the landing point is the target.
  if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) return link_.endPos;
  return ag->ncorners > 0 ? V(ag->cornerVerts) : V(ag->npos);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& out) const {
  // Starts from the ground point under the agent and leaves the agent's own path untouched.
  return NavMesh::CalculatePath(nextPosition() - Vector3(0.0f, baseOffset, 0.0f), target, areaMask, out);
}

// ---------------------------------------------------------------- motion

Vector3 NavMeshAgent::desiredVelocity() const {
  if (!isOnNavMesh()) return Vector3(0.0f);
  // The crowd's velocities are zeroed for a crossing; linkVel_ stands in for them here and in
  // velocity().
  if (linkState_ == LinkState::Crossing) return linkVel_;
  // nvel is the velocity chosen after avoidance; vel, used below, is what acceleration limits have
  // let the agent reach.
  return V(NavWorld::Get().crowd()->getAgent(crowdIndex_)->nvel);
}

Vector3 NavMeshAgent::velocity() const {
  if (!isOnNavMesh()) return Vector3(0.0f);
  if (linkState_ == LinkState::Crossing) return linkVel_;
  return V(NavWorld::Get().crowd()->getAgent(crowdIndex_)->vel);
}

void NavMeshAgent::SetVelocity(const Vector3& v) {
  if (!isOnNavMesh()) return;
  // The next crowd update starts from this value and steers back by at most acceleration * dt: at
  // 8 m/s² and 0.02 s, by 0.16 m/s.
  dtVcopy(NavWorld::Get().crowd()->getEditableAgent(crowdIndex_)->vel, &v.x);
}

Vector3 NavMeshAgent::nextPosition() const {
  if (crowdIndex_ < 0 || !NavWorld::Get().crowd()) return transform()->position();
  const dtCrowdAgent* ag = NavWorld::Get().crowd()->getAgent(crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return transform()->position();
  return V(ag->npos) + Vector3(0.0f, baseOffset, 0.0f);
}

void NavMeshAgent::SetNextPosition(const Vector3& p) {
  if (!isOnNavMesh()) return;
  NavWorld& w = NavWorld::Get();
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;  // a link is being crossed
  Vector3 target = p - Vector3(0.0f, baseOffset, 0.0f);
  // Slides over the mesh toward the point and stops at its edges, so a target behind a wall ends
  // at the wall. The position is then read back, keeping npos and the corridor in agreement.
  ag->corridor.movePosition(&target.x, w.query(), w.crowd()->getFilter(filterSlot_));
  dtVcopy(ag->npos, ag->corridor.getPos());
  Invalidate();
  if (updatePosition) {
    transform()->SetPosition(V(ag->npos) + Vector3(0.0f, baseOffset, 0.0f));
    // Without this, PrepareStep would take the write for a move by game code.
    writtenPose_ = transform()->poseVersion();
  }
}

void NavMeshAgent::Move(const Vector3& offset) { SetNextPosition(nextPosition() + offset); }

bool NavMeshAgent::Warp(const Vector3& position) {
  NavWorld& w = NavWorld::Get();
  w.EnsureReady();
  // Cleared before Place, which would otherwise plan a path to the old destination.
  hasPath_ = wantDestination_ = false;
  pathStatus_ = NavMeshPathStatus::PathInvalid;
  // Needed because Place ignores an agent that still has a crowd index.
  Unplace();
  if (!isActiveAndEnabled()) return false;
  Place(&position);
  if (!isOnNavMesh()) return false;
  if (updatePosition) {
    transform()->SetPosition(nextPosition());
    writtenPose_ = transform()->poseVersion();
  }
  return true;
}

bool NavMeshAgent::isOnNavMesh() const {
  NavWorld& w = NavWorld::Get();
  w.EnsureReady();
  if (crowdIndex_ < 0 || !w.crowd()) return false;
  return w.crowd()->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::isOnOffMeshLink() const { return isOnNavMesh() && linkState_ != LinkState::None; }

void NavMeshAgent::CompleteOffMeshLink() {
  if (!isOnOffMeshLink()) return;
  if (linkState_ == LinkState::Waiting) {
    // Waiting dropped the crowd's path: stand at the far end and plan again from there.
    Vector3 end = link_.endPos + Vector3(0.0f, baseOffset, 0.0f);
    // end was copied out beforehand because Place clears link_. The wanted destination is still
    // set, so Place also plans the rest of the trip.
    Unplace();
    Place(&end);
  } else {
    // With the full time elapsed, a step of zero lands exactly on the end point and runs EndLink.
    linkT_ = linkTime_;
    AdvanceLink(0.0f);
  }
  if (updatePosition) {
    transform()->SetPosition(nextPosition());
    writtenPose_ = transform()->poseVersion();
  }
}

// ---------------------------------------------------------------- links

// The first link on the corridor, when its start is within reach. Only looked for near a link end.
bool NavMeshAgent::NearLink(float* start, float* end, uint32_t* ref) const {
  NavWorld& w = NavWorld::Get();
  const dtCrowdAgent* ag = w.crowd()->getAgent(crowdIndex_);
  // Slightly beyond the crowd's own trigger distance, so the link is caught here first: a radius
  // of 0.5 gives 1.135 m against 1.125 m.
  const float reach = radius * kLinkTriggerRadii + 0.01f;
  bool near = false;
  // A cheap test that spares most steps the corridor walk. It accepts an end of any link; the
  // height check rules out links on another floor.
  for (const Vector3& e : w.linkEnds())
    if (Dist2D(ag->npos, &e.x) < reach && std::fabs(ag->npos[1] - e.y) < height) {
      near = true;
      break;
    }
  if (!near) return false;
  const dtPolyRef* path = ag->corridor.getPath();
  // Starts at 1 because the polygon before the link tells Detour from which side it is entered,
  // and so which end is the start.
  for (int k = 1; k < ag->corridor.getPathCount(); ++k) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // This call does not validate the reference, so the corridor must belong to the current mesh.
    w.mesh()->getTileAndPolyByRefUnsafe(path[k], &tile, &poly);
    if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION) continue;
    if (dtStatusFailed(w.mesh()->getOffMeshConnectionPolyEndPoints(path[k - 1], path[k], start, end))) return false;
    *ref = path[k];
    // The link end found above may belong to another link, so the distance to this one's start is
    // checked too.
    return Dist2D(ag->npos, start) < reach;
  }
  return false;
}

void NavMeshAgent::StartLink(uint32_t ref, const float* start, const float* end) {
  NavWorld& w = NavWorld::Get();
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  if (!autoTraverseOffMeshLink) {
    const float zero[3] = {0, 0, 0};
    // A zero velocity request replaces the path target and brings the agent to a halt. The target
    // state is then no longer VALID, so PrepareStep does not search for links until a new plan is
    // made.
    w.crowd()->requestMoveVelocity(crowdIndex_, zero);
    link_ = {V(start), V(end), true, true};
    linkState_ = LinkState::Waiting;
    return;
  }
  dtPolyRef refs[2];
  float s[3], e[3];
  // Cuts the corridor down to what follows the link and puts its position at the far end. On
  // failure linkState_ stays None and the agent keeps walking.
  if (!ag->corridor.moveOverOffmeshConnection(ref, refs, s, e, w.query())) return;
  // Out of the crowd's hands until the far end (a crowd agent that is not walking is not steered).
  ag->state = DT_CROWDAGENT_STATE_OFFMESH;
  ag->ncorners = 0;
  ag->nneis = 0;
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  link_ = {V(s), V(e), true, true};
  linkFrom_ = V(ag->npos);
  linkT_ = 0.0f;
  // Covers the walk to the link's start and the link itself: 0.5 m plus 3.5 m at speed 2 takes 2
  // s. The floor of 0.1 avoids a division by zero.
  linkTime_ = (Vec3::Distance(linkFrom_, link_.startPos) + Vec3::Distance(link_.startPos, link_.endPos)) /
              std::max(speed, 0.1f);
  linkState_ = LinkState::Crossing;
}

void NavMeshAgent::AdvanceLink(float dt) {
  dtCrowdAgent* ag = NavWorld::Get().crowd()->getEditableAgent(crowdIndex_);
  linkT_ += dt;
  const float first = Vec3::Distance(linkFrom_, link_.startPos);
  const float total = first + Vec3::Distance(link_.startPos, link_.endPos);
  // Turns elapsed time into distance along the two legs. After 0.5 s of that 2 s crossing, along
  // is 1 m, which is 0.5 m past the link's start. The cap keeps a long frame from overshooting.
  const float along = linkTime_ > 0.0f ? std::min(1.0f, linkT_ / linkTime_) * total : total;
  Vector3 p, dir;
  if (along < first) {
    dir = Vec3::Normalized(link_.startPos - linkFrom_);
    p = linkFrom_ + dir * along;
  } else {
    dir = Vec3::Normalized(link_.endPos - link_.startPos);
    p = link_.startPos + dir * (along - first);
  }
  dtVcopy(ag->npos, &p.x);
  linkVel_ = dir * std::max(speed, 0.1f);
  if (along >= total) EndLink();
}

void NavMeshAgent::EndLink() {
  NavWorld& w = NavWorld::Get();
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  // Lands exactly on the end point, where the corridor has been waiting since StartLink.
  dtVcopy(ag->npos, &link_.endPos.x);
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  Vector3 v(linkVel_.x, 0.0f, linkVel_.z);  // walk on at the pace it crossed
  dtVcopy(ag->vel, &v.x);
  linkState_ = LinkState::None;
  link_ = {};
  if (replanAfterLink_) {
    replanAfterLink_ = false;
    // Must come after the state is back to WALKING, or PlanTo would postpone the plan again. The
    // check skips it when ResetPath was called during the crossing.
    if (wantDestination_) PlanTo(requested_);
  }
}

// ---------------------------------------------------------------- the step

void NavMeshAgent::SyncFromTransform() {
  NavWorld& w = NavWorld::Get();
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  // Recorded even when the move is ignored below, so the same change is not looked at again next
  // step.
  writtenPose_ = transform()->poseVersion();
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  Vector3 p = transform()->position() - Vector3(0.0f, baseOffset, 0.0f);
  // The search is local, so an object moved across a gap ends at the nearest point reachable from
  // its old position; Warp is the way to jump.
  ag->corridor.movePosition(&p.x, w.query(), w.crowd()->getFilter(filterSlot_));
  dtVcopy(ag->npos, ag->corridor.getPos());
}

void NavMeshAgent::PrepareStep() {
  // Runs before the crowd's update. The order matters: position and filter are settled first,
  // since the boundary, speed and link checks use them.
  if (crowdIndex_ < 0) return;
  NavWorld& w = NavWorld::Get();
  dtCrowdAgent* ag = w.crowd()->getEditableAgent(crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
    // Not on the mesh: try again when the object has moved.
    if (transform()->poseVersion() != writtenPose_) {
      // Place records the new pose, so there is one attempt per move rather than one per step.
      Unplace();
      Place(nullptr);
    }
    return;
  }
  // Game code moved the object this agent drives: follow it over the mesh.
  if (updatePosition && transform()->poseVersion() != writtenPose_) SyncFromTransform();
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;  // crossing a link: moved in FinishStep

  if (areaMask != filterMask_) {
    filterMask_ = areaMask;
    filterSlot_ = w.CrowdFilterFor(areaMask);
  }
  // Written in place each step, so changes to the component's fields take effect without placing
  // the agent again.
  dtCrowdAgentParams& p = ag->params;
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = acceleration;
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  // A priority of 50 gives a weight of about 2.02; the clamp keeps it within 0..4.
  p.separationWeight = 4.0f * float(std::clamp(avoidancePriority, 0, 99)) / 99.0f;
  p.queryFilterType = static_cast<unsigned char>(filterSlot_);
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Shifts the type to a zero-based index of the crowd's avoidance settings: 1 selects set 0 and
    // 4 selects set 3.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(int(obstacleAvoidanceType) - 1, 0, 3));
  }
  // Avoidance is between agents only: the path keeps them off walls. Left to itself the crowd
  // also avoids the mesh edges ahead, which slows an agent metres before a destination near a
  // wall and stalls it short of one on the edge (a partial path's end). A boundary gathered
  // with a tiny probe holds no walls; it is renewed before the crowd would gather its own.
  const float renew = p.collisionQueryRange * 0.25f * 0.5f;
  // The crowd regathers once the agent is a quarter of the query range from the boundary's centre;
  // this uses half of that. With radius 0.5 the range is 6 m, so renewal comes after 0.75 m
  // instead of 1.5 m.
  if (dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) > renew * renew ||
      !ag->boundary.isValid(w.query(), w.crowd()->getFilter(filterSlot_)))
    ag->boundary.update(ag->corridor.getFirstPoly(), ag->npos, kWallProbe, w.query(),
                        w.crowd()->getFilter(filterSlot_));

  // Speed: held while stopped; braking toward the stopping distance once the end is in sight.
  float v = isStopped ? 0.0f : speed;
  const int nc = ag->ncorners;
  // The end flag on the last corner shows that the whole remaining route is known; without it the
  // sum would be too short and brake the agent early. With a stopping distance of 0, slowing down
  // is left to the crowd.
  if (hasPath_ && stoppingDistance > 0.0f && ag->targetState == DT_CROWDAGENT_TARGET_VALID && nc > 0 &&
      (ag->cornerFlags[nc - 1] & DT_STRAIGHTPATH_END)) {
    float d = dtVdist(ag->npos, ag->cornerVerts);
    for (int i = 1; i < nc; ++i) d += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    // The braking branch uses v² = 2ad: at 8 m/s², 1 m before the stopping distance allows 4 m/s.
    if (d <= stoppingDistance) v = 0.0f;
    else if (autoBraking) v = std::min(v, std::sqrt(2.0f * acceleration * (d - stoppingDistance)));
  }
  p.maxSpeed = v;

  // A link on the way: start it just before the crowd would (its own crossing cannot be cut short).
  if (linkState_ == LinkState::None && ag->state == DT_CROWDAGENT_STATE_WALKING &&
      ag->targetState == DT_CROWDAGENT_TARGET_VALID && !w.linkEnds().empty()) {
    float start[3], end[3];
    uint32_t ref = 0;
    if (NearLink(start, end, &ref)) StartLink(ref, start, end);
  }
}

void NavMeshAgent::FinishStep(float dt) {
  if (crowdIndex_ < 0) return;
  dtCrowdAgent* ag = NavWorld::Get().crowd()->getEditableAgent(crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return;
  // The crowd has moved the agent, so the cached distance and corners no longer hold.
  Invalidate();
  if (linkState_ == LinkState::Crossing) AdvanceLink(dt);

  if (!updatePosition && !updateRotation) return;
  Transform* t = transform();
  if (updatePosition) t->SetPosition(V(ag->npos) + Vector3(0.0f, baseOffset, 0.0f));
  if (updateRotation) {
    Vector3 dir = velocity();
    dir.y = 0.0f;
    // The limit is on squared speed, so below 0.01 m/s the facing is kept. A near-zero vector
    // gives no usable direction and would make a standing agent twitch.
    if (dir.x * dir.x + dir.z * dir.z > 1e-4f)
      t->SetRotation(Quat::RotateTowards(t->rotation(), Quat::LookRotation(dir), angularSpeed * dt));
  }
  // Taken after both writes, so the next PrepareStep reacts only to changes made by others.
  writtenPose_ = t->poseVersion();
}

}  // namespace engine
