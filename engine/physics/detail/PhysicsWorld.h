#pragma once
/// The Bullet world behind the physics components (private to engine/physics; no game code
/// includes this). Index:
///   1. records per collider, body and joint
///   2. PhysicsWorld: registration, the sync of pending changes and Transforms, the step,
///      contact pairs and the callbacks they produce
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {
class Behaviour;
class Collider;
class GameObject;
class Joint;
class PhysicMaterial;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyState;
struct ColliderState;
struct JointState;

// ---------------------------------------------------------------- 1. records

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

/// What the pair filter and the queries know about one Bullet object (its user pointer).
struct ObjectInfo {
  BodyState* body = nullptr;          ///< set on a rigid body's own object
  ColliderState* collider = nullptr;  ///< set on a collider's own object (static or trigger)
  const BodyState* owner = nullptr;   ///< the body the object moves with; nullptr: static
  Motion motion = Motion::Static;
  int layer = 0;
  bool trigger = false;
  bool inert = false;  ///< a body without solid colliders takes part in no contact
  bool detect = true;
};

/// The behaviours of one object that get physics callbacks; rebuilt when its components change.
struct Receivers {
  size_t count = SIZE_MAX;
  uint32_t lastId = 0;
  std::vector<Ref<Behaviour>> list;
  /// Up to date for `go` (cheap when nothing changed).
  void Refresh(GameObject* go);
};

struct ColliderState {
  Collider* self = nullptr;
  uint32_t id = 0;
  ScaledShape geo;
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVerts;
  std::vector<int> meshIndices;
  Vector3 scale{1.0f};
  // Placement.
  BodyState* body = nullptr;  ///< attached rigid body
  bool solid = false;         ///< part of the body's own shape (else it has its own object)
  bool trigger = false;       ///< the trigger flag it was placed with
  bool onBodyObject = false;  ///< on the same scene object as its body
  btCollisionObject* object = nullptr;  ///< its own object (static colliders and triggers)
  btCollisionObject* spareObject = nullptr;  ///< its own object kept out of the world while switched off
  ObjectInfo info;
  btTransform local = btTransform::getIdentity();  ///< shape frame in its Bullet object's frame
  // Change tracking.
  uint32_t version = 0;
  Transform* parent = nullptr;
  int layer = 0;
  bool shapeDirty = true;
  bool placeDirty = true;
  bool poseDirty = true;
  bool filterDirty = false;
  Receivers receivers;

  /// The Bullet object the shape is part of.
  btCollisionObject* BulletObject() const;
  /// The shape's frame in the world as physics has it.
  btTransform WorldFrame() const;
  ~ColliderState() {
    delete spareObject;
    delete shape;
  }
};

/// A kinematic body's goal for the next step (Bullet reads it and derives the velocity).
struct KinematicTarget : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyState {
  Rigidbody* self = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  KinematicTarget motion;
  std::vector<ColliderState*> solids;
  std::vector<ColliderState*> triggers;
  std::vector<JointState*> joints;
  btVector3 com{0, 0, 0};  ///< centre of mass in the body object's frame (world units)
  ObjectInfo info;
  uint32_t version = 0;
  Transform* parent = nullptr;
  int depth = 0;
  bool dirty = true;
  bool inWorld = false;
  bool kinematic = false;  ///< as built
  bool filterDirty = false;
  bool hasMovePosition = false, hasMoveRotation = false, writePose = false;
  btVector3 movePosition{0, 0, 0};
  btQuaternion moveRotation = btQuaternion::getIdentity();
  btVector3 preVelocity{0, 0, 0};
  Receivers receivers;

  /// The body object's pose (centre of mass taken off).
  btTransform ObjectPose() const;
};

struct JointState {
  Joint* self = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  bool dirty = true;
  bool framesSet = false;
  btTransform frameA = btTransform::getIdentity();  ///< in A's object frame
  btTransform frameB = btTransform::getIdentity();  ///< in B's object frame (world without B)
};

// ---------------------------------------------------------------- 2. the world

class PhysicsWorld {
public:
  /// The world, made on first use; nullptr from Existing() before that.
  static PhysicsWorld& Get();
  static PhysicsWorld* Existing();

  // ---- registration (components call these) ----
  void AddCollider(Collider* c);
  /// `notify`: deliver Exit callbacks for its touching pairs now. `park`: the collider is only
  /// switched off; its record (shape, own Bullet object, receivers) waits for it to come back, so
  /// that switching it on and off (hit boxes in every attack) allocates nothing.
  void RemoveCollider(Collider* c, bool notify, bool park = false);
  void ColliderChanged(Collider* c, bool shape);  ///< also for a parked record
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void BodyChanged(Rigidbody* b);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void JointChanged(Joint* j);

  // ---- settings ----
  btVector3 gravity{0, -9.81f, 0};
  void SetGravity(const btVector3& g);
  uint32_t layerCollides[32];
  void IgnoreLayerCollision(int a, int b, bool ignore);
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool IsIgnored(uint32_t idA, uint32_t idB) const;

  // ---- stepping ----
  /// Builds what is pending; with `transforms`, also picks up moved Transforms and layers.
  void Sync(bool transforms);
  void SyncPending() {
    if (dirty_) Sync(false);
  }
  /// Picks up moved Transforms now (bodies are teleported; kinematic ones still move at the step).
  void SyncTransforms();
  /// One step: Transforms in, Bullet step, poses out, contact pairs found.
  void Step(float dt);
  /// The callbacks of the last step.
  void Deliver();
  /// Drops everything (components are taken back at the next sync).
  void Reset();

  btDiscreteDynamicsWorld* world() const { return world_.get(); }
  btCollisionDispatcher* dispatcher() const { return dispatcher_.get(); }
  /// The collider a point of contact or a hit belongs to (`index`: compound child index).
  static ColliderState* ColliderOf(const btCollisionObject* o, int index);
  bool ShouldCollide(const ObjectInfo& a, const ObjectInfo& b) const;
  btBroadphaseInterface* broadphase() const { return broadphase_.get(); }
  /// Bodies in the world (read-only use by the components).
  const std::vector<BodyState*>& bodies() const { return bodies_; }
  /// Friends of the components: apply a Rigidbody setting that needs no rebuild.
  void ApplyBodySettings(BodyState* b) {
    ApplyGravity(b);
    ApplyFactors(b);
  }

private:
  PhysicsWorld();
  void CreateWorld();

  void Place(ColliderState* c);
  void Detach(ColliderState* c);
  void BuildShape(ColliderState* c);
  void EnsureOwnObject(ColliderState* c);
  void SetOwnObjectPose(ColliderState* c);
  void UpdateChildPose(ColliderState* c);
  void Unbuild(BodyState* b);
  void Rebuild(BodyState* b);
  void Refilter(btCollisionObject* o, bool isBody);
  void ApplyGravity(BodyState* b);
  void ApplyFactors(BodyState* b);
  void BuildJoint(JointState* j);
  void DropJoint(JointState* j);
  void SyncBodyPoses(float dt, bool stepping);
  void WritePoses();
  void FindContacts();
  void SortBodies();

  struct PairRecord {
    uint64_t key;
    ColliderState* a;
    ColliderState* b;
  };
  struct ContactData {
    btVector3 point, normal;  ///< normal points towards `a`
    float separation;
  };
  enum class EventType : uint8_t { Enter, Stay, Exit };
  struct Event {
    EventType type;
    bool trigger;
    Ref<Collider> a, b;
    Ref<Rigidbody> ra, rb;
    int count = 0;
    ContactData points[Collision::kMaxContacts];
    btVector3 relVel{0, 0, 0};  ///< velocity of b relative to a
  };
  struct Current {
    uint64_t key;
    ColliderState* a;
    ColliderState* b;
    bool trigger;
    bool quiet;  ///< both objects asleep
    int count;
    ContactData points[Collision::kMaxContacts];
    btVector3 relVel;
  };
  void DeliverEvent(const Event& e);
  /// Some enabled behaviour on the collider's object or its body's object hears callbacks.
  bool Listened(ColliderState* c);
  void DrainExits();
  void Send(Collider* self, const Event& e, bool sideA);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  btEmptyShape emptyShape_;

  std::vector<ColliderState*> colliders_;  // by id; nullptr for free ids
  std::vector<uint32_t> freeIds_;
  std::vector<BodyState*> bodies_;
  std::vector<BodyState*> order_;  // bodies by hierarchy depth (parents first)
  std::vector<JointState*> joints_;
  std::vector<std::pair<uint32_t, uint32_t>> ignored_;  // instance ids, sorted
  // The same pairs as an open-addressed hash table (0: empty), looked up by the pair filter for
  // every overlap Bullet finds in a step; rebuilt at the first look-up after the pairs change.
  mutable std::vector<uint64_t> ignoredTable_;
  mutable bool ignoredTableDirty_ = true;
  bool dirty_ = true;
  bool attachDirty_ = false;
  bool orderDirty_ = true;
  float lastDt_ = 0.02f;
  bool stepping_ = false;  ///< the sync right before a Bullet step

  std::vector<Current> current_;
  std::vector<std::pair<uint64_t, uint32_t>> order_keys_;  // (pair key, index in current_)
  std::vector<PairRecord> previous_;
  std::vector<Event> events_;
  std::vector<Event> exits_;
  bool delivering_ = false;
  // Records removed while callbacks run are freed after them.
  std::vector<ColliderState*> deadColliders_;
  std::vector<BodyState*> deadBodies_;
};

}  // namespace engine::detail
