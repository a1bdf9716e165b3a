// Trigger and collision callbacks: when they come within the frame, enter once, stay every step,
// exit when a body leaves or is switched off or destroyed, and who receives them.
#include "PhysicsFixture.h"

#include <algorithm>
#include <functional>

#include "engine/physics/Collision.h"

namespace physics_test {

// Checks which trigger and collision callbacks the physics delivers, by turning each one into a
// line of text. Listeners append lines such as "zone.TriggerEnter:ball" to one log, a function
// static that lives as long as the process. A test builds a small scene, attaches listeners,
// advances the engine, then takes the log, which also empties it. A check on taken lines therefore
// speaks for the time since the log was last emptied, so the order of stepping and taking matters.
// Tests that loop over a table of cases reset the engine, the physics and the log at the start of
// each case.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

/// Writes every physics callback (and, when asked, the frame phases) it gets.
class Listener : public Behaviour {
  COMPONENT(Listener, Behaviour)
public:
  // First part of each logged line, naming the receiver. The part after the colon is the name of
  // the other object, so both sides of one contact can be told apart.
  std::string label = "?";
  bool phases = false;
  // Switched off where a test compares the whole log with an exact list, since a lasting contact
  // would otherwise add a line every step.
  bool stays = true;
  // The last collision entered, for what the log line leaves out: contacts, normals and velocity.
  // A later enter overwrites it.
  Collision lastEnter;
  /// Called from OnTriggerEnter, for tests that change the world inside a callback.
  std::function<void(Collider*)> onTriggerEnter;

