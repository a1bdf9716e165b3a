// The Bullet world behind the physics components. Index:
//   1. helpers: pair keys, materials, the pair filter, the contact-added callback
//   2. records: receivers, collider and body frames
//   3. the world: creation, reset, settings
//   4. registration of colliders, bodies and joints
//   5. placement: which Bullet object a collider is part of, shapes, own objects, compounds
//   6. bodies: building, filtering
//   7. joints
//   8. the step: sync, body poses in, Bullet step, poses out
//   9. contact pairs and their callbacks
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Convert.h"

namespace engine::detail {
namespace {

// ---------------------------------------------------------------- 1. helpers

/// m: a trigger counts as entered once surfaces are this close. Solid pairs count as touching as
/// soon as Bullet has contact points for them (it acts on those within its contact threshold),
/// so that OnCollisionEnter comes in the step of the impact, with the velocity before it.
constexpr float kContactOffset = 0.01f;
/// m/s: slower sliding than this holds with static friction.
constexpr float kStaticSlip = 0.01f;
/// Sleep thresholds (m/s, rad/s).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
/// m/s: slower impacts do not bounce.
constexpr float kBounceThreshold = 2.0f;
/// Contact manifolds and pair algorithms pooled per world (see CreateWorld).
constexpr int kPairPoolSize = 1024;
/// What the solver's working arrays hold before they grow: bodies in one step, contact points,
/// joint constraint rows.
constexpr int kSolverBodies = 512;
constexpr int kSolverContacts = 1024;
constexpr int kSolverJointRows = 512;
/// Share of a joint's error corrected per step (Bullet's default 0.2 lets pendulums stretch).
constexpr float kJointErp = 0.8f;

// Packs a pair into one sortable number: `a` in the high half, `b` in the low half, and the top
// bit for trigger pairs. Ids 1 and 2 give 0x0000000100000002 when solid and 0x8000000100000002 as
// a trigger pair. Callers must pass the smaller id first, or the same pair would get two keys. A
// collider that turns into a trigger changes the key, so the old pair exits and a new one enters.
uint64_t PairKey(uint32_t a, uint32_t b, bool trigger) {
  return (uint64_t(a) << 32 | uint64_t(b)) | (trigger ? (1ull << 63) : 0ull);
}

const PhysicMaterial& MaterialOf(const ColliderState* c) {
  const auto& m = c->self->material();
  return m ? *m : PhysicMaterial::Default();
}

// World velocity of the object's material at `p`. Bullet wants the offset from the centre of mass,
// not the world point, hence the subtraction. Objects that are not rigid bodies (static colliders,
// triggers) count as standing still.
btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb) return btVector3(0, 0, 0);
  return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
}

/// Friction and bounce of a contact point from the two colliders' materials.
void CombineMaterials(btManifoldPoint& p, const ColliderState* a, const ColliderState* b, const btCollisionObject* oa,
                      const btCollisionObject* ob) {
  const PhysicMaterial& ma = MaterialOf(a);
  const PhysicMaterial& mb = MaterialOf(b);
  bool sliding = true;
  // The slip speed matters just when one of the materials has different static and dynamic
  // friction; otherwise both choices give the same number and the velocity work is skipped.
  if (ma.staticFriction != ma.dynamicFriction || mb.staticFriction != mb.dynamicFriction) {
    btVector3 vr = PointVelocity(oa, p.getPositionWorldOnA()) - PointVelocity(ob, p.getPositionWorldOnB());
    // Takes out the part of the relative velocity along the normal, leaving the slide along the
    // surface. With vr = (3, -4, 0) and normal (0, 1, 0) the dot product is -4, so vt = (3, 0, 0):
    // 3 m/s, well above kStaticSlip, so dynamic friction applies.
    btVector3 vt = vr - p.m_normalWorldOnB * vr.dot(p.m_normalWorldOnB);
    sliding = vt.length2() > kStaticSlip * kStaticSlip;
  }
  p.m_combinedFriction = sliding ? PhysicMaterial::Combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine,
                                                           mb.frictionCombine)
                                 : PhysicMaterial::Combine(ma.staticFriction, mb.staticFriction, ma.frictionCombine,
                                                           mb.frictionCombine);
  p.m_combinedRestitution =
      PhysicMaterial::Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
}

/// New contact points get the materials' friction instead of Bullet's product of the two.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
  // The indices tell which child of a compound was touched; ColliderOf turns them into our
  // records. If either side has no record, Bullet's own combined values stay in place.
  ColliderState* a = PhysicsWorld::ColliderOf(w0->getCollisionObject(), index0);
  ColliderState* b = PhysicsWorld::ColliderOf(w1->getCollisionObject(), index1);
  if (a && b) CombineMaterials(cp, a, b, w0->getCollisionObject(), w1->getCollisionObject());
  return true;
}

/// Which object pairs Bullet looks at: the layer matrix, ignored pairs, triggers, bodies.
struct PairFilter final : btOverlapFilterCallback {
  const PhysicsWorld* world = nullptr;
  // Bullet asks this when two boxes begin to overlap and then keeps the pair, so a changed rule
  // has no effect on a pair already found. That is why changes mark objects `filterDirty` and
  // Refilter takes them out and in again. Objects without an ObjectInfo are refused.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* b = static_cast<const ObjectInfo*>(o1->getUserPointer());
    return a && b && world->ShouldCollide(*a, *b);
  }
};

// Position and rotation without scale: Bullet transforms here are rigid, and scale is built into
// the shapes by BuildShape instead.
btTransform PoseOf(const Transform* t) { return ToBt(t->position(), t->rotation()); }

btTransform Offset(const btVector3& v) { return btTransform(btQuaternion::getIdentity(), v); }

// Bullet gives an object a broadphase handle when it is added and clears it on removal, so the
// handle doubles as the "is added" flag.
bool InWorld(const btCollisionObject* o) { return o && o->getBroadphaseHandle() != nullptr; }

// Number of ancestors: 0 for a root, 2 for a child of a child. SortBodies uses it to put parents
// before their children.
int DepthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Removes the first match and keeps the order of the rest; a missing value is no error. Order
// matters for `BodyState::solids`, whose positions are also the child indices of the compound.
template <class T>
void EraseValue(std::vector<T>& v, const T& x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

/// Rotation whose X column is `primary` and whose Y column is `secondary` made square to it.
btQuaternion BasisFrom(const Vector3& primary, const Vector3& secondary) {
  // A zero axis cannot be normalized to a direction, so the object's X axis stands in for it.
  Vector3 x = Vec3::Normalized(primary);
  if (Vec3::SqrMagnitude(x) == 0) x = Vec3::right;
  // Subtracts from `secondary` its part along x. With x = (1, 0, 0) and secondary = (1, 1, 0) this
  // leaves (0, 1, 0).
  Vector3 y = secondary - x * glm::dot(secondary, x);
  // A secondary axis parallel to the primary (or zero) leaves nothing to normalize. Another helper
  // axis is taken: up, unless x itself is nearly vertical, then forward, so that the second
  // subtraction cannot vanish too.
  if (Vec3::SqrMagnitude(y) < 1e-8f) {
    Vector3 t = std::fabs(x.y) < 0.9f ? Vec3::up : Vec3::forward;
    y = t - x * glm::dot(t, x);
  }
  y = glm::normalize(y);
  Vector3 z = glm::cross(x, y);
  // btMatrix3x3 takes its values row by row, so listing x.x, y.x, z.x first makes x, y and z the
  // columns.
  btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  m.getRotation(q);
  return q;
}

}  // namespace

// ---------------------------------------------------------------- 2. records

void Receivers::Refresh(GameObject* go) {
  size_t n = go->componentCount();
  uint32_t last = n ? go->componentAt(n - 1)->GetInstanceID() : 0;
  if (n == count && last == lastId) return;
  count = n;
  lastId = last;
  list.clear();
  for (size_t i = 0; i < n; ++i) {
    auto* b = dynamic_cast<Behaviour*>(go->componentAt(i));
    // Colliders, bodies and joints are Behaviours as well, but are not receivers. Leaving them out
    // lets an object with nothing but physics components have an empty list, which Listened uses
    // to skip events.
    if (!b || dynamic_cast<Collider*>(b) || dynamic_cast<Rigidbody*>(b) || dynamic_cast<Joint*>(b)) continue;
    list.emplace_back(b);
  }
}

// A solid collider with a body is part of that body's Bullet object; static colliders and triggers
// have their own. The result is null until Sync has placed a collider that needs its own object.
btCollisionObject* ColliderState::BulletObject() const {
  if (solid && body) return body->rb.get();
  return object;
}

// `local` is the collider's frame relative to the centre of mass inside a compound, and identity
// for own objects and single shapes, so the same product works for them.
btTransform ColliderState::WorldFrame() const {
  const btCollisionObject* o = BulletObject();
  return o ? o->getWorldTransform() * local : btTransform::getIdentity();
}

// Bullet places a body by its centre of mass, the engine by its object's origin. This steps back
// by `com` in the body's axes: an unturned body at (0, 5, 0) with com (0, 1, 0) has its object at
// (0, 4, 0).
btTransform BodyState::ObjectPose() const { return rb->getWorldTransform() * Offset(-com); }

