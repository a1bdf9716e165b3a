// The character's controls: named inputs on every device, device switching, the input
// component's handlers, and the two state behaviours.
#include <cmath>

#include "CharacterFixture.h"
#include "character/skThirdPersonCamera.h"
#include "character/skTimeScaleSMB.h"
#include "character/tHUDController.h"
#include "character/skTriggerSoundSMB.h"
#include "character/tInput.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace charactertest {
namespace {

using namespace engine;
using Tarnell::tDamage;
using Tarnell::tCharacterController::GenericInput;
using Tarnell::tCharacterController::InputDevice;
using Tarnell::tCharacterController::tInput;

// Tests of the named inputs on their own and of the character driven by them. Injected and virtual
// input is picked up when a frame runs, so each test sets its input first, runs a frame and then
// reads the result.
class Controls : public CharacterFixture {
protected:
  // Forces a device, which decides the name a GenericInput reads: in Mobile it is the last one
  // given, looked up in VirtualInput.
  static void UseDevice(InputDevice d) { tInput::instance()->SetInputDevice(d); }
};

// Held and down follow different rules. Held is true from 0.5 upwards, so 0.5 itself counts and
// 0.3 does not. Down fires on the first held frame and is armed again when the axis reads 0, which
// keeps a trigger hovering around half from firing repeatedly.
TEST_F(Controls, AnAxisReadAsAButtonPressesAtHalfAndFiresItsEdgeOnceUntilBackAtZero) {
  UseDevice(InputDevice::Mobile);
  GenericInput trigger("", false, "", false, "RT", true);
  // The inverted input reads the negative side of the same axis, so of all the steps just -0.6
  // holds it.
  GenericInput inverted("", false, false, "", false, false, "RT", true, true);
  struct Step {
    float raw;
    bool held, down, invertedHeld;
  } steps[] = {
      {0.3f, false, false, false}, {0.5f, true, true, false},  {0.9f, true, false, false},
      {0.2f, false, false, false}, {0.6f, true, false, false},  // not back at 0 yet: no new edge
      {0.0f, false, false, false}, {0.7f, true, true, false},   {-0.6f, false, false, true},
  };
  for (auto& s : steps) {
    VirtualInput::SetAxis("RT", s.raw);
    Frame();
    EXPECT_EQ(trigger.GetButton(), s.held) << s.raw;
    EXPECT_EQ(trigger.GetButtonDown(), s.down) << s.raw;
    EXPECT_EQ(inverted.GetButton(), s.invertedHeld) << s.raw;
  }
}

// Release is reported when the axis is back at 0, not when it falls below half: 0.4 gives nothing,
// the first 0 after it gives the edge and the next 0 none. The opening 0 has no press before it
// and stays silent.
TEST_F(Controls, AxisReleaseEdge) {
  UseDevice(InputDevice::Mobile);
  GenericInput trigger("", false, "", false, "RT", true);
  std::vector<bool> ups;
  for (float raw : {0.0f, 0.8f, 0.4f, 0.0f, 0.0f}) {
    VirtualInput::SetAxis("RT", raw);
    Frame();
    ups.push_back(trigger.GetAxisButtonUp());
  }
  EXPECT_EQ(ups, (std::vector<bool>{false, false, false, true, false}));
}

// The window of 0.3 s is 18 frames long. 17 frames fall inside it and 19 outside, and the exact
// boundary is left out because summed frame times may land on either side of it.
TEST_F(Controls, DoubleTapCountsOnlyASecondPressWithinTheWindow) {
  UseDevice(InputDevice::Mobile);
  struct Case {
    int framesBetween;
    bool doubleTap;
  } cases[] = {{10, true}, {17, true}, {19, false}, {40, false}};
  for (auto& c : cases) {
    // A new input for each case, so no earlier tap is remembered.
    GenericInput tap("", "", "B");
    // Presses for one frame and returns what the double tap read in that frame. The release is set
    // after the read and is picked up by the next frame.
    auto press = [&] {
      VirtualInput::SetButtonDown("B");
      Frame();
      bool d = tap.GetDoubleButtonDown(0.3f);
      VirtualInput::SetButtonUp("B");
      return d;
    };
    EXPECT_FALSE(press());
    bool result = false;
    // The second press has its own frame, so one frame fewer is run here: for 10 frames apart, 9
    // pass and the press is the tenth. The input is polled in each of them, as a game would do,
    // and an early report would also end up in result.
    for (int i = 0; i < c.framesBetween - 1; ++i) {
      Frame();
      result |= tap.GetDoubleButtonDown(0.3f);
    }
    result |= press();
    EXPECT_EQ(result, c.doubleTap) << c.framesBetween << " frames apart";
    Frames(1);
    tap.GetDoubleButtonDown(0.3f);
  }
}

// The press is seen in frame 1 and 0.5 s is 30 further frames, hence 31. The limit of 40 frames
// ends the loop if the timer does not complete, leaving completedOn at -1.
TEST_F(Controls, HoldTimerCompletesAfterItsTimeAndStopsOnRelease) {
  UseDevice(InputDevice::Mobile);
  GenericInput hold("", "", "LB");
  VirtualInput::SetButtonDown("LB");
  int completedOn = -1;
  float progress = 0;
  bool released = false;
  for (int frame = 1; frame <= 40 && completedOn < 0; ++frame) {
    Frame();
    if (hold.GetButtonTimer(progress, released, 0.5f)) completedOn = frame;
  }
  EXPECT_EQ(completedOn, 31);  // pressed in frame 1, held 0.5 s
  EXPECT_FALSE(released);

  // Let go after 0.25 s: the timer stops without completing, halfway through.
  VirtualInput::SetButtonUp("LB");
  // The release needs a frame of its own, or the next press would not be seen as a new one.
  Frame();
  VirtualInput::SetButtonDown("LB");
  for (int i = 0; i < 15; ++i) {
    Frame();
    EXPECT_FALSE(hold.GetButtonTimer(progress, released, 0.5f));
  }
  // Progress is a fraction of the hold time and not seconds: 0.25 s of 0.5 s is half. The
  // tolerance covers one frame, which is 1/30 of the hold.
  EXPECT_NEAR(progress, 0.5f, 0.04f);
  VirtualInput::SetButtonUp("LB");
  Frame();
  EXPECT_FALSE(hold.GetButtonTimer(progress, released, 0.5f));
  // An early release returns false, just as an unfinished hold does, and the released flag is what
  // tells the two apart.
  EXPECT_TRUE(released);
  Frame();
  float seconds = 1;
  EXPECT_FALSE(hold.GetButtonTimer(seconds, 0.5f));
}

// Ten reads over five frames must leave one warning, so a misspelled name cannot flood the log.
// The capture has to exist before the first read.
TEST_F(Controls, AnUnknownNameReadsAsReleasedAndIsReportedOnce) {
  LogCapture log;
  GenericInput bad("NoSuchButton", "", "");
  for (int i = 0; i < 5; ++i) {
    Frame();
    EXPECT_FALSE(bad.GetButton());
    EXPECT_EQ(bad.GetAxis(), 0);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, " Failure to try access button :NoSuchButton"), 1);
}