  void FixedUpdate() override {
    if (phases) Log().push_back(label + ".FixedUpdate");
  }
  void Update() override {
    if (phases) Log().push_back(label + ".Update");
  }
  void OnTriggerEnter(Collider* c) override {
    Log().push_back(label + ".TriggerEnter:" + c->gameObject()->name);
    // Runs after the line is logged, so an exit caused inside the callback, such as by switching
    // the collider off, lands behind its enter in the log.
    if (onTriggerEnter) onTriggerEnter(c);
  }
  void OnTriggerStay(Collider* c) override {
    if (stays) Log().push_back(label + ".TriggerStay:" + c->gameObject()->name);
  }
  void OnTriggerExit(Collider* c) override { Log().push_back(label + ".TriggerExit:" + c->gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    Log().push_back(label + ".CollisionEnter:" + c.gameObject->name);
    lastEnter = c;
  }
  void OnCollisionStay(const Collision& c) override {
    if (stays) Log().push_back(label + ".CollisionStay:" + c.gameObject->name);
  }
  void OnCollisionExit(const Collision& c) override {
    Log().push_back(label + ".CollisionExit:" + c.gameObject->name);
  }
};
REGISTER_COMPONENT(Listener)

namespace {

// Fixture for the callback tests, with helpers to attach listeners and to read the log.
class Callbacks : public PhysicsTest {
protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The log outlives a single test, so lines left by the previous one must go before this one
    // counts its own.
    Log().clear();
  }
  // Puts a listener on the object that owns the given component, so a collider or a body will do.
  // The label is free and need not match the object's name; the listener is returned so that the
  // caller can set its switches.
  static Listener* Listen(Component* c, const std::string& label) {
    auto* l = c->gameObject()->AddComponent<Listener>();
    l->label = label;
    return l;
  }
  // Swaps the shared log with an empty vector: the caller gets the lines so far and the next Take
  // starts from nothing.
  static std::vector<std::string> Take() {
    std::vector<std::string> v;
    v.swap(Log());
    return v;
  }
  // Counts lines equal to the whole text, so receiver, event and other object must all match.
  static int Count(const std::vector<std::string>& log, const std::string& line) {
    return int(std::count(log.begin(), log.end(), line));
  }
  /// A ball that floats (no gravity).
  static Rigidbody* Ball(const std::string& name, const Vector3& pos, float radius = 0.25f) {
    Rigidbody* rb = Body(Sphere(name, pos, radius));
    rb->SetUseGravity(false);
    return rb;
  }
};

TEST_F(Callbacks, TriggersEnterOnceStayEveryStepAndExitOnce) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  Listen(zone, "zone");
  Rigidbody* ball = Ball("ball", {-3, 0, 0});
  Listen(ball, "ball");
  // At 5 m/s the ball moves 0.1 m per step, so 60 steps carry it from x = -3 to about x = 3, well
  // past the far side.
  ball->SetVelocity({5, 0, 0});
  Steps(60);  // through the zone and out: inside from x = -1.25 to 1.25, 25 steps
  auto log = Take();
  EXPECT_EQ(Count(log, "zone.TriggerEnter:ball"), 1);
  EXPECT_EQ(Count(log, "ball.TriggerEnter:zone"), 1);
  EXPECT_EQ(Count(log, "zone.TriggerExit:ball"), 1);
  EXPECT_EQ(Count(log, "ball.TriggerExit:zone"), 1);
  int stays = Count(log, "zone.TriggerStay:ball");
  // The first of the roughly 25 steps inside gives the enter and no stay, which leaves about 24.
  // The range allows a step or so either way at the two faces.
  EXPECT_GE(stays, 23);
  EXPECT_LE(stays, 26);
  // Index of the first line equal to s, or the log's size if there is none.
  auto at = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  EXPECT_LT(at("zone.TriggerEnter:ball"), at("zone.TriggerStay:ball"));
  // Searching from the back finds the last stay. For a line at index i, rend minus its reverse
  // iterator is i + 1, hence the + 1 on the right: together they ask that the last stay comes
  // before the exit.
  EXPECT_LT(log.rend() - std::find(log.rbegin(), log.rend(), "zone.TriggerStay:ball"), at("zone.TriggerExit:ball") + 1);
}

TEST_F(Callbacks, CallbacksComeAfterFixedUpdateAndBeforeUpdate) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  Listener* l = Listen(zone, "zone");
  l->phases = true;
  // With stays off, the second step of the two-step frame below adds just its FixedUpdate line.
  l->stays = false;
  Ball("ball", {0, 0, 0});
  // A frame of exactly one fixed step, so FixedUpdate, the callbacks and Update appear once each
  // and their order can be compared as a list.
  Engine::Frame(Time::fixedDeltaTime);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone.FixedUpdate", "zone.TriggerEnter:ball", "zone.Update"}));
  // Two steps in one frame: each step's callbacks follow its own FixedUpdate.
  Ball("late", {0.5f, 0, 0});
  Engine::Frame(Time::fixedDeltaTime * 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone.FixedUpdate", "zone.TriggerEnter:late", "zone.FixedUpdate",
                                              "zone.Update"}));
}

