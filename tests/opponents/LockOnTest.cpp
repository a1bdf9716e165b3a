// The player's lock-on on a real third-person character: the touch button locks and cycles, the
// motor hears whether there is a target, and the player's death switches it all off.
#include <cmath>

#include "../character/CharacterFixture.h"
#include "character/tHealthController.h"
#include "character/tInput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "character/skThirdPersonCamera.h"
#include "character/tMeleeCombatInput.h"
#include "character/tMeleeManager.h"
#include "character/tThirdPersonCameraListData.h"
#include "engine/anim/Animator.h"
#include "engine/prefs/Prefs.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TouchLookPad.h"
#include "opponents/PlayerAttackHandler.h"
#include "opponents/skLockOn.h"
#include "shell/GameManager.h"
#include "opponents/skLockOnMelee.h"
#include "opponents/skTargetManager.h"

namespace {

using namespace engine;
using com::skelmor::games::skLockOn;
using com::skelmor::games::skLockOnMelee;
using com::skelmor::games::skMeleeCombatInput;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;
using Tarnell::tCharacterController::InputDevice;
using Tarnell::tCharacterController::tInput;

// Drives lock-on through simulated input: a test builds a registry, enemies and a player, presses
// virtual buttons, keys, pad axes or touches, runs frames, then reads back which enemy is current
// and whether it is locked. Every enemy is a body with health and a child target point, and the
// registry hands out the points, so names are read from the parent. Input takes effect only once a
// frame has run, which is why presses and releases are separated by frames. The attack button
// tests reuse the same world and add a game manager and a melee player.
class LockOn : public charactertest::CharacterFixture {
protected:
  // Also called by hand from the tests that loop over cases. They reset the engine first, so that
  // the ground and the MainCamera object are not there twice.
  void SetUp() override {
    CharacterFixture::SetUp();
    Ground();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 1.6f, -3});
    cam->AddComponent<Camera>();
  }
  // An enemy `degrees` right of the view, `distance` m away, with its target point as a child.
  skTarget* Enemy(const char* name, float degrees, float distance) {
    // The angle is measured from +z, so sine gives x and cosine gives z. For -15 degrees at 6 m
    // the body stands at about x = -1.55, z = 5.80, to the left of the view.
    const float r = degrees * Mathf::Deg2Rad;
    GameObject* body = GameObject::Create(name);
    body->transform()->SetPosition({std::sin(r) * distance, 0, std::cos(r) * distance});
    body->AddComponent<Tarnell::tHealthController>();
    GameObject* point = GameObject::Create("Target");
    point->transform()->SetParent(body->transform());
    point->transform()->SetLocalPosition({0, 1.2f, 0});
    auto* t = point->AddComponent<skTarget>();
    t->debugMode = false;
    return t;
  }
  // The pointer returned belongs to the body's name string, so it is good only while that body
  // lives. A null target gives "none", which makes a failed comparison readable instead of
  // crashing.
  static const char* Name(const skTarget* t) { return t ? t->transform()->parent()->gameObject()->name.c_str() : "none"; }
  // Takes two frames: one sees the button go down, the next sees it released. Without the second
  // frame, the next tap would not count as a new press.
  void Tap() {
    VirtualInput::SetButtonDown("LockOn");
    Frame();
    VirtualInput::SetButtonUp("LockOn");
    Frame();
  }
};