// The switches come from real use: a key keeps the keyboard, a touch selects Mobile and a moved
// stick selects Joystick.
TEST_F(Controls, TheDeviceFollowsTouchesAndGamepadsAndNeverGoesBackToTheKeyboard) {
  Screen::SetSize(1280, 720);
  tInput* t = tInput::instance();
  std::vector<InputDevice> changes;
  t->onChangeInputType = [&](InputDevice d) { changes.push_back(d); };
  Input::InjectKey(KeyCode::W, true);
  Frame();
  EXPECT_EQ(t->inputDevice(), InputDevice::MouseKeyboard);
  Input::InjectTouch(0, TouchPhase::Began, {300, 500});
  Frame();
  EXPECT_EQ(t->inputDevice(), InputDevice::Mobile);
  // The finger is lifted before the stick moves, so the touch does not compete with the gamepad
  // for the device.
  Input::InjectTouch(0, TouchPhase::Ended, {300, 500});
  Input::InjectPadAxis("LeftAnalogHorizontal", 0.8f);
  Frame();
  EXPECT_EQ(t->inputDevice(), InputDevice::Joystick);
  Input::InjectPadAxis("LeftAnalogHorizontal", 0);
  Frames(0.1f);
  // W has been down since the start. Releasing and pressing it again makes a fresh key press,
  // which still must not take the device back.
  Input::InjectKey(KeyCode::W, false);
  Input::InjectKey(KeyCode::W, true);
  Frames(0.1f);
  EXPECT_EQ(t->inputDevice(), InputDevice::Joystick);
  // The starting device is not reported, and staying on a device adds no entry.
  EXPECT_EQ(changes, (std::vector<InputDevice>{InputDevice::Mobile, InputDevice::Joystick}));
}