TEST_F(Callbacks, CollisionsCarryContactsNormalsAndTheImpactVelocity) {
  BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Listener* g = Listen(ground, "ground");
  Rigidbody* ball = Body(Sphere("ball", {0, 2, 0}, 0.5f));
  Listener* b = Listen(ball, "ball");
  // Stops at the step that logs the enter, so no resting steps are used up before the stays are
  // counted below. The limit of 60 keeps a ball that never lands from looping forever; the fall
  // takes about 0.55 s, or 28 steps.
  for (int i = 0; i < 60 && Count(Log(), "ball.CollisionEnter:ground") == 0; ++i) Steps(1);
  ASSERT_EQ(Count(Take(), "ball.CollisionEnter:ground"), 1);
  const Collision& c = b->lastEnter;
  EXPECT_EQ(c.collider, ground);
  // The ground has no Rigidbody, so the ball's collision carries a null one, while the transform
  // still leads to the ground.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.transform, ground->transform());
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.02f);
  EXPECT_LT(c.contacts[0].separation, 0.02f) << "within the contact offset";
  EXPECT_EQ(c.contacts[0].thisCollider, ball->GetComponent<Collider>());
  // Falling 1.5 m: about 5.4 m/s; the ground sees the ball coming down at it.
  EXPECT_GT(c.relativeVelocity.y, 4.5f);
  // The velocity is the other side's minus the receiver's own. For the ball that is 0 - (-5.4) =
  // +5.4, and for the ground the same number with the sign turned, as checked below.
  EXPECT_LT(c.relativeVelocity.y, 6.0f);
  const Collision& cg = g->lastEnter;
  EXPECT_EQ(cg.rigidbody, ball);
  EXPECT_EQ(cg.transform, ball->transform());
  EXPECT_NEAR(cg.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(cg.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
  // Resting: a stay per step, no new enter. Lifted away: one exit.
  Steps(20);
  auto log = Take();
  EXPECT_EQ(Count(log, "ball.CollisionStay:ground"), 20);
  EXPECT_EQ(Count(log, "ball.CollisionEnter:ground"), 0);
  ball->SetUseGravity(false);
  // The ball is set far above the ground without any step in between, so the exit has to come from
  // the next steps finding the pair apart.
  ball->transform()->SetPosition({0, 5, 0});
  Steps(2);
  log = Take();
  EXPECT_EQ(Count(log, "ball.CollisionExit:ground"), 1);
  EXPECT_EQ(Count(log, "ground.CollisionExit:ball"), 1);
  EXPECT_EQ(Count(log, "ball.CollisionStay:ground"), 0);
}

TEST_F(Callbacks, ExitComesWhenAColliderIsSwitchedOffOrDestroyed) {
  // The four ways a collider can leave the world. Disabling and deactivating act at once, while
  // Destroy takes effect at the end of the frame.
  enum Action { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };
  struct Case {
    const char* name;
    Action action;
    bool ballHearsExit;  // the ball's own listener still runs
    int staysBefore;     // destruction waits for the end of the frame
  } cases[] = {
      {"collider disabled", DisableCollider, true, 0},
      {"object deactivated", DeactivateObject, false, 0},
      {"object destroyed", DestroyObject, false, 1},
      {"collider destroyed", DestroyCollider, true, 1},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    // Cleared after the resets, so whatever tearing down the last case might log is not counted in
    // this one.
    Log().clear();
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    Listen(zone, "zone");
    Rigidbody* ball = Ball("ball", {0, 0, 0});
    Listen(ball, "ball");
    Steps(3);
    // Three steps give one enter and two stays, which shows the contact was established before the
    // action.
    ASSERT_EQ(Count(Take(), "zone.TriggerStay:ball"), 2) << c.name;
    Collider* col = ball->GetComponent<Collider>();
    switch (c.action) {
      case DisableCollider: col->SetEnabled(false); break;
      case DeactivateObject: ball->gameObject()->SetActive(false); break;
      case DestroyObject: Destroy(ball->gameObject()); break;
      case DestroyCollider: Destroy(col); break;
    }
    Steps(3);
    auto log = Take();
    EXPECT_EQ(Count(log, "zone.TriggerExit:ball"), 1) << c.name;
    // After Destroy the first of the three steps still finds the collider and logs one stay. After
    // disabling or deactivating there is none.
    EXPECT_EQ(Count(log, "zone.TriggerStay:ball"), c.staysBefore) << c.name;
    EXPECT_EQ(Count(log, "ball.TriggerExit:zone"), c.ballHearsExit ? 1 : 0) << c.name;
  }
}

TEST_F(Callbacks, ASwitchedOffColliderExitsAtOnceAndEntersAgainWhenBack) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  Listen(zone, "zone")->stays = false;
  Rigidbody* ball = Ball("ball", {0, 0, 0});
  Steps(1);
  ASSERT_EQ(Take(), std::vector<std::string>{"zone.TriggerEnter:ball"});
  ball->GetComponent<Collider>()->SetEnabled(false);
  // No step runs between SetEnabled and this Take, so the exit can only have been logged inside
  // the call.
  EXPECT_EQ(Take(), std::vector<std::string>{"zone.TriggerExit:ball"}) << "delivered during SetEnabled";
  ball->GetComponent<Collider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"zone.TriggerEnter:ball"});
}