// ---------------------------------------------------------------- 3. the world

PhysicsWorld* g_world = nullptr;

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: components that outlive main's scope still unregister safely.
  if (!g_world) g_world = new PhysicsWorld();
  return *g_world;
}

// Null until the first Get(), so a caller can look for the world without creating it.
PhysicsWorld* PhysicsWorld::Existing() { return g_world; }

PhysicsWorld::PhysicsWorld() {
  // A set bit lets two layers meet, so at the start every layer collides with every layer, itself
  // included.
  for (uint32_t& m : layerCollides) m = 0xffffffffu;
  CreateWorld();
}

namespace {
/// The solver with its working arrays sized up front for a busy fight (they still grow past it),
/// so the first contacts between new bodies in play do not allocate them.
class ReservedSolver : public btSequentialImpulseConstraintSolver {
public:
  // Sizes follow the constants above; the friction arrays get two slots per contact point, 2048
  // for 1024 contacts.
  ReservedSolver() {
    m_tmpSolverBodyPool.reserve(kSolverBodies);
    m_tmpSolverContactConstraintPool.reserve(kSolverContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * kSolverContacts);
    m_tmpSolverNonContactConstraintPool.reserve(kSolverJointRows);
    m_orderTmpConstraintPool.reserve(kSolverContacts);
    m_orderFrictionConstraintPool.reserve(2 * kSolverContacts);
    m_orderNonContactConstraintPool.reserve(kSolverJointRows);
    m_tmpConstraintSizesPool.reserve(kSolverJointRows);
  }
};
}  // namespace

// Builds the Bullet objects in dependency order: the dispatcher reads the configuration, and the
// world keeps raw pointers to the dispatcher, broadphase, solver and configuration. Reset relies
// on this method reading the current `gravity` and making everything anew, the pair filter
// included.
void PhysicsWorld::CreateWorld() {
  // Contact manifolds and pair algorithms come from pools filled when the world is made (every
  // slot written, so all of it resident). The default 4096 of each is 4 MB; the busiest open
  // level holds about 200 pairs at once, so 1024 leaves room, and past it they come from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kPairPoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kPairPoolSize;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  {
    auto bp = std::make_unique<btDbvtBroadphase>();
    // Moved boxes look for their new pairs once, in the step, instead of at every move (animated
    // bones move every frame, some twice).
    bp->m_deferedcollide = true;
    broadphase_ = std::move(bp);
  }
  solver_ = std::make_unique<ReservedSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  // Islands are sorted in an array as long as the objects in the world, grown from empty.
  world_->getSimulationIslandManager()->getUnionFind().allocate(kSolverBodies);
  world_->setGravity(gravity);
  // Bullet then refreshes the boxes of active objects alone during a step. Code that moves a
  // sleeping or static object must call updateSingleAabb itself, as SetOwnObjectPose does, or
  // queries and pair finding would use the old box.
  world_->setForceUpdateAllAabbs(false);
  world_->getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
  world_->getSolverInfo().m_erp = kJointErp;
  auto filter = std::make_unique<PairFilter>();
  filter->world = this;
  world_->getPairCache()->setOverlapFilterCallback(filter.get());
  filter_ = std::move(filter);
  // This hook is one global for the process, and Bullet calls it for contacts in which an object
  // carries CF_CUSTOM_MATERIAL_CALLBACK. EnsureOwnObject and Rebuild set that flag; without it a
  // contact would start with Bullet's friction.
  gContactAddedCallback = &ContactAdded;
}

void PhysicsWorld::Reset() {
  // The components are copied out first, because the removals below change colliders_, bodies_ and
  // joints_, and the same components are registered again at the end.
  std::vector<Collider*> cols;
  std::vector<Rigidbody*> bods;
  std::vector<Joint*> jts;
  for (ColliderState* c : colliders_)
    if (c) cols.push_back(c->self);
  for (BodyState* b : bodies_) bods.push_back(b->self);
  for (JointState* j : joints_) jts.push_back(j->self);
  // Joints go first, since their constraints point at the bodies. Colliders leave with notify off,
  // so a reset sends no Exit callbacks.
  for (Joint* j : jts) RemoveJoint(j);
  for (Collider* c : cols) RemoveCollider(c, false);
  for (Rigidbody* b : bods) RemoveBody(b);
  previous_.clear();
  events_.clear();
  exits_.clear();
  // Torn down in the reverse order of CreateWorld: the world still uses the broadphase and
  // dispatcher while it is destroyed.
  world_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  gravity = btVector3(0, -9.81f, 0);
  for (uint32_t& m : layerCollides) m = 0xffffffffu;
  ignored_.clear();
  ignoredTableDirty_ = true;
  CreateWorld();
  // Components still in scenes come back as if just enabled.
  for (Rigidbody* b : bods) AddBody(b);
  for (Collider* c : cols) AddCollider(c);
  for (Joint* j : jts) AddJoint(j);
}

void PhysicsWorld::SetGravity(const btVector3& g) {
  gravity = g;
  world_->setGravity(g);
  // Bullet's own setGravity hands the new value to active bodies it holds. This loop also reaches
  // sleeping ones and wakes them, so that a resting body reacts to the change. Kinematic bodies
  // and those with gravity off keep zero.
  for (BodyState* b : bodies_)
    if (!b->kinematic && b->self->useGravity()) {
      b->rb->setGravity(g);
      b->rb->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Debug::LogError("IgnoreLayerCollision: layers are 0 to 31");
    return;
  }
  // The matrix is kept symmetric, because ShouldCollide reads just the row of its first object.
  // Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
  uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    layerCollides[a] &= ~bb;
    layerCollides[b] &= ~ba;
  } else {
    layerCollides[a] |= bb;
    layerCollides[b] |= ba;
  }
  // Pairs Bullet already holds were accepted under the old rules, so each registered collider is
  // marked to be filtered again at the next Sync.
  for (ColliderState* c : colliders_)
    if (c) c->filterDirty = true;
  dirty_ = true;
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  // The smaller id goes first, so (a, b) and (b, a) are one entry. `ignored_` stays sorted without
  // duplicates, and lower_bound gives both the lookup and the place to insert.
  std::pair<uint32_t, uint32_t> key = std::minmax(a->GetInstanceID(), b->GetInstanceID());
  auto it = std::lower_bound(ignored_.begin(), ignored_.end(), key);
  bool present = it != ignored_.end() && *it == key;
  if (ignore == present) return;
  if (ignore)
    ignored_.insert(it, key);
  else
    ignored_.erase(it);
  ignoredTableDirty_ = true;
  // A collider that is switched off has no `state_` and needs no mark: it meets the filter afresh
  // when it is added again.
  for (Collider* c : {a, b})
    if (c->state_) c->state_->filterDirty = true;
  dirty_ = true;
}

namespace {
uint64_t IgnoredKey(uint32_t a, uint32_t b) {
  auto [lo, hi] = std::minmax(a, b);
  return (uint64_t(lo) << 32) | hi;  // never 0: the two ids differ
}
// Spreads the key over the table and masks it to a slot. `mask` is the table size minus one, which
// works as a remainder just for sizes that are powers of two.
size_t IgnoredSlot(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
}  // namespace

// Tells whether two colliders are set to ignore each other, by a hash lookup instead of a search
// in the sorted list, as the pair filter may ask for many pairs. The table is rebuilt here on the
// first question after a change, so a run of IgnoreCollision calls costs one rebuild.
bool PhysicsWorld::IsIgnored(uint32_t idA, uint32_t idB) const {
  if (idA == idB) return false;
  if (ignoredTableDirty_) {
    // Twice as many slots as pairs, rounded up to a power of two: 20 pairs need 40, so 16 grows to
    // 32 and then 64. At least half of the slots stay empty, which is what ends the probing loops.
    size_t size = 16;
    while (size < 2 * ignored_.size()) size *= 2;
    ignoredTable_.assign(size, 0);
    for (const auto& [a, b] : ignored_) {
      uint64_t key = IgnoredKey(a, b);
      // Open addressing: a taken slot sends the key on to the next one, wrapping at the end. Zero
      // marks an empty slot.
      size_t i = IgnoredSlot(key, size - 1);
      while (ignoredTable_[i] != 0) i = (i + 1) & (size - 1);
      ignoredTable_[i] = key;
    }
    ignoredTableDirty_ = false;
  }
  uint64_t key = IgnoredKey(idA, idB);
  size_t mask = ignoredTable_.size() - 1;
  // Follows the same path the insertion took, so reaching an empty slot proves that the key is not
  // in the table.
  for (size_t i = IgnoredSlot(key, mask);; i = (i + 1) & mask) {
    if (ignoredTable_[i] == key) return true;
    if (ignoredTable_[i] == 0) return false;
  }
}

// Decides from the two ObjectInfo records whether Bullet should test a pair, with the cheapest
// tests first. The infos must therefore be up to date before an object is added or refiltered. It
// works on whole Bullet objects, so a body with several solids is judged as one.
bool PhysicsWorld::ShouldCollide(const ObjectInfo& a, const ObjectInfo& b) const {
  // `inert` is set by Rebuild for a body without solid colliders, which has just the empty shape
  // and nothing to touch with.
  if (!a.detect || !b.detect || a.inert || b.inert) return false;
  // Colliders of one body do not meet each other, so a trigger riding on a body does not report
  // that body's own solids. Static colliders have a null owner and must not be taken for one
  // family, hence the first test.
  if (a.owner && a.owner == b.owner) return false;
  if (!((layerCollides[a.layer] >> b.layer) & 1u)) return false;
  // Triggers report only when a rigid body takes part; solids need a dynamic body. (Checked
  // before the ignored pairs: animated bones meet each other every step and are cheap to turn away.)
  if (a.trigger || b.trigger) {
    if (!a.owner && !b.owner) return false;
  } else if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) {
    return false;
  }
  if (!ignored_.empty()) {
    // Ignored when every collider of one object is ignored with every collider of the other.
    auto each = [](const ObjectInfo& o, auto&& fn) {
      // An own object stands for one collider, while a body's object stands for its whole `solids`
      // list. One collider pair that is not ignored is enough to keep the object pair.
      if (o.collider) return fn(o.collider);
      for (ColliderState* c : o.body->solids)
        if (!fn(c)) return false;
      return true;
    };
    bool all = each(a, [&](ColliderState* ca) {
      return each(b, [&](ColliderState* cb) { return IsIgnored(ca->self->GetInstanceID(), cb->self->GetInstanceID()); });
    });
    if (all) return false;
  }
  return true;
}

