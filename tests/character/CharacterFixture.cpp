/*
 * Builds a playable third-person character in code and steps the engine at a fixed 1/60 s, so
 * movement tests need no content files. A test lays ground or blocks, makes the character, then
 * drives it frame by frame. The engine, physics and input are global, so they are reset around
 * each test. Holding an input needs the input component, which only the full character has, not
 * the bare body.
 */
#include "CharacterFixture.h"

#include <cmath>

#include "character/tAnimatorTag.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace charactertest {

using namespace engine;
using Mode = AnimatorConditionMode;
using Type = AnimatorControllerParameterType;

void CharacterFixture::SetUp() {
  Engine::Reset();
  Physics::Reset();
  Input::Reset();
  VirtualInput::Reset();
  Debug::SetEcho(false);
}

void CharacterFixture::TearDown() {
  Engine::Reset();
  Time::Reset();
}

// Each call builds a new controller, so a test may add states or change it without touching
// another test's.
std::shared_ptr<AnimatorController> CharacterFixture::Controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "TestCharacter";
  for (const char* f : {"InputHorizontal", "InputVertical", "InputMagnitude", "RotationMagnitude", "InputDirection",
                        "GroundDistance", "GroundAngle", "VerticalVelocity", "HitDirection"})
    c->AddParameter(f, Type::Float);
  for (const char* b : {"IsGrounded", "IsCrouching", "IsStrafing", "IsSprinting", "IsSliding", "isDead", "IgnoreFalling"})
    c->AddParameter(b, Type::Bool);
  for (const char* i : {"ReactionID", "RecoilID", "ActionState", "IdleRandom"}) c->AddParameter(i, Type::Int);
  for (const char* t : {"TriggerReaction", "TriggerRecoil", "ResetState", "IdleRandomTrigger"})
    c->AddParameter(t, Type::Trigger);
  // Kept as a reference: states added to a copy would never reach the controller.
  auto& layer = c->AddLayer("Base Layer");
  layer.AddState("Locomotion");
  layer.AddState("Jump").AddTransition("Locomotion").hasExitTime = true;
  layer.AddState("JumpMove").AddTransition("Locomotion").hasExitTime = true;
  auto roll = std::make_shared<AnimationClip>();
  roll->name = "Roll";
  roll->length = 1;
  // The root moves from z 0 to 4 over the clip's 1 s, so the roll's distance comes from the
  // animation.
  roll->RootKey(0, {0, 0, 0});
  roll->RootKey(1, {0, 0, 4});
  roll->Prepare();
  auto& rollState = layer.AddState("Roll", roll);
  rollState.AddBehaviour<Tarnell::tCharacterController::tAnimatorTag>()->tags = {"IsRolling"};
  auto& back = rollState.AddTransition("Locomotion");
  back.hasExitTime = true;
  // Leaving at 0.95 with a blend of 0.05 ends the roll just as its 1 s clip does.
  back.exitTime = 0.95f;
  back.duration = 0.05f;
  layer.AddState("Dead").tag = "Dead";
  // isDead stays set, so without this the any-state transition could enter Dead again and again.
  layer.AddAnyStateTransition("Dead").When("isDead", Mode::If).canTransitionToSelf = false;
  return c;
}

BoxCollider* CharacterFixture::Block(const std::string& name, const Vector3& center, const Vector3& size,
                                     const Vector3& euler) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(center);
  go->transform()->SetRotation(Quat::Euler(euler));
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  return box;
}

// A centre at -0.5 with a height of 1 puts the top at -0.5 + 0.5 = 0.
BoxCollider* CharacterFixture::Ground() { return Block("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

skThirdPersonController* CharacterFixture::MakeBody(const Vector3& at, std::shared_ptr<AnimatorController> controller) {
  player = GameObject::Create("Player");
  player->tag = "Player";
  player->layer = 8;
  player->transform()->SetPosition(at);
  auto* capsule = player->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  // Half the height, so the capsule's bottom is at the object's position and `at` is where the
  // feet stand.
  capsule->SetCenter({0, 0.9f, 0});
  auto* rb = player->AddComponent<Rigidbody>();
  rb->SetMass(60);
  // Contacts must not tip the capsule over.
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* anim = player->AddComponent<Animator>();
  // Without a controller from the caller, the standard one above is used.
  anim->runtimeAnimatorController = controller ? std::move(controller) : Controller();
  cc = player->AddComponent<skThirdPersonController>();
  return cc;
}

skThirdPersonController* CharacterFixture::MakeCharacter(const Vector3& at) {
  MakeBody(at);
  in = player->AddComponent<skThirdPersonInput>();
  Frame();
  return cc;
}

void CharacterFixture::Frame() { Engine::Frame(1.0f / 60); }

void CharacterFixture::Frames(float seconds) {
  // Rounded to the nearest frame, so 0.5 s is 30 frames and a product just under a whole number
  // does not lose one.
  int n = int(std::lround(seconds * 60));
  for (int i = 0; i < n; ++i) Frame();
}

// Call it only after MakeCharacter, as MakeBody leaves `in` null. The lock and the last input are
// not undone here; hold a zero input to stop the character.
void CharacterFixture::Hold(const Vector3& input, float seconds) {
  in->lockMoveInput = true;  // the input component would overwrite it from the devices
  int n = int(std::lround(seconds * 60));
  for (int i = 0; i < n; ++i) {
    // Written again before each frame, so the value holds even if a frame changes it.
    cc->input = input;
    Frame();
  }
}

}  // namespace charactertest