// A hit box is switched on and off for every attack: each time it is switched on it must touch
// with the shape, place and trigger flag it has then, whatever changed while it was off.
TEST_F(Callbacks, AHitBoxSwitchedOnAgainTouchesAsItIsThen) {
  struct Case {
    const char* name;
    float radius;
    std::function<void(SphereCollider*)> whileOff;
    int enters;  // the dummy's Enter from the fist after it is switched on
  };
  // The fist's centre is at x = 1 and the dummy's face at 1.35. Radius 0.5 reaches 1.5 and
  // touches; radius 0.2 reaches 1.2 and does not. Moved in, 1.3 + 0.2 = 1.5 touches; scaled up,
  // 0.2 * 2.5 = 0.5 touches as well. Made solid, the fist belongs to a kinematic body against a
  // static box, which gives no trigger events.
  const Case cases[] = {
      {"unchanged, touching", 0.5f, [](SphereCollider*) {}, 1},
      {"unchanged, apart", 0.2f, [](SphereCollider*) {}, 0},
      {"grown", 0.2f, [](SphereCollider* f) { f->SetRadius(0.5f); }, 1},
      {"shrunk", 0.5f, [](SphereCollider* f) { f->SetRadius(0.2f); }, 0},
      {"moved in", 0.2f, [](SphereCollider* f) { f->transform()->SetLocalPosition({1.3f, 1, 0}); }, 1},
      {"moved away", 0.5f, [](SphereCollider* f) { f->transform()->SetLocalPosition({-1, 1, 0}); }, 0},
      {"scaled up", 0.2f, [](SphereCollider* f) { f->transform()->SetLocalScale(Vector3(2.5f)); }, 1},
      {"made solid", 0.5f, [](SphereCollider* f) { f->SetIsTrigger(false); }, 0},
      {"destroyed", 0.5f, [](SphereCollider* f) { Destroy(f->gameObject()); }, 0},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    Log().clear();
    GameObject* fighter = Make("fighter", {0, 0, 0});
    // The dummy has no body, so the fighter's kinematic one is what lets the fist, its child,
    // raise events at all.
    fighter->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SphereCollider* fist = Sphere("fist", {1, 1, 0}, c.radius, fighter);
    fist->SetIsTrigger(true);
    Listen(fist, "fist")->stays = false;
    BoxCollider* dummy = Box("dummy", {1.6f, 1, 0}, {0.5f, 2, 0.5f});  // its near face at x = 1.35
    Listen(dummy, "dummy")->stays = false;
    Steps(1);
    // The limit of 0.3 merely separates the two starting radii, 0.2 and 0.5.
    ASSERT_EQ(Count(Take(), "dummy.TriggerEnter:fist"), c.radius > 0.3f ? 1 : 0) << c.name;
    // Off and on twice: the second time nothing changes while it is off.
    for (int round = 0; round < 2; ++round) {
      fist->SetEnabled(false);
      Steps(1);
      // Changed after one step with the fist off, and followed by another, so the change happens
      // entirely while the collider is out of the simulation.
      if (round == 0) c.whileOff(fist);
      Steps(1);
      // The fist is gone after the step above, so this case must leave the loop before the pointer
      // is used again.
      if (round == 0 && std::string(c.name) == "destroyed") {
        fighter->transform()->SetPosition({0.1f, 0, 0});  // the world goes on without it
        Steps(2);
        EXPECT_EQ(Count(Take(), "dummy.TriggerEnter:fist"), 0) << c.name;
        break;
      }
      // Drops the exit logged when the fist was switched off, leaving only what follows the switch
      // back on.
      Take();
      fist->SetEnabled(true);
      Steps(2);
      auto log = Take();
      // Both rounds expect the same count: the change made in round 0 is still there in round 1,
      // where the fist is only switched off and on.
      EXPECT_EQ(Count(log, "dummy.TriggerEnter:fist"), c.enters) << c.name << ", round " << round;
      EXPECT_EQ(Count(log, "fist.TriggerEnter:dummy"), c.enters) << c.name << ", round " << round;
    }
  }
}