// Maps a Bullet object and a contact index back to a collider. For a compound the index is the
// child number, and Rebuild adds children in the order of `solids`, so it indexes that list
// directly. For a single shape the index does not matter. Null comes back for an object without
// info, a body without solids or an index out of range.
ColliderState* PhysicsWorld::ColliderOf(const btCollisionObject* o, int index) {
  auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  BodyState* b = info->body;
  if (!b || b->solids.empty()) return nullptr;
  if (b->compound) return index >= 0 && size_t(index) < b->solids.size() ? b->solids[size_t(index)] : nullptr;
  return b->solids[0];
}

// ---------------------------------------------------------------- 4. registration

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->state_) return;
  ColliderState* s = c->parked_;
  if (s) {
    // Back from being switched off: placed again from scratch, its shape kept unless it changed.
    c->parked_ = nullptr;
    // The kept shape has the scale baked in, so another scale means a new shape. Meshes are
    // rebuilt in any case.
    if (s->geo.type == ShapeType::Mesh || glm::abs(c->transform()->lossyScale()) != s->scale) s->shapeDirty = true;
    s->placeDirty = true;
    s->poseDirty = true;
    s->filterDirty = false;
    s->parent = nullptr;
    s->version = 0;
    s->info = ObjectInfo{};
  } else {
    s = new ColliderState();
  }
  s->self = c;
  // Ids are positions in colliders_ and go into the pair keys, so they are reused to stay small
  // and dense. A reused id cannot match an old pair, because RemoveCollider erases the pairs of a
  // leaving collider from previous_.
  if (!freeIds_.empty()) {
    s->id = freeIds_.back();
    freeIds_.pop_back();
    colliders_[s->id] = s;
  } else {
    s->id = uint32_t(colliders_.size());
    colliders_.push_back(s);
  }
  s->info.collider = s;
  // Masked to 0..31, as the layer is used as an index into layerCollides and as a shift count.
  s->layer = c->gameObject()->layer & 31;
  c->state_ = s;
  dirty_ = true;
}

// Takes a collider out of the world. `park` keeps its record, shape and Bullet object for a cheap
// return through AddCollider; otherwise they are given up. `notify` sends Exit for the pairs it
// was touching and keeps its ignored pairs; without it both are dropped. Safe ordering depends on
// Detach running before the shape is freed.
void PhysicsWorld::RemoveCollider(Collider* c, bool notify, bool park) {
  if (ColliderState* p = c->parked_; p && !park) {
    // Gone for good while switched off: its record goes too.
    c->parked_ = nullptr;
    if (delivering_)
      deadColliders_.push_back(p);
    else
      delete p;
  }
  ColliderState* s = c->state_;
  if (!s) return;
  // Its touching pairs end now.
  for (size_t i = previous_.size(); i-- > 0;) {
    PairRecord& p = previous_[i];
    if (p.a != s && p.b != s) continue;
    if (notify) {
      Event e;
      e.type = EventType::Exit;
      e.trigger = (p.key >> 63) != 0;
      // Events hold Refs instead of record pointers, since the components may be gone by the time
      // the event is delivered; DeliverEvent then drops it.
      e.a = Ref<Collider>(p.a->self);
      e.b = Ref<Collider>(p.b->self);
      e.ra = Ref<Rigidbody>(p.a->body ? p.a->body->self : nullptr);
      e.rb = Ref<Rigidbody>(p.b->body ? p.b->body->self : nullptr);
      exits_.push_back(e);
    }
    previous_.erase(previous_.begin() + std::ptrdiff_t(i));
  }
  if (park) s->receivers.Refresh(c->gameObject());  // known by the time it is switched on again
  // The Bullet object leaves the world but is kept as the spare that EnsureOwnObject picks up
  // again. Clearing `object` keeps Detach from deleting it.
  if (park && s->object) {
    if (InWorld(s->object)) world_->removeCollisionObject(s->object);
    delete s->spareObject;
    s->spareObject = s->object;
    s->object = nullptr;
  }
  // Must come before the shape is deleted: for a solid it unbuilds the body, whose compound or
  // collision shape still points at that shape.
  Detach(s);
  if (!park) {
    delete s->shape;
    s->shape = nullptr;
    s->meshArray.reset();
  }
  colliders_[s->id] = nullptr;
  freeIds_.push_back(s->id);
  c->state_ = nullptr;
  // With notify on, the ignored pairs survive, so switching a collider off and on does not lose
  // them. The list stays sorted after erase_if.
  if (!notify) {
    uint32_t id = c->GetInstanceID();
    std::erase_if(ignored_, [id](const auto& p) { return p.first == id || p.second == id; });
    ignoredTableDirty_ = true;
  }
  // During delivery a callback may remove the very collider whose receiver list Send is walking,
  // so the record is then set aside and freed by DrainExits.
  if (park)
    c->parked_ = s;
  else if (delivering_)
    deadColliders_.push_back(s);
  else
    delete s;
  // Outside delivery the Exit callbacks go out at once. During delivery the loop in Deliver picks
  // them up after the event in hand.
  if (notify && !delivering_) DrainExits();
}

void PhysicsWorld::ColliderChanged(Collider* c, bool shape) {
  // A parked record is marked as well, so that a change made while the collider is switched off
  // shows up when it returns.
  ColliderState* s = c->state_ ? c->state_ : c->parked_;
  if (!s) return;
  if (shape) s->shapeDirty = true;
  s->placeDirty = true;
  s->poseDirty = true;
  dirty_ = true;
}

// Creates the Bullet body with the empty shape and placeholder inertia; Rebuild later sets the
// real shape, mass and flags and adds it to the world. The pending velocities carry over what the
// body had before it was switched off, or what was stored ahead of its first entry.
void PhysicsWorld::AddBody(Rigidbody* r) {
  if (r->state_) return;
  auto* b = new BodyState();
  b->self = r;
  btRigidBody::btRigidBodyConstructionInfo ci(r->mass_, nullptr, &emptyShape_, btVector3(1, 1, 1));
  b->rb = std::make_unique<btRigidBody>(ci);
  b->rb->setUserPointer(&b->info);
  b->rb->setWorldTransform(PoseOf(r->transform()));
  b->rb->setLinearVelocity(ToBt(r->pendingVelocity_));
  b->rb->setAngularVelocity(ToBt(r->pendingAngularVelocity_));
  b->info.body = b;
  b->info.owner = b;
  // Room for a few colliders, so that a hit box switched on for the first time allocates nothing.
  b->solids.reserve(4);
  b->triggers.reserve(4);
  r->state_ = b;
  bodies_.push_back(b);
  orderDirty_ = true;
  // Colliders on this object or its children may now belong to the new body, so the next Sync
  // places every registered collider again.
  attachDirty_ = true;
  dirty_ = true;
  // A joint without a constraint may have been waiting for this body, and BuildJoint does not
  // retry by itself.
  for (JointState* j : joints_)
    if (!j->constraint) j->dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* r) {
  BodyState* b = r->state_;
  if (!b) return;
  // A copy, because DropJoint erases the joint from b->joints while we walk the list.
  std::vector<JointState*> js = b->joints;
  for (JointState* j : js) {
    DropJoint(j);
    j->framesSet = false;  // what it was tied to is gone: it holds from where things are now
  }
  if (b->inWorld) world_->removeRigidBody(b->rb.get());
  b->inWorld = false;
  // Read back so that AddBody can give the body the same motion when it is switched on again.
  r->pendingVelocity_ = ToVec(b->rb->getLinearVelocity());
  r->pendingAngularVelocity_ = ToVec(b->rb->getAngularVelocity());
  // Solids lose their place in the body and are placed again: they become static, or join a body
  // further up the hierarchy.
  for (ColliderState* c : b->solids) {
    c->body = nullptr;
    c->solid = false;
    c->onBodyObject = false;
    c->local = btTransform::getIdentity();
    c->placeDirty = true;
  }
  // Sync writes the owner and motion kind of an own object just when it has to create or add it.
  // Deleting the object here forces that, so no info keeps pointing at the body that is leaving.
  for (ColliderState* c : b->triggers) {
    if (c->object) {
      if (InWorld(c->object)) world_->removeCollisionObject(c->object);
      delete c->object;
      c->object = nullptr;
    }
    c->body = nullptr;
    c->placeDirty = true;
  }
  b->solids.clear();
  b->triggers.clear();
  EraseValue(bodies_, b);
  EraseValue(order_, b);
  r->state_ = nullptr;
  b->rb->setCollisionShape(&emptyShape_);
  // As with colliders, Send may be walking this body's receivers, so its record lives on until the
  // delivery is over.
  if (delivering_)
    deadBodies_.push_back(b);
  else
    delete b;
  attachDirty_ = true;
  dirty_ = true;
}