// Keys go the whole way through the input component to the controller: one second of W has to move
// the character more than 2.5 m.
TEST_F(Controls, KeyboardWalksAndJumpsTheCharacter) {
  Ground();
  MakeCharacter();
  Input::InjectKey(KeyCode::W, true);
  Frames(1);
  EXPECT_GT(player->transform()->position().z, 2.5f);
  EXPECT_FLOAT_EQ(cc->input.z, 1);
  Input::InjectKey(KeyCode::Space, true);
  Frame();
  // Space is down for a single frame, so it counts as one jump and its stamina cost is taken once.
  Input::InjectKey(KeyCode::Space, false);
  Frames(0.3f);
  EXPECT_GT(player->transform()->position().y, 0.5f);
  EXPECT_FLOAT_EQ(cc->currentStamina, cc->maxStamina() - cc->jumpStamina());  // recovery waits 1 s
}

TEST_F(Controls, AGamepadWalksJumpsAndRolls) {
  Ground();
  MakeCharacter();
  Input::InjectPadAxis("LeftAnalogVertical", 1);
  Frames(1);
  EXPECT_EQ(tInput::instance()->inputDevice(), InputDevice::Joystick);
  EXPECT_GT(player->transform()->position().z, 2.5f);
  Input::InjectPadButton("X", true);
  Frame();
  Input::InjectPadButton("X", false);
  Frames(0.3f);
  EXPECT_GT(player->transform()->position().y, 0.5f);
  // This press comes while the character is still in the air. After a second for landing, B is
  // released and pressed again to give a new press on the ground, and that one has to start the
  // roll.
  Input::InjectPadButton("B", true);  // roll, once landed
  Frames(1);
  Input::InjectPadButton("B", false);
  Input::InjectPadButton("B", true);
  Frames(0.1f);
  EXPECT_TRUE(cc->isRolling);
  Input::InjectPadAxis("LeftAnalogVertical", 0);
}

// The same actions as on the gamepad, now through the virtual axis and buttons. Each button is
// down for one frame, which must be enough to be seen as a press.
TEST_F(Controls, VirtualControlsDriveTheCharacterInMobileMode) {
  Ground();
  MakeCharacter();
  UseDevice(InputDevice::Mobile);
  VirtualInput::SetAxis("Vertical", 1);
  Frames(0.5f);
  VirtualInput::SetButtonDown("B");  // roll
  Frame();
  VirtualInput::SetButtonUp("B");
  Frames(0.1f);
  EXPECT_TRUE(cc->isRolling);
  // Gives the roll time to end before crouching is asked for.
  Frames(1.2f);
  VirtualInput::SetButtonDown("Y");  // crouch
  Frame();
  VirtualInput::SetButtonUp("Y");
  Frame();
  EXPECT_TRUE(cc->isCrouching());
  VirtualInput::SetAxis("Vertical", 0);
}