TEST_F(Callbacks, OnlyEnabledBehavioursOfActiveObjectsHearCallbacks) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  Listen(zone, "on")->stays = false;
  // Both listeners sit on the same object and differ only in being enabled, so the missing "off"
  // lines come from that switch alone.
  Listener* off = Listen(zone, "off");
  off->SetEnabled(false);
  Ball("ball", {0, 0, 0});
  Steps(2);
  EXPECT_EQ(Take(), std::vector<std::string>{"on.TriggerEnter:ball"});
}

TEST_F(Callbacks, ChildCollidersReportToTheirObjectAndToTheirBody) {
  GameObject* fighter = Make("fighter", {0, 0, 0});
  auto* rb = fighter->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Listen(rb, "fighter")->stays = false;
  SphereCollider* hand = Sphere("hand", {1, 1, 0}, 0.2f, fighter);
  hand->SetIsTrigger(true);
  Listen(hand, "hand")->stays = false;
  // Its near face is at x = 1.3 - 0.25 = 1.05, and the hand reaches 1.2, so they overlap from the
  // first step.
  BoxCollider* dummy = Box("dummy", {1.3f, 1, 0}, {0.5f, 2, 0.5f});
  Listen(dummy, "dummy")->stays = false;
  Steps(1);
  auto log = Take();
  // Sorted because the test is about who hears the event, not in which order. The dummy hears once
  // and is given the hand's collider, not the body's object.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"dummy.TriggerEnter:hand", "fighter.TriggerEnter:dummy",
                                           "hand.TriggerEnter:dummy"}));
  // The hand moves with its body: moving the body out takes the hand out.
  fighter->transform()->SetPosition({-5, 0, 0});
  Steps(2);
  log = Take();
  EXPECT_EQ(Count(log, "hand.TriggerExit:dummy"), 1);
  EXPECT_EQ(Count(log, "fighter.TriggerExit:dummy"), 1);
}

// Each case overlaps the ground from the start, as the sphere's lowest point is at 0.4 - 0.5 =
// -0.1. Silence is therefore due to the setup and not to distance.
TEST_F(Callbacks, NoCallbacksWithoutABodyOrWhenCollisionsAreIgnored) {
  enum Setup { StaticTriggerOnStatic, KinematicTriggerOnStatic, Ignored, IgnoredLayers, NotDetecting, KinematicOnStatic };
  struct Case {
    const char* name;
    Setup setup;
    bool events;
  } cases[] = {
      {"static trigger on a static box", StaticTriggerOnStatic, false},
      {"kinematic trigger on a static box", KinematicTriggerOnStatic, true},
      {"ignored pair", Ignored, false},
      {"ignored layers", IgnoredLayers, false},
      {"body not detecting collisions", NotDetecting, false},
      {"kinematic solid on a static box", KinematicOnStatic, false},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    Log().clear();
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Listen(ground, "ground");
    SphereCollider* s = Sphere("thing", {0, 0.4f, 0}, 0.5f);
    switch (c.setup) {
      case StaticTriggerOnStatic: s->SetIsTrigger(true); break;
      case KinematicTriggerOnStatic:
        s->SetIsTrigger(true);
        Body(s)->SetIsKinematic(true);
        break;
      case Ignored:
        Body(s);
        Physics::IgnoreCollision(s, ground);
        // Asked with the two colliders swapped, since the ignored pair has no order. The layer
        // check below does the same.
        EXPECT_TRUE(Physics::GetIgnoreCollision(ground, s));
        break;
      case IgnoredLayers:
        Body(s);
        s->gameObject()->layer = 9;
        Physics::IgnoreLayerCollision(9, 0);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
        break;
      case NotDetecting: Body(s)->SetDetectCollisions(false); break;
      case KinematicOnStatic: Body(s)->SetIsKinematic(true); break;
    }
    Steps(40);
    // Any line counts as an event, whether enter, stay or exit, of a trigger or a collision.
    EXPECT_EQ(!Take().empty(), c.events) << c.name;
    // These three have a body under gravity that nothing holds up. In 40 steps, 0.8 s, it falls
    // about 3 m, so its centre ends far below zero.
    if (c.setup == Ignored || c.setup == IgnoredLayers || c.setup == NotDetecting) {
      EXPECT_LT(s->transform()->position().y, 0.0f) << c.name << ": falls through";
    }
  }
}