// A changed property is not patched in; the body is unbuilt and the next Sync rebuilds it from the
// component's current values.
void PhysicsWorld::BodyChanged(Rigidbody* r) {
  if (BodyState* b = r->state_) {
    Unbuild(b);
    dirty_ = true;
  }
}

void PhysicsWorld::AddJoint(Joint* jt) {
  if (jt->state_) return;
  auto* j = new JointState();
  j->self = jt;
  jt->state_ = j;
  joints_.push_back(j);
  dirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* jt) {
  JointState* j = jt->state_;
  if (!j) return;
  DropJoint(j);
  EraseValue(joints_, j);
  jt->state_ = nullptr;
  delete j;
}

// Drops the constraint but leaves `framesSet` as it is, so the rebuilt joint keeps its rest pose
// unless the caller clears that flag.
void PhysicsWorld::JointChanged(Joint* jt) {
  if (JointState* j = jt->state_) {
    DropJoint(j);
    dirty_ = true;
  }
}

// ---------------------------------------------------------------- 5. placement

void PhysicsWorld::Place(ColliderState* c) {
  Collider* col = c->self;
  Transform* t = col->transform();
  c->placeDirty = false;
  c->parent = t->parent();
  Rigidbody* r = nullptr;
  BodyState* body = nullptr;
  // The geometry is asked for just to learn whether this is a mesh, which ignores bodies. Once a
  // mesh shape has been built the answer is known and the call is skipped.
  if (c->geo.type != ShapeType::Mesh || !c->shape) {
    ColliderGeometry g;
    col->GetGeometry(g);
    if (g.type != ColliderGeometry::Type::Mesh) {
      r = col->GetComponentInParent<Rigidbody>();
      // A Rigidbody that is not registered (for instance switched off) has no state, and its
      // colliders are then treated as static.
      body = r ? r->state_ : nullptr;
    }
  }
  bool trig = col->isTrigger();
  bool solid = body && !trig;
  // Who hears its callbacks, known before the first one comes (so delivering it allocates nothing).
  c->receivers.Refresh(col->gameObject());
  if (body) body->receivers.Refresh(r->gameObject());
  // Nothing changed, so the Bullet object and the body stay as they are. A collider that is not
  // solid must also have its own object, otherwise it has not been set up yet.
  bool same = body == c->body && solid == c->solid && trig == c->trigger && (solid || c->object);
  if (same) return;
  Detach(c);
  c->body = body;
  c->solid = solid;
  c->trigger = trig;
  c->onBodyObject = body && r->gameObject() == col->gameObject();
  if (solid) {
    body->solids.push_back(c);
    Unbuild(body);
  } else if (body) {
    body->triggers.push_back(c);
  }
}

// Undoes Place: leaves the body's list, deletes the own object and resets the frame. The record is
// then neither solid nor owned, which is the state Place starts from.
void PhysicsWorld::Detach(ColliderState* c) {
  if (BodyState* b = c->body) {
    if (c->solid) {
      Unbuild(b);
      EraseValue(b->solids, c);
    } else {
      EraseValue(b->triggers, c);
    }
  }
  if (c->object) {
    if (InWorld(c->object)) world_->removeCollisionObject(c->object);
    delete c->object;
    c->object = nullptr;
  }
  c->body = nullptr;
  c->solid = false;
  c->onBodyObject = false;
  c->local = btTransform::getIdentity();
}

// Makes the Bullet shape from the component's geometry and current scale. Whatever uses the old
// shape has to let go first: the body is unbuilt, or the own object is taken out of the world, and
// put back with the new shape at the end.
void PhysicsWorld::BuildShape(ColliderState* c) {
  Collider* col = c->self;
  ColliderGeometry g;
  col->GetGeometry(g);
  // Sizes need positive factors, so a mirrored scale counts by its absolute value. Sync and
  // AddCollider compare against the same absolute scale.
  Vector3 scale = glm::abs(col->transform()->lossyScale());
  ScaledShape geo = ScaleGeometry(g, scale);
  if (c->solid && c->body) Unbuild(c->body);
  bool readd = false;
  if (c->object && InWorld(c->object)) {
    world_->removeCollisionObject(c->object);
    readd = true;
  }
  if (c->object) c->object->setCollisionShape(nullptr);
  delete c->shape;
  c->shape = nullptr;
  c->meshArray.reset();
  switch (geo.type) {
    case ShapeType::Box: {
      // Flat or zero-sized boxes are given a tiny thickness, as Bullet's collision code cannot
      // work with a shape of no extent.
      btVector3 he = ToBt(glm::max(geo.halfExtents, Vector3(1e-4f)));
      auto* box = new btBoxShape(he);
      // The margin is at most 1 cm and at most a fifth of the thinnest half extent. Half extents
      // (0.5, 0.5, 0.02) give 0.004 m, a 1 m cube gives 0.01 m, so a thin box is not mostly
      // margin.
      box->setMargin(std::min(0.01f, 0.2f * std::min(he.x(), std::min(he.y(), he.z()))));
      c->shape = box;
      break;
    }
    case ShapeType::Sphere: c->shape = new btSphereShape(std::max(geo.radius, 1e-4f)); break;
    case ShapeType::Capsule: {
      float r = std::max(geo.radius, 1e-4f);
      // Bullet's capsule height is the distance between the cap centres, without the caps. When it
      // is close to zero, a sphere is the same shape and simpler.
      float h = 2 * geo.halfSegment;
      if (h < 1e-5f)
        c->shape = new btSphereShape(r);
      else if (geo.axis == 0)
        c->shape = new btCapsuleShapeX(r, h);
      else if (geo.axis == 2)
        c->shape = new btCapsuleShapeZ(r, h);
      else
        c->shape = new btCapsuleShape(r, h);
      break;
    }
    case ShapeType::Mesh: {
      const auto& verts = *g.vertices;
      const auto& idx = *g.indices;
      // Bullet reads the mesh arrays in place and does not copy them, so scaled vertices and
      // indices live in the record and must stay unchanged as long as the shape does.
      c->meshVerts.resize(verts.size() * 3);
      for (size_t i = 0; i < verts.size(); ++i) {
        Vector3 v = verts[i] * scale;
        c->meshVerts[i * 3] = v.x;
        c->meshVerts[i * 3 + 1] = v.y;
        c->meshVerts[i * 3 + 2] = v.z;
      }
      c->meshIndices = idx;
      // Without a single triangle there is no tree to build; the empty shape keeps `shape`
      // non-null, so Sync does not try again at each pass.
      if (idx.size() < 3) {
        c->shape = new btEmptyShape();
        break;
      }
      c->meshArray = std::make_unique<btTriangleIndexVertexArray>(
          int(idx.size() / 3), c->meshIndices.data(), int(3 * sizeof(int)), int(verts.size()), c->meshVerts.data(),
          int(3 * sizeof(btScalar)));
      c->shape = new btBvhTriangleMeshShape(c->meshArray.get(), true, true);
      break;
    }
  }
  c->geo = geo;
  c->scale = scale;
  c->shapeDirty = false;
  if (c->object) {
    c->object->setCollisionShape(c->shape);
    if (readd) world_->addCollisionObject(c->object, 1, -1);
  }
}