// W stays down from before the death and Space is added after it, so the character standing still
// is the work of the lock and not of missing input.
TEST_F(Controls, AfterDeathTheControlsAreLockedAndLocomotionReadsZero) {
  Ground();
  MakeCharacter();
  Input::InjectKey(KeyCode::W, true);
  Frames(0.5f);
  Animator* a = cc->GetComponent<Animator>();
  // Checked first so that the zeros after death mean something: the animator must really have been
  // showing movement.
  EXPECT_GT(a->GetFloat("InputMagnitude"), 0.3f);
  cc->TakeDamage(tDamage(500));
  EXPECT_TRUE(in->lockInput());
  Vector3 at = player->transform()->position();
  Input::InjectKey(KeyCode::Space, true);
  Frames(0.5f);
  EXPECT_EQ(cc->input, Vec3::zero);
  EXPECT_FALSE(cc->isJumping || cc->inJumpStarted);
  EXPECT_LT(Vec3::Distance(player->transform()->position(), at), 0.05f);
  EXPECT_NEAR(a->GetFloat("InputVertical"), 0, 0.01f);
  EXPECT_FALSE(a->GetBool("IsSprinting"));
}

// Frames go on running at a time scale of 0, so it is the paused clock and not a lack of updates
// that keeps the input at zero.
TEST_F(Controls, NoInputIsReadWhileTheGameIsPaused) {
  Ground();
  MakeCharacter();
  Time::timeScale = 0;
  Input::InjectKey(KeyCode::W, true);
  Frames(0.3f);
  EXPECT_EQ(cc->input, Vec3::zero);
  EXPECT_FALSE(in->updateIK);  // no physics step ran, so the camera is not driven
  // The scale is global and has to go back to 1. W is still held, so one frame is enough for it to
  // be read.
  Time::timeScale = 1;
  Frame();
  EXPECT_FLOAT_EQ(cc->input.z, 1);
}

// Each finger has its own id and drives its own control at the same time, so neither may steal or
// end the other's drag.
TEST_F(Controls, StickAndLookPadTogetherWithTwoFingers) {
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Assets::Clear();
  EventSystem::current().Reset();
  // The finger positions below are pixels on this screen size: the middle is at x = 640, which
  // puts 250 in the left half and 900 in the right.
  Screen::SetSize(1280, 720);
  Ground();
  MakeCharacter();
  GameObject* canvas = GameObject::Create("UI");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  std::string error;
  GameObject* t = Assets::LoadPrefab("prefabs/character/TouchControls.json", error);
  ASSERT_NE(t, nullptr) << error;
  ASSERT_NE(Instantiate(t, canvas->transform()), nullptr);
  Frame();
  Input::InjectTouch(0, TouchPhase::Began, {250, 520});   // the stick, left half
  Input::InjectTouch(1, TouchPhase::Began, {900, 300});   // the look pad, right half
  Frame();
  float yaw = 0;
  for (int i = 1; i <= 20; ++i) {
    // Screen y grows downwards, so pushing up lowers it: the stick finger goes from 520 to 440
    // while the look finger goes from x = 900 to 1020.
    Input::InjectTouch(0, TouchPhase::Moved, {250, 520.0f - 4.0f * float(i)});  // push up: forward
    Input::InjectTouch(1, TouchPhase::Moved, {900.0f + 6.0f * float(i), 300});  // drag right: look right
    Frame();
    // The look axis is the movement of one frame, so it is summed to get the whole turn.
    yaw += VirtualInput::GetAxis("Mouse X");
  }
  EXPECT_EQ(tInput::instance()->inputDevice(), InputDevice::Mobile);
  EXPECT_GT(cc->input.z, 0.5f);
  EXPECT_GT(yaw, 0);
  EXPECT_GT(player->transform()->position().z, 0.1f);
  Input::InjectTouch(0, TouchPhase::Ended, {250, 440});
  Input::InjectTouch(1, TouchPhase::Ended, {1020, 300});
  Frames(0.2f);
  // Lifting the finger must bring the stick back to the centre, or the character would walk on by
  // itself.
  EXPECT_EQ(cc->input, Vec3::zero);
}