TEST_F(Callbacks, IgnoringAPairWhileTouchingEndsTheContact) {
  BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* ball = Body(Sphere("ball", {0, 0.5f, 0}, 0.5f));
  Listen(ball, "ball")->stays = false;
  Steps(5);
  // The ball starts exactly on the surface, its centre at 0.5 with radius 0.5, so it enters
  // without a fall.
  ASSERT_EQ(Take(), std::vector<std::string>{"ball.CollisionEnter:ground"});
  Physics::IgnoreCollision(ball->GetComponent<Collider>(), ground);
  Steps(2);
  EXPECT_EQ(Take(), std::vector<std::string>{"ball.CollisionExit:ground"});
  // Passing false lifts the ignore again, and the query confirms it with the pair swapped.
  Physics::IgnoreCollision(ball->GetComponent<Collider>(), ground, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(ground, ball->GetComponent<Collider>()));
}

TEST_F(Callbacks, TurningASolidIntoATriggerEndsTheCollisionAndStartsTheOverlap) {
  BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Listen(ground, "ground")->stays = false;
  Rigidbody* ball = Body(Sphere("ball", {0, 0.5f, 0}, 0.5f));
  Steps(5);
  ASSERT_EQ(Take(), std::vector<std::string>{"ground.CollisionEnter:ball"});
  ball->GetComponent<Collider>()->SetIsTrigger(true);
  Steps(1);
  auto log = Take();
  std::sort(log.begin(), log.end());
  // One step must give both: the solid contact ends and the overlap begins. Sorting makes the
  // comparison independent of which is delivered first.
  EXPECT_EQ(log, (std::vector<std::string>{"ground.CollisionExit:ball", "ground.TriggerEnter:ball"}));
  Steps(40);
  // The ground's underside is at -1, so a ball of radius 0.5 is clear of it below -1.5. The limit
  // of -1.6 makes sure the exit is due.
  EXPECT_LT(ball->transform()->position().y, -1.6f) << "a trigger falls through, and out of the ground";
  EXPECT_EQ(Take(), std::vector<std::string>{"ground.TriggerExit:ball"});
}

TEST_F(Callbacks, CallbacksMayChangeTheWorld) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  Listener* l = Listen(zone, "zone");
  l->stays = false;
  // On enter: switch the visitor's collider off, destroy another visitor, and add a new one.
  l->onTriggerEnter = [](Collider* other) {
    if (other->gameObject()->name == "a") {
      other->SetEnabled(false);
      Destroy(GameObject::Find("b"));
      Ball("c", {0, 0, 0});
    }
  };
  Ball("a", {0, 0, 0});
  Ball("b", {0, 0.5f, 0});
  Steps(3);
  auto log = Take();
  EXPECT_EQ(Count(log, "zone.TriggerEnter:a"), 1);
  EXPECT_EQ(Count(log, "zone.TriggerExit:a"), 1);
  // Whether "b" enters before it is destroyed depends on the order of delivery, so either is
  // accepted, as long as each enter has its exit.
  EXPECT_EQ(Count(log, "zone.TriggerExit:b"), Count(log, "zone.TriggerEnter:b"));
  // A body created inside a callback joins the simulation and enters within the three steps.
  EXPECT_EQ(Count(log, "zone.TriggerEnter:c"), 1);
}

}  // namespace
}  // namespace physics_test