TEST_F(LockOn, TheTouchButtonLocksThenCyclesAndTheMotorHearsOfTheTarget) {
  auto* manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
  Enemy("A", 0, 4);
  Enemy("B", -15, 6);
  Enemy("C", 15, 8);
  MakeCharacter();
  auto* lockOn = player->AddComponent<skLockOn>();
  lockOn->findTargetRate = 0;  // counts as every frame
  // The taps go through a virtual button, so the input device has to be the mobile one for them to
  // be read.
  tInput::instance()->SetInputDevice(InputDevice::Mobile);
  EXPECT_FALSE(cc->IsLockOnHasTarget());
  Frames(0.1f);
  ASSERT_EQ(skLockOn::Instance(), lockOn);
  EXPECT_TRUE(lockOn->IsAvailable());
  EXPECT_TRUE(manager->UseIndicator);
  ASSERT_EQ(std::string(Name(manager->CurrentTarget())), "A");
  EXPECT_TRUE(cc->IsLockOnHasTarget());
  EXPECT_FALSE(lockOn->HasLockOnTarget());

  std::string seen;
  // Four taps for three enemies: one to lock, two to step on, and one more to show the wrap back
  // to the first.
  for (int tap = 0; tap < 4; ++tap) {
    Tap();
    seen += Name(manager->CurrentTarget());
    EXPECT_TRUE(lockOn->HasLockOnTarget());
  }
  EXPECT_EQ(seen, "ABCA");  // the first tap locks the current one; then on, wrapping round

  // The player dies: lock-on goes, the candidates are cleared, the indicators hidden.
  cc->SetCurrentHealth(0);
  // One frame is enough for the death to be handled. The component is removed in it, so the lockOn
  // pointer from above must not be used from here on.
  Frame();
  EXPECT_EQ(skLockOn::Instance(), nullptr);
  EXPECT_EQ(player->GetComponent<skLockOn>(), nullptr);
  EXPECT_TRUE(manager->targetList.empty());
  EXPECT_FALSE(manager->UseIndicator);
  EXPECT_FALSE(skLockOn::InstanceHasTarget());
  EXPECT_FALSE(cc->IsLockOnHasTarget());
  Frames(0.1f);
  EXPECT_TRUE(manager->targetList.empty()) << "no player: no more searches";
}

TEST_F(LockOn, ASwipeOnTheLookPadWhileLockedMovesTheLockToTheNearestTargetOnThatSide) {
  // The look pad over the whole screen, as on the touch controls.
  Screen::SetSize(1280, 720);
  GameObject* canvas = GameObject::Create("UI");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  GameObject* padObject = GameObject::Create("LookPad");
  padObject->transform()->SetParent(canvas->transform());
  RectTransform* rect = RectTransform::Of(padObject);
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  // The pad needs a graphic that accepts raycasts, or the injected touches would not land on it.
  padObject->AddComponent<Image>()->raycastTarget = true;
  auto* pad = padObject->AddComponent<TouchLookPad>();
  pad->swipeLeftButton = "SwipeLeft";
  pad->swipeRightButton = "SwipeRight";
  // A swipe of `pixels` sideways (window pixels) in `frames` frames.
  auto swipe = [this](float pixels, int frames) {
    // Starts mid-screen, so that 300 pixels either way, to x = 940 or x = 340, stays inside the
    // 1280 pixel width.
    Vector2 at(640, 400);
    Input::InjectTouch(5, TouchPhase::Began, at);
    Frame();
    for (int f = 1; f <= frames; ++f) {
      // Moves in equal steps: 300 pixels in 3 frames passes x = 740, 840 and 940, while the same
      // 300 in 40 frames is only 7.5 pixels a frame.
      Input::InjectTouch(5, TouchPhase::Moved, at + Vector2(pixels * float(f) / float(frames), 0));
      Frame();
    }
    Input::InjectTouch(5, TouchPhase::Ended, at + Vector2(pixels, 0));
    // The first frame handles the lifted finger; the second lets the button that the swipe pressed
    // go again, so that one swipe cannot run into the next.
    Frame();
    Frame();
  };

  auto* manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
  // From left to right the enemies stand L (-15), A (0), R (12), RR (25). The expected moves below
  // follow this order, not the order of creation or the distance.
  Enemy("A", 0, 4);
  Enemy("L", -15, 6);
  Enemy("R", 12, 7);
  Enemy("RR", 25, 7.5f);
  MakeCharacter();
  player->AddComponent<skLockOn>()->findTargetRate = 1;
  tInput::instance()->SetInputDevice(InputDevice::Mobile);
  Frames(0.1f);
  ASSERT_EQ(std::string(Name(manager->CurrentTarget())), "A");
  // The same swipe that moves the lock to R further down, made here before anything is locked.
  swipe(300, 3);
  EXPECT_EQ(std::string(Name(manager->CurrentTarget())), "A") << "not locked: a swipe only looks";
  EXPECT_FALSE(manager->CurrentTarget()->isLocked);

  Tap();
  ASSERT_TRUE(manager->CurrentTarget()->isLocked);
  // The steps build on each other: each one starts from the target where the last one left the
  // lock. The final two swipe right from L, where a swipe that counted would move the lock to A,
  // so staying on L shows that it was ignored.
  struct Step {
    float pixels;
    int frames;
    const char* then;
  } steps[] = {{300, 3, "R"},  {300, 3, "RR"}, {300, 3, "RR"},  // nobody further right: it stays
               {-300, 3, "R"}, {-300, 3, "A"}, {-300, 3, "L"},
               {300, 40, "L"},   // slow: a look, not a swipe
               {60, 2, "L"}};    // too short
  for (const Step& s : steps) {
    swipe(s.pixels, s.frames);
    EXPECT_EQ(std::string(Name(manager->CurrentTarget())), s.then) << s.pixels << " px in " << s.frames << " frames";
    EXPECT_TRUE(manager->CurrentTarget()->isLocked);
  }
  EXPECT_FALSE(VirtualInput::GetButton("SwipeLeft"));
  EXPECT_FALSE(VirtualInput::GetButton("SwipeRight")) << "a swipe's button is let go the next frame";
}