// The rig stands in the scene, with its tag and its list of states, before the character starts.
// State names are matched by text, so the list has to hold each name that is asked for below.
TEST_F(Controls, TheCameraFollowsTheCharactersStateAndTheControlsTurnIt) {
  Ground();
  auto list = std::make_shared<Tarnell::tCamera::tThirdPersonCameraListData>();
  for (const char* name : {"Default", "Strafing", "Crouch", "Aim"}) list->tpCameraStates.emplace_back(name);
  GameObject* rig = GameObject::Create("Rig");
  rig->tag = "MainCamera";
  rig->transform()->SetPosition({0, 2, -4});
  rig->AddComponent<Camera>();
  auto* cam = rig->AddComponent<com::skelmor::games::skThirdPersonCamera>();
  cam->CameraStateList = list;
  MakeCharacter();
  Frames(0.2f);
  EXPECT_EQ(cam->mainTarget.get(), player->transform());  // the input made its character the target
  EXPECT_EQ(cam->currentStateName, "Default");
  cc->Strafe();
  Frames(0.1f);
  EXPECT_EQ(cam->currentStateName, "Strafing");
  cc->Crouch();
  Frames(0.1f);
  EXPECT_EQ(cam->currentStateName, "Crouch");  // crouching wins over strafing
  // A state asked for by name overrides the one chosen from the character's stance. Resetting it
  // hands the choice back, and as the character is still crouching that gives Crouch again, not
  // Default.
  in->ChangeCameraStateWithLerp("Aim");
  Frames(0.1f);
  EXPECT_EQ(cam->currentStateName, "Aim");
  in->ResetCameraState();
  Frames(0.1f);
  EXPECT_EQ(cam->currentStateName, "Crouch");

  // Mouse movement turns the camera; locked camera input does not.
  float yaw = cam->mouseX;
  // The first move sets a known pointer position, so the second one is a plain movement of 60
  // pixels to the right.
  Input::InjectMouseMove({700, 360});
  Frame();
  Input::InjectMouseMove({760, 360});
  Frames(0.1f);
  EXPECT_NE(cam->mouseX, yaw);
  // The lock comes before the angle is read again, so the 100 pixels that follow are the movement
  // under test, and they must leave the angle exactly as it was.
  in->SetLockCameraInput(true);
  yaw = cam->mouseX;
  Input::InjectMouseMove({860, 360});
  Frames(0.1f);
  EXPECT_EQ(cam->mouseX, yaw);
}

// Follows a touch from the device switch to the text on screen. The display is in place before the
// character, and the asserts stop the test before it would use a missing display or label.
TEST_F(Controls, TheFirstTouchSaysTheControlSchemeChangedOnTheStatusDisplay) {
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Assets::Clear();
  Screen::SetSize(1280, 720);
  Ground();
  GameObject* canvas = GameObject::Create("UI");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  std::string error;
  GameObject* t = Assets::LoadPrefab("prefabs/character/StatusDisplay.json", error);
  ASSERT_NE(t, nullptr) << error;
  ASSERT_NE(Instantiate(t, canvas->transform()), nullptr);
  MakeCharacter();
  Frames(0.1f);
  auto* hud = Tarnell::tCharacterController::tHUDController::instance();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->fadeText);
  Input::InjectTouch(0, TouchPhase::Began, {250, 520});
  Frames(0.5f);
  EXPECT_EQ(hud->fadeText->text, "Control scheme changed to Mobile");
  // The flag is set for touch as well, not just for a gamepad.
  EXPECT_TRUE(hud->controllerInput);
}

// ---------------------------------------------------------------- state behaviours