// Gives a static collider or a trigger its Bullet object, reusing the spare if there is one. Info,
// flags and pose are written before the object is added, since adding it looks for pairs and the
// filter reads the info.
void PhysicsWorld::EnsureOwnObject(ColliderState* c) {
  if (!c->object) {
    c->object = c->spareObject ? c->spareObject : new btCollisionObject();
    c->spareObject = nullptr;
    c->object->setUserPointer(&c->info);
  }
  if (c->object->getCollisionShape() != c->shape) c->object->setCollisionShape(c->shape);
  BodyState* b = c->body;
  c->info.collider = c;
  c->info.owner = b;
  c->info.motion = b ? (b->self->isKinematic() ? Motion::Kinematic : Motion::Dynamic) : Motion::Static;
  c->info.trigger = c->trigger;
  c->info.layer = c->layer;
  c->info.detect = b ? b->self->detectCollisions() : true;
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // A trigger on a body is moved along by its Transform, not by the solver, so it is kinematic to
  // Bullet even when the body is dynamic. The info carries the body's true motion kind for the
  // filter.
  flags |= b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  c->object->setCollisionFlags(flags);
  // Triggers stay awake so that sleeping bodies in them are still seen.
  c->object->forceActivationState(c->trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  SetOwnObjectPose(c);
  if (!InWorld(c->object)) world_->addCollisionObject(c->object, 1, -1);
}

// Puts the object where its Transform and centre say. Both transforms are set so that Bullet sees
// a jump and not a motion between two poses.
void PhysicsWorld::SetOwnObjectPose(ColliderState* c) {
  ShapePose p = PlaceCollider(c->self->transform(), c->self->center());
  btTransform t = ToBt(p.position, p.rotation);
  c->object->setWorldTransform(t);
  c->object->setInterpolationWorldTransform(t);
  // Right before a step, Bullet recomputes the boxes of awake objects itself before it looks for
  // pairs; only queries in between (and sleeping objects) need the box now.
  if (InWorld(c->object) && !(stepping_ && c->object->isActive())) world_->updateSingleAabb(c->object);
}

// Moves one child of a compound when a collider on a child object has moved relative to its body.
// Mass, inertia and centre of mass stay as Rebuild computed them. Bodies without a compound have
// no child frame to change.
void PhysicsWorld::UpdateChildPose(ColliderState* c) {
  BodyState* b = c->body;
  if (!b->compound || !b->inWorld) return;
  btTransform bodyPose = PoseOf(b->self->transform());
  ShapePose p = PlaceCollider(c->self->transform(), c->self->center());
  // From world space into the object's space and then to the centre of mass. With the body at the
  // origin, com (0, 1, 0) and the collider at (0, 3, 0), the local origin is (0, 2, 0).
  btTransform local = Offset(-b->com) * bodyPose.inverse() * ToBt(p.position, p.rotation);
  // Most often the child just followed its body, and rounding alone must not wake it. The limit is
  // 1e-6 m, and the absolute dot product treats q and -q as the same rotation.
  if ((local.getOrigin() - c->local.getOrigin()).length2() < 1e-12f &&
      std::fabs(local.getRotation().dot(c->local.getRotation())) > 1 - 1e-7f)
    return;
  auto it = std::find(b->solids.begin(), b->solids.end(), c);
  if (it == b->solids.end()) return;
  c->local = local;
  b->compound->updateChildTransform(int(it - b->solids.begin()), local, true);
  world_->updateSingleAabb(b->rb.get());
  b->rb->activate(true);
}

// ---------------------------------------------------------------- 6. bodies

void PhysicsWorld::Unbuild(BodyState* b) {
  if (b->inWorld) world_->removeRigidBody(b->rb.get());
  b->inWorld = false;
  b->rb->setCollisionShape(&emptyShape_);
  b->compound.reset();
  b->dirty = true;
  dirty_ = true;
}

// Sets up the Bullet body from its component and solids: shapes, centre of mass, mass, flags,
// pose, and then entry to the world. It leaves the world first, because Bullet files a body by its
// flags and mass when it is added. Velocity is not touched, so a rebuild does not stop the body.
void PhysicsWorld::Rebuild(BodyState* b) {
  if (b->inWorld) world_->removeRigidBody(b->rb.get());
  b->inWorld = false;
  Rigidbody* r = b->self;
  Transform* t = r->transform();
  btTransform bodyPose = PoseOf(t);
  btTransform inv = bodyPose.inverse();
  for (ColliderState* c : b->solids)
    if (c->shapeDirty || !c->shape) BuildShape(c);
  b->compound.reset();

  // Frames of the colliders in the body's frame, and the centre of mass.
  bool single = b->solids.size() == 1 && b->solids[0]->onBodyObject;
  btVector3 com(0, 0, 0);
  float total = 0;
  for (ColliderState* c : b->solids) {
    ShapePose p = PlaceCollider(c->self->transform(), c->self->center());
    c->local = inv * ToBt(p.position, p.rotation);
    // Colliders count by volume. Volumes 1 at x = 0 and 3 at x = 4 put the centre of mass at x =
    // 3. The floor keeps `total` above zero for shapes without volume.
    float v = std::max(c->geo.Volume(), 1e-9f);
    com += c->local.getOrigin() * v;
    total += v;
    c->version = c->self->transform()->poseVersion();
  }
  if (total > 0) com /= total;
  btCollisionShape* shape = &emptyShape_;
  // One solid on the body's own object needs no compound: its shape is used directly, and making
  // its centre the centre of mass removes the offset.
  if (single) {
    shape = b->solids[0]->shape;
    com = b->solids[0]->local.getOrigin();
    b->solids[0]->local = btTransform::getIdentity();
  } else if (!b->solids.empty()) {
    b->compound = std::make_unique<btCompoundShape>(true, int(b->solids.size()));
    for (ColliderState* c : b->solids) {
      // Bullet expects child frames relative to the centre of mass, which is known just after the
      // first loop has seen all solids.
      c->local = Offset(-com) * c->local;
      b->compound->addChildShape(c->local, c->shape);
    }
    shape = b->compound.get();
  }
  bool comMoved = (com - b->com).length2() > 1e-12f;
  b->com = com;

  bool kin = r->isKinematic();
  // Mass 0 tells Bullet that contacts and forces cannot move the body. Dynamic bodies get a small
  // floor, as zero would turn them into immovable ones.
  float mass = kin ? 0.0f : std::max(r->mass(), 1e-6f);
  btVector3 inertia(0, 0, 0);
  if (!kin) {
    // The empty shape has no size to derive inertia from, so a made-up one is used: mass 2 gives
    // 0.2 about each axis. The body can then still be turned by torques and joints.
    if (shape == &emptyShape_)
      inertia = btVector3(1, 1, 1) * mass * 0.1f;
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody* rb = b->rb.get();
  rb->setCollisionShape(shape);
  rb->setMassProps(mass, inertia);
  rb->updateInertiaTensor();
  int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
  flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b->solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb->setCollisionFlags(flags);
  btTransform comPose = bodyPose * Offset(com);
  // Bullet reads a kinematic body's pose from its motion state during the step and derives its
  // velocity from the change, which lets it push others. SyncBodyPoses therefore just updates
  // `motion.target`.
  if (kin) {
    b->motion.target = comPose;
    rb->setMotionState(&b->motion);
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb->setMotionState(nullptr);
    rb->forceActivationState(ACTIVE_TAG);
    rb->setDeactivationTime(0);
  }
  rb->setCenterOfMassTransform(comPose);
  // Bullet's damping is off because SyncBodyPoses applies drag by its own formula; both together
  // would slow the body twice.
  rb->setDamping(0, 0);
  rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // The gravity flag has to be set before addRigidBody, which otherwise hands the world's gravity
  // to a dynamic body.
  ApplyGravity(b);
  ApplyFactors(b);
  b->kinematic = kin;
  b->info.motion = kin ? Motion::Kinematic : Motion::Dynamic;
  b->info.layer = r->gameObject()->layer & 31;
  b->info.inert = b->solids.empty();
  b->info.detect = r->detectCollisions();
  world_->addRigidBody(rb, 1, -1);
  ApplyGravity(b);
  b->inWorld = true;
  b->dirty = false;
  b->filterDirty = false;
  b->version = t->poseVersion();
  // A new parent or depth changes the order in which poses are written, so the bodies are sorted
  // again at the end of Sync.
  if (t->parent() != b->parent || b->depth != DepthOf(t)) {
    b->parent = t->parent();
    b->depth = DepthOf(t);
    orderDirty_ = true;
  }
  // Triggers riding on this body see its new motion kind.
  for (ColliderState* c : b->triggers)
    if (c->object) {
      c->info.motion = b->info.motion;
      c->info.detect = b->info.detect;
      Refilter(c->object, false);
    }
  // Joint frames are stored in Bullet relative to the centre of mass, so a moved one means a
  // rebuilt joint. Otherwise it is enough to switch the constraint: it rests while neither side
  // can be moved by it.
  for (JointState* j : b->joints) {
    if (comMoved)
      j->dirty = true;
    else if (j->constraint)
      j->constraint->setEnabled(!(j->a && j->a->kinematic && (!j->b || j->b->kinematic)));
  }
}

void PhysicsWorld::ApplyGravity(BodyState* b) {
  btRigidBody* rb = b->rb.get();
  if (b->self->useGravity() && !b->self->isKinematic()) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(gravity);
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::ApplyFactors(BodyState* b) {
  int c = int(b->self->constraints());
  // Bullet multiplies motion by a factor per axis, 0 for frozen and 1 for free. FreezePositionY
  // gives the linear factor (1, 0, 1).
  auto on = [c](RigidbodyConstraints f) { return (c & int(f)) ? 0.0f : 1.0f; };
  b->rb->setLinearFactor(btVector3(on(RigidbodyConstraints::FreezePositionX), on(RigidbodyConstraints::FreezePositionY),
                                   on(RigidbodyConstraints::FreezePositionZ)));
  b->rb->setAngularFactor(btVector3(on(RigidbodyConstraints::FreezeRotationX), on(RigidbodyConstraints::FreezeRotationY),
                                    on(RigidbodyConstraints::FreezeRotationZ)));
}

// Removing the object makes Bullet forget its cached pairs, and adding it asks the pair filter
// about each overlap again. Bodies need their own calls, which also keep the world's body lists
// right.
void PhysicsWorld::Refilter(btCollisionObject* o, bool isBody) {
  if (!InWorld(o)) return;
  if (isBody) {
    auto* rb = static_cast<btRigidBody*>(o);
    world_->removeRigidBody(rb);
    world_->addRigidBody(rb, 1, -1);
  } else {
    world_->removeCollisionObject(o);
    world_->addCollisionObject(o, 1, -1);
  }
}

// ---------------------------------------------------------------- 7. joints

void PhysicsWorld::DropJoint(JointState* j) {
  if (j->constraint) {
    world_->removeConstraint(j->constraint.get());
    j->constraint.reset();
  }
  if (j->a) EraseValue(j->a->joints, j);
  if (j->b) EraseValue(j->b->joints, j);
  j->a = j->b = nullptr;
  j->dirty = true;
  dirty_ = true;
}

// Builds the constraint once its bodies are in the world. The rest frames are taken on the first
// successful pass and stored in the space of each object, not of its centre of mass, so they stay
// valid when colliders change and the centre of mass moves.
void PhysicsWorld::BuildJoint(JointState* j) {
  DropJoint(j);
  // Cleared before the early returns, so a joint that has to wait is not retried at each Sync;
  // AddBody marks it again when a body arrives.
  j->dirty = false;
  Joint* jt = j->self;
  Rigidbody* ra = jt->GetComponent<Rigidbody>();
  BodyState* A = ra ? ra->state_ : nullptr;
  if (!A) {
    Debug::LogWarning("Joint on '" + jt->gameObject()->name + "' needs a Rigidbody on the same object");
    return;
  }
  Rigidbody* rbB = jt->connectedBody();
  BodyState* B = rbB ? rbB->state_ : nullptr;
  if (!A->inWorld || (rbB && (!B || !B->inWorld)) || A == B) return;  // waits for both bodies

  JointDefinition d;
  jt->GetDefinition(d);
  if (!j->framesSet) {
    Transform* ta = jt->transform();
    Vector3 anchorW = ta->TransformPoint(jt->anchor_);
    // Both frames are built from this one world rotation, so they are aligned at rest and the
    // joint's angles start from zero there.
    btQuaternion basis = ToBt(ta->rotation()) * BasisFrom(d.axis, d.secondaryAxis);
    btTransform jointWorld(basis, ToBt(anchorW));
    j->frameA = PoseOf(ta).inverse() * jointWorld;
    if (B) {
      Transform* tb = rbB->transform();
      if (jt->autoConfigureConnectedAnchor_) {
        j->frameB = PoseOf(tb).inverse() * jointWorld;
        // The computed anchor is written back to the component, so that connectedAnchor() tells
        // the point really used.
        jt->connectedAnchor_ = tb->InverseTransformPoint(anchorW);
      } else {
        j->frameB = PoseOf(tb).inverse() * btTransform(basis, ToBt(tb->TransformPoint(jt->connectedAnchor_)));
      }
    } else {
      if (jt->autoConfigureConnectedAnchor_) {
        j->frameB = jointWorld;
        jt->connectedAnchor_ = anchorW;
      } else {
        j->frameB = btTransform(basis, ToBt(jt->connectedAnchor_));
      }
    }
    j->framesSet = true;
  }
  // Shifts the stored frames to the centres of mass, as Bullet wants them. A frame at (0, 1.5, 0)
  // on a body with com (0, 1, 0) becomes (0, 0.5, 0). Without a second body, frameB is already in
  // world space.
  btTransform fa = Offset(-A->com) * j->frameA;
  btTransform fb = B ? Offset(-B->com) * j->frameB : j->frameB;
  btRigidBody& bodyA = *A->rb;
  btRigidBody& bodyB = B ? *B->rb : btTypedConstraint::getFixedBody();
  constexpr float kDeg = Mathf::Deg2Rad;
  switch (d.type) {
    case JointDefinition::Type::Hinge: {
      // Bullet turns hinges about the frames' Z axis; ours is X.
      btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
      // The quarter turn about Y carries the frame's Z axis onto our X. Both sides get the same
      // turn, so the rest angle does not change. For the limits, a lower bound above the upper one
      // (1, -1) means free to Bullet.
      auto* h = new btHingeConstraint(bodyA, bodyB, fa * toZ, fb * toZ);
      if (d.useLimits)
        h->setLimit(d.minAngle * kDeg, d.maxAngle * kDeg);
      else
        h->setLimit(1, -1);
      j->constraint.reset(h);
      break;
    }
    case JointDefinition::Type::Character: {
      float low = std::min(d.lowTwist, d.highTwist), high = std::max(d.lowTwist, d.highTwist);
      // Bullet's twist limit is the same amount both ways, so frame A is turned to the middle of
      // the range. Limits -20 and 70 give a middle of 25 degrees and a span of 45 to each side.
      // Taking min and max first accepts swapped limits.
      btTransform mid(btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high) * kDeg));
      auto* c = new btConeTwistConstraint(bodyA, bodyB, fa * mid, fb);
      c->setLimit(std::fabs(d.swing2) * kDeg, std::fabs(d.swing1) * kDeg, 0.5f * (high - low) * kDeg);
      j->constraint.reset(c);
      break;
    }
    case JointDefinition::Type::Configurable: {
      auto* c = new btGeneric6DofSpring2Constraint(bodyA, bodyB, fa, fb, RO_XYZ);
      // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5. Equal limits lock an
      // axis and a lower limit above the upper one frees it. Angular X has separate low and high
      // limits; Y and Z are symmetric.
      for (int i = 0; i < 3; ++i) {
        switch (d.linear[i]) {
          case ConfigurableJointMotion::Locked: c->setLimit(i, 0, 0); break;
          case ConfigurableJointMotion::Limited: c->setLimit(i, -d.linearLimit, d.linearLimit); break;
          case ConfigurableJointMotion::Free: c->setLimit(i, 1, -1); break;
        }
        float lo = i == 0 ? d.lowAngularX : (i == 1 ? -d.angularY : -d.angularZ);
        float hi = i == 0 ? d.highAngularX : (i == 1 ? d.angularY : d.angularZ);
        switch (d.angular[i]) {
          case ConfigurableJointMotion::Locked: c->setLimit(3 + i, 0, 0); break;
          case ConfigurableJointMotion::Limited: c->setLimit(3 + i, lo * kDeg, hi * kDeg); break;
          case ConfigurableJointMotion::Free: c->setLimit(3 + i, 1, -1); break;
        }
      }
      j->constraint.reset(c);
      break;
    }
  }
  j->constraint->setEnabled(!(A->kinematic && (!B || B->kinematic)));
  // The second argument turns off collisions between the two joined bodies, so it is the opposite
  // of `enableCollision`.
  world_->addConstraint(j->constraint.get(), !jt->enableCollision_);
  j->a = A;
  j->b = B;
  A->joints.push_back(j);
  if (B) B->joints.push_back(j);
  A->rb->activate(true);
  if (B) B->rb->activate(true);
}

// ---------------------------------------------------------------- 8. the step

void PhysicsWorld::Sync(bool transforms) {
  bool attach = attachDirty_;
  attachDirty_ = false;
  // The contact lists get their working size with the colliders, not in the steps that need it.
  if (size_t want = 2 * colliders_.size() + 16; current_.capacity() < want) {
    current_.reserve(want);
    order_keys_.reserve(want);
    previous_.reserve(want);
    events_.reserve(want);
    exits_.reserve(64);
  }
  for (ColliderState* c : colliders_) {
    if (!c) continue;
    Collider* col = c->self;
    Transform* t = col->transform();
    if (transforms) {
      if (t->parent() != c->parent) c->placeDirty = true;
      int layer = col->gameObject()->layer & 31;
      if (layer != c->layer) {
        c->layer = layer;
        c->filterDirty = true;
      }
    }
    if (attach) c->placeDirty = true;
    // Each Transform carries a version that is compared with the one last seen, so unmoved
    // colliders cost one comparison and the scale is read just for moved ones.
    bool moved = transforms && t->poseVersion() != c->version;
    if (moved && glm::abs(t->lossyScale()) != c->scale) c->shapeDirty = true;
    if (c->placeDirty) Place(c);
    if (c->shapeDirty || !c->shape) BuildShape(c);
    if (!c->solid) {
      if (!c->object || !InWorld(c->object)) {
        EnsureOwnObject(c);
        c->version = t->poseVersion();
      } else if (moved || c->poseDirty) {
        SetOwnObjectPose(c);
        c->version = t->poseVersion();
      }
      if (c->filterDirty && c->object) {
        c->info.layer = c->layer;
        Refilter(c->object, false);
      }
    } else {
      // If the body is dirty, the Rebuild further down computes all child frames anyway, so
      // updating this one would be wasted.
      if ((moved || c->poseDirty) && !c->body->dirty) UpdateChildPose(c);
      if (moved) c->version = t->poseVersion();
      if (c->filterDirty) c->body->filterDirty = true;
    }
    c->filterDirty = false;
    c->poseDirty = false;
  }
  for (BodyState* b : bodies_) {
    Transform* t = b->self->transform();
    if (transforms) {
      int layer = b->self->gameObject()->layer & 31;
      if (layer != b->info.layer) b->filterDirty = true;
      if (t->parent() != b->parent) {
        b->parent = t->parent();
        b->depth = DepthOf(t);
        orderDirty_ = true;
      }
    }
    // Rebuild also refreshes layer, detection and filtering, so the lighter path is needed just
    // for bodies whose shape and mass are unchanged.
    if (b->dirty) {
      Rebuild(b);
    } else if (b->filterDirty) {
      b->info.layer = b->self->gameObject()->layer & 31;
      b->info.detect = b->self->detectCollisions();
      Refilter(b->rb.get(), true);
      b->filterDirty = false;
    }
  }
  for (JointState* j : joints_)
    if (j->dirty) BuildJoint(j);
  if (orderDirty_) SortBodies();
  // Cleared last, because placing, unbuilding and dropping joints set it again while this method
  // runs.
  dirty_ = false;
}

void PhysicsWorld::SortBodies() {
  order_ = bodies_;
  // Insertion sort (stable, no allocation): parents are written before their children.
  for (size_t i = 1; i < order_.size(); ++i) {
    BodyState* x = order_[i];
    size_t k = i;
    // The strict comparison leaves bodies of equal depth in their order. Depths 2, 0, 1 come out
    // as 0, 1, 2.
    while (k > 0 && order_[k - 1]->depth > x->depth) {
      order_[k] = order_[k - 1];
      --k;
    }
    order_[k] = x;
  }
  orderDirty_ = false;
}

// Carries poses from the Transforms and the Move calls into Bullet. Kinematic bodies get a target
// to reach during the step, dynamic ones are placed there directly. With `stepping` off, for
// queries between steps, Move requests, damping and the velocities for callbacks are left for the
// real step.
void PhysicsWorld::SyncBodyPoses(float dt, bool stepping) {
  for (BodyState* b : bodies_) {
    if (!b->inWorld) continue;
    Rigidbody* r = b->self;
    btRigidBody* rb = b->rb.get();
    Transform* t = r->transform();
    uint32_t v = t->poseVersion();
    bool moved = v != b->version;
    btTransform toCom = Offset(b->com);
    bool moveTo = stepping && (b->hasMovePosition || b->hasMoveRotation);
    if (b->kinematic) {
      btTransform current = rb->getWorldTransform();
      btTransform target = b->motion.target;
      if (moved) target = PoseOf(t) * toCom;
      if (moveTo) {
        // MovePosition and MoveRotation speak of the object's pose, while the target is the centre
        // of mass. It is converted, the requested parts are replaced, and it is converted back.
        btTransform obj = target * Offset(-b->com);
        if (b->hasMovePosition) obj.setOrigin(b->movePosition);
        if (b->hasMoveRotation) obj.setRotation(b->moveRotation);
        target = obj * toCom;
        b->writePose = true;
      }
      b->motion.target = target;
      if (!stepping && moved) rb->setWorldTransform(target);  // seen by queries now, still moves at the step
      // The speed the kinematic body will have in this step, for the callbacks: 0.1 m in 0.02 s is
      // 5 m/s.
      if (stepping) b->preVelocity = (target.getOrigin() - current.getOrigin()) / dt;
    } else {
      if (moved) {
        rb->setCenterOfMassTransform(PoseOf(t) * toCom);
        if (InWorld(rb)) world_->updateSingleAabb(rb);
        rb->activate(true);
      }
      if (moveTo) {
        btTransform obj = b->ObjectPose();
        if (b->hasMovePosition) obj.setOrigin(b->movePosition);
        if (b->hasMoveRotation) obj.setRotation(b->moveRotation);
        rb->setCenterOfMassTransform(obj * toCom);
        rb->activate(true);
        b->writePose = true;
      }
      if (stepping && rb->isActive()) {
        // Drag 5 at a step of 0.02 s scales the velocity by 1 / 1.1, about 0.91. This form stays
        // between 0 and 1 however large the drag is, so it cannot reverse the motion.
        if (r->drag() > 0) rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + dt * r->drag())));
        btVector3 w = rb->getAngularVelocity();
        if (r->angularDrag() > 0) w *= 1.0f / (1.0f + dt * r->angularDrag());
        float maxW = r->maxAngularVelocity();
        // Scales the vector to the limit and keeps its axis: 14 rad/s with a limit of 7 is halved.
        if (w.length2() > maxW * maxW) w *= maxW / w.length();
        rb->setAngularVelocity(w);
      }
      // Taken before the solver changes it, so that collision callbacks report the speed of the
      // impact and not the one after the bounce.
      if (stepping) b->preVelocity = rb->getLinearVelocity();
    }
    // A Move request holds for one step; a request made between steps waits until a real step uses
    // it.
    if (stepping) b->hasMovePosition = b->hasMoveRotation = false;
    b->version = v;
  }
}