TEST_F(LockOn, KeysAndTheGamepadLockAndMoveTheLockToo) {
  // One way of playing, with its own means to press and release the lock and the two side inputs.
  // The lambdas capture nothing, which lets them be stored as plain function pointers.
  struct Device {
    const char* what;
    InputDevice device;
    void (*lock)(bool down);
    void (*side)(int side, bool down);  // -1 left, +1 right
  } devices[] = {
      {"keyboard and mouse", InputDevice::MouseKeyboard, [](bool down) { Input::InjectMouseButton(2, down); },
       [](int side, bool down) { Input::InjectKey(side < 0 ? "Z" : "X", down); }},
      {"gamepad", InputDevice::Joystick, [](bool down) { Input::InjectPadAxis("LT", down ? 1.0f : 0.0f); },
       [](int side, bool down) { Input::InjectPadAxis("D-Pad Horizontal", down ? float(side) : 0.0f); }},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(d.what);
    // The test framework has already run the setup once, and the previous device leaves its own
    // world and held input behind. Everything is cleared before the setup runs again, so each
    // device starts with one camera and no buttons down.
    Engine::Reset();
    Input::Reset();
    VirtualInput::Reset();
    SetUp();
    if (d.device == InputDevice::Joystick) Input::InjectPadConnection(true);
    auto* manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
    Enemy("A", 0, 4);
    Enemy("L", -15, 6);
    Enemy("R", 12, 7);
    MakeCharacter();
    auto* lockOn = player->AddComponent<skLockOn>();
    // The player's bindings: the middle mouse button, the left trigger, the LOCK button.
    lockOn->lockOnInput = Tarnell::tCharacterController::GenericInput("Mouse2", false, "LT", true, "LockOn", false);
    lockOn->findTargetRate = 1;
    tInput::instance()->SetInputDevice(d.device);
    Frames(0.1f);
    ASSERT_EQ(std::string(Name(manager->CurrentTarget())), "A");
    // Held for a few frames and then released. The lock must come on once and stay on, and not
    // toggle again while the input is held or when it is let go.
    d.lock(true);
    Frames(0.05f);
    d.lock(false);
    Frames(0.05f);
    EXPECT_TRUE(manager->CurrentTarget()->isLocked);
    std::string seen;
    // Starting on A, right goes to R, left returns to A, and left again reaches L. The release in
    // between makes the two lefts separate presses.
    for (int side : {1, -1, -1}) {
      d.side(side, true);
      Frames(0.05f);
      d.side(side, false);
      Frames(0.05f);
      seen += Name(manager->CurrentTarget());
      seen += ' ';
    }
    EXPECT_EQ(seen, "R A L ");
    Input::InjectPadConnection(false);
  }
}