class StateBehaviours : public CharacterFixture {
protected:
  /// An animator with a looping 1 s state "Slow" (entered by a trigger) and an idle state.
  Animator* MakeAnimator(StateMachineBehaviour** added, bool sound) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorControllerParameterType::Trigger);
    c->AddParameter("Stop", AnimatorControllerParameterType::Trigger);
    auto& layer = c->AddLayer("Base Layer");
    // Zero durations make both state changes immediate, so the tests need not allow for a blend.
    layer.AddState("Idle").AddTransition("Slow").When("Go", AnimatorConditionMode::If).duration = 0;
    auto& slow = layer.AddState("Slow");
    slow.loop = StateLoop::Loop;
    slow.AddTransition("Idle").When("Stop", AnimatorConditionMode::If).duration = 0;
    // What is handed back is the behaviour authored on the controller, while the animator runs its
    // own copy. Settings therefore have to be made before the first frame, when the animator
    // binds.
    if (sound) *added = slow.AddBehaviour<com::skelmor::games::skTriggerSoundSMB>();
    else *added = slow.AddBehaviour<com::skelmor::games::skTimeScaleSMB>();
    GameObject* go = GameObject::Create("Actor");
    auto* a = go->AddComponent<Animator>();
    a->runtimeAnimatorController = c;
    return a;
  }
};

// Both ways of starting the slowdown, on entry and partway through the state, have to undo it when
// the state ends. The scale is global, so a missed restore would slow down the whole game.
TEST_F(StateBehaviours, TimeScaleIsRestoredWhenTheStateIsLeft) {
  using com::skelmor::games::TriggerType;
  for (TriggerType type : {TriggerType::EnterState, TriggerType::NormalizedTime}) {
    Engine::Reset();
    // Set by hand for each round, so that a scale left over from the previous one cannot pass for
    // a result.
    Time::timeScale = 1;
    StateMachineBehaviour* authored = nullptr;
    Animator* a = MakeAnimator(&authored, false);
    auto* smb = static_cast<com::skelmor::games::skTimeScaleSMB*>(authored);
    smb->triggerType = type;
    smb->targetTimeScale = 0.25f;
    Frame();
    a->SetTrigger("Go");
    Frames(0.1f);
    // Frames counts unscaled time, so 2.8 s of frames at a scale of 0.25 make 0.7 s in the game,
    // far enough into the 1 s state for the partway trigger too.
    Frames(0.7f * 4);  // 0.7 s of game time at quarter speed
    EXPECT_FLOAT_EQ(Time::timeScale, 0.25f) << int(type);
    a->SetTrigger("Stop");
    Frames(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1) << int(type);
  }
}

// The state lasts 1 s and loops, so its middle is passed at 0.5 and 1.5 s. The next pass would be
// at 2.5 s, which the 2.2 s of play do not reach.
TEST_F(StateBehaviours, TheMidStateSoundPlaysOncePerLoop) {
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Assets::Clear();
  StateMachineBehaviour* authored = nullptr;
  Animator* a = MakeAnimator(&authored, true);
  auto* smb = static_cast<com::skelmor::games::skTriggerSoundSMB*>(authored);
  smb->triggerType = com::skelmor::games::TriggerType::NormalizedTime;
  smb->normalizedTime = 0.5f;
  smb->audioSource = "prefabs/character/SoundSource.json";
  smb->clipList.push_back(Assets::Load<AudioClip>("sounds/FootStep.wav"));
  // Stops here if the clip did not load, so that a missing file is not mistaken for a sound that
  // failed to play.
  ASSERT_TRUE(smb->clipList.back());
  Frame();
  // The copy of the sound template is made as the animator binds, not in the frame of the first play.
  auto* copy = a->GetBehaviour<com::skelmor::games::skTriggerSoundSMB>();
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->audioSourceObject);
  GameObject* made = copy->audioSourceObject.get();
  EXPECT_EQ(copy->plays, 0);
  a->SetTrigger("Go");
  Frames(2.2f);  // 0.5 and 1.5 of the looping state passed
  EXPECT_EQ(copy->plays, 2);
  ASSERT_TRUE(copy->audioSourceObject);
  EXPECT_EQ(copy->audioSourceObject.get(), made) << "one copy for all its plays";
  // The pitch may vary from play to play, so a range is checked and not a value.
  float pitch = copy->audioSourceObject->GetComponent<AudioSource>()->pitch;
  EXPECT_GE(pitch, 0.8f);
  EXPECT_LE(pitch, 1.2f);
}

}  // namespace
}  // namespace charactertest