void PhysicsWorld::SyncTransforms() {
  Sync(true);
  // The time passed here has no effect, since `dt` is used just when stepping.
  SyncBodyPoses(lastDt_, false);
}

void PhysicsWorld::WritePoses() {
  for (BodyState* b : order_) {
    if (!b->inWorld) continue;
    Transform* t = b->self->transform();
    btRigidBody* rb = b->rb.get();
    if (b->kinematic) {
      // Without a Move request the Transform was the source of the pose, so there is nothing to
      // write back.
      if (b->writePose) {
        btTransform obj = b->motion.target * Offset(-b->com);
        t->SetPositionAndRotation(ToVec(obj.getOrigin()), ToQuat(obj.getRotation()));
      }
    } else if (rb->isActive() || b->writePose) {
      btTransform obj = b->ObjectPose();
      t->SetPositionAndRotation(ToVec(obj.getOrigin()), ToQuat(obj.getRotation()));
    }
    b->writePose = false;
  }
  // The versions are read in a second pass, after the writes are done, so that our own changes are
  // not taken for moves by game code at the next step. Solids on child objects are left out; if
  // they look moved, UpdateChildPose finds their frame unchanged and returns.
  for (BodyState* b : order_) {
    b->version = b->self->transform()->poseVersion();
    for (ColliderState* c : b->solids)
      if (c->onBodyObject) c->version = b->version;
  }
}