TEST_F(LockOn, WithoutARegistryTargetsGoAndTheLockOnHasNoTarget) {
  skTarget* lonely = Enemy("A", 0, 4);
  // A weak reference that turns false when the object is destroyed. The raw pointer beside it
  // would dangle, so only this one may be checked after the frames have run.
  Ref<GameObject> point(lonely->gameObject());
  MakeCharacter();
  player->AddComponent<skLockOn>();
  tInput::instance()->SetInputDevice(InputDevice::Mobile);
  Frames(0.1f);
  Tap();
  EXPECT_FALSE(point) << "a target with no registry removes its own point";
  EXPECT_FALSE(skLockOn::InstanceHasTarget());
  EXPECT_FALSE(cc->IsLockOnHasTarget());

  // A registry that comes later is found within a second and learns who the player is.
  GameObject::Create("Targets")->AddComponent<skTargetManager>();
  // A new enemy is needed, because the first one has lost its target point and can no longer be
  // registered.
  Enemy("B", 0, 5);
  Frames(1.1f);
  EXPECT_TRUE(skLockOn::InstanceHasTarget());
  EXPECT_TRUE(cc->IsLockOnHasTarget());
}

TEST_F(LockOn, WhileTheMeleePlayerAttacksTheCameraFramesTheTargetAndTheCharacterFacesIt) {
  // A third-person camera rig instead of the plain camera.
  World::Destroy(GameObject::FindWithTag("MainCamera"));
  // Lets the removal of the plain camera go through before the rig takes over the same tag.
  Frame();
  auto list = std::make_shared<Tarnell::tCamera::tThirdPersonCameraListData>();
  list->tpCameraStates.emplace_back("Default");
  GameObject* rig = GameObject::Create("Rig");
  rig->tag = "MainCamera";
  rig->transform()->SetPosition({0, 2, -4});
  rig->AddComponent<Camera>();
  auto* camera = rig->AddComponent<com::skelmor::games::skThirdPersonCamera>();
  camera->CameraStateList = list;
  GameObject::Create("Targets")->AddComponent<skTargetManager>();
  // Placed well off to the side: at 25 degrees the dot product with the player's starting
  // direction is about 0.91, so the 0.99 asked for below, within about 8 degrees, is only met if
  // the character really turns.
  skTarget* enemy = Enemy("A", 25, 6);
  MakeBody();
  auto* input = player->AddComponent<skMeleeCombatInput>();
  player->AddComponent<Tarnell::tMelee::tMeleeManager>();
  auto* lockOn = player->AddComponent<skLockOnMelee>();
  Frames(0.2f);
  ASSERT_EQ(lockOn->meleeCombatInput.get(), input);
  ASSERT_TRUE(lockOn->HasTarget());
  EXPECT_FALSE(lockOn->HasWeapon()) << "a melee manager without weapons";
  EXPECT_FALSE(camera->lockTarget);

  input->SetIsAttacking(true);
  Frame();
  // The camera is to frame the enemy's body, not the target point that hangs from it at 1.2 m.
  Transform* body = enemy->Character()->transform();
  EXPECT_EQ(camera->lockTarget.get(), body);
  Vector3 toEnemy = body->position() - player->transform()->position();
  // Height is dropped, because the character turns only about the vertical axis.
  toEnemy.y = 0;
  EXPECT_GT(Vec3::Dot(player->transform()->forward(), Vec3::Normalized(toEnemy)), 0.99f);

  input->SetIsAttacking(false);
  Frame();
  EXPECT_FALSE(camera->lockTarget);
}