// One whole step: components in, poses in, Bullet, poses out, contacts. The callbacks are not sent
// here but by Deliver, so they see the Transforms already updated. A step of zero or less is
// ignored, as velocities are divided by it.
void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  lastDt_ = dt;
  // Set during Sync alone. It tells SetOwnObjectPose that Bullet is about to refresh the boxes of
  // active objects itself.
  stepping_ = true;
  Sync(true);
  stepping_ = false;
  SyncBodyPoses(dt, true);
  // At most one substep, with the substep length equal to `dt`, makes Bullet do exactly one step
  // without splitting or interpolating.
  world_->stepSimulation(dt, 1, dt);
  WritePoses();
  FindContacts();
}

// ---------------------------------------------------------------- 9. contacts and callbacks

void PhysicsWorld::FindContacts() {
  current_.clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    ColliderState* a = ColliderOf(o0, m->getContactPoint(0).m_index0);
    ColliderState* b = ColliderOf(o1, m->getContactPoint(0).m_index1);
    if (!a || !b || a == b) continue;
    bool trigger = a->trigger || b->trigger;
    Current cur;
    cur.count = 0;
    // Bodies at rest on each other report no Stay (the pair still holds, so no Exit either).
    cur.quiet = !o0->isActive() && !o1->isActive();
    for (int k = 0; k < np; ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      // ContactAdded sets the materials just when a point is new, but points live for several
      // steps. Combining again lets friction switch between static and dynamic as the slide speed
      // changes.
      if (!trigger) CombineMaterials(p, a, b, o0, o1);
      // Bullet also reports points that are still apart. For triggers those with a gap of 1 cm or
      // more are dropped, and points beyond kMaxContacts do not fit the record.
      if ((trigger && p.getDistance() >= kContactOffset) || cur.count == Collision::kMaxContacts) continue;
      cur.points[cur.count++] = {(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, p.m_normalWorldOnB,
                                 p.getDistance()};
    }
    if (cur.count == 0) continue;
    // The smaller id becomes `a`, so the key is the same whichever way round Bullet lists the
    // pair. The normals are flipped along with the swap, so they keep pointing from b towards a.
    if (a->id > b->id) {
      std::swap(a, b);
      for (int k = 0; k < cur.count; ++k) cur.points[k].normal = -cur.points[k].normal;
    }
    cur.key = PairKey(a->id, b->id, trigger);
    cur.a = a;
    cur.b = b;
    cur.trigger = trigger;
    btVector3 va = a->body ? a->body->preVelocity : btVector3(0, 0, 0);
    btVector3 vb = b->body ? b->body->preVelocity : btVector3(0, 0, 0);
    cur.relVel = vb - va;
    current_.push_back(cur);
  }
  // Sorted by pair (small keys, not the records); a compound pair may come in several manifolds.
  order_keys_.clear();
  for (size_t k = 0; k < current_.size(); ++k) order_keys_.push_back({current_[k].key, uint32_t(k)});
  std::sort(order_keys_.begin(), order_keys_.end());
  size_t w = 0;
  for (size_t r = 0; r < order_keys_.size(); ++r) {
    // `w` counts the distinct pairs kept so far, and equal keys are neighbours after sorting.
    // Points of a repeated pair are added to its first record while there is room, and the merged
    // pair is quiet just when all its manifolds are.
    if (w > 0 && order_keys_[w - 1].first == order_keys_[r].first) {
      Current& dst = current_[order_keys_[w - 1].second];
      const Current& src = current_[order_keys_[r].second];
      dst.quiet = dst.quiet && src.quiet;
      for (int k = 0; k < src.count && dst.count < Collision::kMaxContacts; ++k) dst.points[dst.count++] = src.points[k];
      continue;
    }
    order_keys_[w++] = order_keys_[r];
  }
  order_keys_.resize(w);

  // Enter, stay and exit against the pairs of the previous step; only pairs someone listens to
  // become events.
  events_.clear();
  auto push = [this](EventType type, const Current* c, const PairRecord* p) {
    ColliderState* a = c ? c->a : p->a;
    ColliderState* b = c ? c->b : p->b;
    // A pair nobody listens to makes no event, but it is still recorded in previous_, so a
    // listener added later gets Stay and not a late Enter.
    if (!Listened(a) && !Listened(b)) return;
    Event& e = events_.emplace_back();
    e.type = type;
    e.trigger = c ? c->trigger : (p->key >> 63) != 0;
    e.a = Ref<Collider>(a->self);
    e.b = Ref<Collider>(b->self);
    e.ra = Ref<Rigidbody>(a->body ? a->body->self : nullptr);
    e.rb = Ref<Rigidbody>(b->body ? b->body->self : nullptr);
    e.count = 0;
    e.relVel = btVector3(0, 0, 0);
    if (c) {
      e.count = c->count;
      for (int k = 0; k < c->count; ++k) e.points[k] = c->points[k];
      e.relVel = c->relVel;
    }
  };
  size_t i = 0, j = 0;
  // Walks two sorted lists side by side. With pairs 2 and 5 now and 2 and 3 before: 2 is in both
  // and stays, 3 is just in the old list and exits, 5 is new and enters.
  while (i < order_keys_.size() || j < previous_.size()) {
    const Current* cur = i < order_keys_.size() ? &current_[order_keys_[i].second] : nullptr;
    if (j == previous_.size() || (cur && cur->key < previous_[j].key)) {
      push(EventType::Enter, cur, nullptr);
      ++i;
    } else if (!cur || previous_[j].key < cur->key) {
      push(EventType::Exit, nullptr, &previous_[j++]);
    } else {
      if (!cur->quiet) push(EventType::Stay, cur, nullptr);
      ++i;
      ++j;
    }
  }
  // Filled in key order, so the list is already sorted for the next step's walk.
  previous_.clear();
  for (const auto& k : order_keys_) {
    const Current& c = current_[k.second];
    previous_.push_back({c.key, c.a, c.b});
  }
}