// The attack button beside a melee player with lock-on, an enemy straight ahead at `distance` m
// (none: 0), and the gameplay controller that names the targeted enemy.
class AttackButton : public LockOn {
protected:
  // Builds the whole scene in order: saved preferences are cleared before the game manager is
  // created, the animator parameters exist before the body that uses them, and the manager learns
  // its player before the frames in which it picks the targeted enemy.
  void Arena(float distance) {
    Prefs::DeleteAll();
    {
      LogCapture quiet;  // the controller has no levels here
      gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    GameObject::Create("Targets")->AddComponent<skTargetManager>();
    if (distance > 0) Enemy("A", 0, distance);
    auto controller = Controller();
    controller->AddParameter("WeakAttack", engine::AnimatorControllerParameterType::Trigger);
    controller->AddParameter("AttackID", engine::AnimatorControllerParameterType::Int);
    MakeBody(Vector3(0.0f), controller);
    input = player->AddComponent<skMeleeCombatInput>();
    player->AddComponent<Tarnell::tMelee::tMeleeManager>();
    player->AddComponent<skLockOn>();
    gm->Player = player;
    button = GameObject::Create("Attack")->AddComponent<PlayerAttackHandler>();
    tInput::instance()->SetInputDevice(InputDevice::Mobile);
    Frames(0.2f);
  }
  // A strike shows as the WeakAttack trigger being set on the animator, so no attack animation has
  // to play.
  bool Struck() const { return player->GetComponent<Animator>()->GetBool("WeakAttack"); }
  void Press() {
    // Calls the handler directly with default event data, so no canvas or touch is needed. No
    // frame passes, which lets the tests check the state right after the press.
    PointerEventData e;
    button->OnPointerDown(e);
  }
  // Looks the enemy up by name at each call, so it needs a living "A": not usable after Arena(0)
  // or once the target has been destroyed. Both points are at the feet, so it is the distance
  // along the ground.
  float Distance() const { return Vec3::Distance(player->transform()->position(), GameObject::Find("A")->transform()->position()); }

  GameManager* gm = nullptr;
  skMeleeCombatInput* input = nullptr;
  PlayerAttackHandler* button = nullptr;
};

TEST_F(AttackButton, APressWithinReachRunsToTheTargetAndStrikesWithinAMetre) {
  Arena(8);
  ASSERT_TRUE(gm->TargetedEnemy);
  Press();
  EXPECT_TRUE(button->startRun);
  EXPECT_FALSE(Struck());
  // Stops as soon as the run ends. The limit of 240 frames makes a run that never arrives fail the
  // next check instead of hanging the test.
  for (int f = 0; f < 240 && button->startRun; ++f) Frame();
  EXPECT_FALSE(button->startRun);
  EXPECT_TRUE(Struck());
  EXPECT_LT(Distance(), 1.3f);
}

TEST_F(AttackButton, APressBeyondReachDoesNothingAndWithNoTargetStrikesAtOnce) {
  Arena(12);
  ASSERT_TRUE(gm->TargetedEnemy);
  Press();
  EXPECT_FALSE(button->startRun);
  // Time for a late run or strike to show up, which a check straight after the press would miss.
  Frames(0.5f);
  EXPECT_FALSE(Struck());
  EXPECT_NEAR(Distance(), 12.0f, 0.1f);
}

TEST_F(AttackButton, WithNoTargetAPressStrikesAtOnce) {
  Arena(0);
  Press();
  EXPECT_FALSE(button->startRun);
  Frame();  // struck in the character input's update, where a weak-attack button would be read
  EXPECT_TRUE(Struck());
}

TEST_F(AttackButton, AStickPushALockedInputOrTheTargetGoingEndsTheRunWithoutAStrike) {
  // Each case sets one of the three flags, so a run that ends can be put down to that interruption
  // alone.
  struct Case {
    const char* what;
    bool stick, lockInput, targetGoes;
  } cases[] = {{"stick", true, false, false}, {"input locked", false, true, false}, {"target goes", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    SetUp();
    Arena(8);
    Press();
    Frames(0.2f);
    ASSERT_TRUE(button->startRun);
    if (c.stick) VirtualInput::SetAxis("Horizontal", 1.0f);
    if (c.lockInput) input->_lockInput = true;
    // Taken before the interruption, so the metre allowed at the end covers all the movement after
    // it, including what the stick itself causes.
    const Vector3 was = player->transform()->position();
    if (c.targetGoes) World::Destroy(GameObject::Find("A"));
    Frames(0.1f);
    EXPECT_FALSE(button->startRun);
    // The stick and the input lock are put back before the long wait. That second then shows that
    // the run does not resume and no strike follows once the way is clear again.
    VirtualInput::SetAxis("Horizontal", 0.0f);
    input->_lockInput = false;
    Frames(1.0f);
    EXPECT_FALSE(Struck());
    EXPECT_LT(Vec3::Distance(player->transform()->position(), was), 1.0f) << "the character stops soon";
  }
}

}  // namespace