bool PhysicsWorld::Listened(ColliderState* c) {
  c->receivers.Refresh(c->self->gameObject());
  if (!c->receivers.list.empty()) return true;
  // For a collider on the body's own object the body's receivers are the ones just checked. For
  // one on a child, the body's object hears the event too and is asked next.
  if (!c->body || c->onBodyObject) return false;
  c->body->receivers.Refresh(c->body->self->gameObject());
  return !c->body->receivers.list.empty();
}

// Sends the events of the last step. Exits caused by a callback, such as one that switches a
// collider off, go out right after the event that caused them. `delivering_` stops a nested call
// and makes removals keep their records until the end.
void PhysicsWorld::Deliver() {
  if (delivering_) return;
  delivering_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    DeliverEvent(events_[i]);
    for (size_t k = 0; k < exits_.size(); ++k) {
      // A copy, because a callback may add to exits_ and move its storage. For the same reason the
      // loop reads the size anew at each turn.
      Event e = exits_[k];
      DeliverEvent(e);
    }
    exits_.clear();
  }
  events_.clear();
  delivering_ = false;
  DrainExits();
}

void PhysicsWorld::DrainExits() {
  if (delivering_) return;
  delivering_ = true;
  for (size_t k = 0; k < exits_.size(); ++k) {
    Event e = exits_[k];
    DeliverEvent(e);
  }
  exits_.clear();
  delivering_ = false;
  // No callback is running any more, so nothing on the stack points at these records and they can
  // be freed.
  for (ColliderState* c : deadColliders_) delete c;
  deadColliders_.clear();
  for (BodyState* b : deadBodies_) delete b;
  deadBodies_.clear();
}

void PhysicsWorld::DeliverEvent(const Event& e) {
  Collider* ca = e.a.get();
  Collider* cb = e.b.get();
  // A Ref that has become null means the component was destroyed after the event was recorded;
  // neither side is told then.
  if (!ca || !cb) return;
  // A collider that left the world during this delivery has had its Exit already.
  if (e.type != EventType::Exit && (!ca->state_ || !cb->state_)) return;
  Send(ca, e, true);
  Send(cb, e, false);
}

// Tells one side of a pair. Relative velocity and normals are stored from a's point of view and
// negated for b, so each receiver sees the other as the one moving and the normal facing itself.
// Trigger callbacks get just the other collider, so no Collision is filled for them.
void PhysicsWorld::Send(Collider* self, const Event& e, bool sideA) {
  Collider* other = sideA ? e.b.get() : e.a.get();
  Rigidbody* body = sideA ? e.ra.get() : e.rb.get();
  Rigidbody* otherBody = sideA ? e.rb.get() : e.ra.get();
  if (!other) return;
  Collision col;
  if (!e.trigger) {
    col.collider = other;
    col.rigidbody = otherBody;
    col.gameObject = other->gameObject();
    col.transform = otherBody ? otherBody->transform() : other->transform();
    col.relativeVelocity = ToVec(sideA ? e.relVel : -e.relVel);
    col.contactCount = e.count;
    for (int k = 0; k < e.count; ++k) {
      ContactPoint& cp = col.contacts[k];
      cp.point = ToVec(e.points[k].point);
      cp.normal = ToVec(sideA ? e.points[k].normal : -e.points[k].normal);
      cp.separation = e.points[k].separation;
      cp.thisCollider = self;
      cp.otherCollider = other;
    }
  }
  auto call = [&](Behaviour* b) {
    if (e.trigger) {
      switch (e.type) {
        case EventType::Enter: b->OnTriggerEnter(other); break;
        case EventType::Stay: b->OnTriggerStay(other); break;
        case EventType::Exit: b->OnTriggerExit(other); break;
      }
    } else {
      switch (e.type) {
        case EventType::Enter: b->OnCollisionEnter(col); break;
        case EventType::Stay: b->OnCollisionStay(col); break;
        case EventType::Exit: b->OnCollisionExit(col); break;
      }
    }
  };
  auto sendTo = [&](GameObject* go, Receivers* cache) {
    if (!go || go->IsDestroying() || !go->activeInHierarchy()) return;
    if (cache) {
      cache->Refresh(go);
      // Walked by index with the size read each time, since a callback may change the components
      // and refresh this list. Refs to destroyed behaviours come back null and are skipped.
      for (size_t i = 0; i < cache->list.size(); ++i) {
        Behaviour* b = cache->list[i].get();
        if (b && b->isActiveAndEnabled() && !b->IsDestroying()) call(b);
      }
      return;
    }
    // Used when the collider or body has already left the world and has no record to cache in, as
    // with its last Exit. It picks the same receivers as Receivers::Refresh.
    for (size_t i = 0; i < go->componentCount(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(go->componentAt(i));
      if (!b || dynamic_cast<Collider*>(b) || dynamic_cast<Rigidbody*>(b) || dynamic_cast<Joint*>(b)) continue;
      if (b->isActiveAndEnabled() && !b->IsDestroying()) call(b);
    }
  };
  GameObject* go = self->gameObject();
  sendTo(go, self->state_ ? &self->state_->receivers : nullptr);
  // A collider on a child object also reports to the object of its body. When both are the same
  // object this is skipped, or its behaviours would be called twice.
  if (body && body->gameObject() != go) sendTo(body->gameObject(), body->state_ ? &body->state_->receivers : nullptr);
}

}  // namespace engine::detail
