#pragma once
// A third-person character on flat ground, built in code: capsule, body, an animation
// controller with the states the motor plays, the controller and its input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/tThirdPersonInput.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace charactertest {

using com::skelmor::games::skThirdPersonController;
using com::skelmor::games::skThirdPersonInput;

class CharacterFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// The motor's animation controller: locomotion, jumps, a 1 s roll moving 4 m, death.
  static std::shared_ptr<engine::AnimatorController> Controller();
  /// A static box; `euler` turns it.
  static engine::BoxCollider* Block(const std::string& name, const engine::Vector3& center, const engine::Vector3& size,
                                    const engine::Vector3& euler = engine::Vector3(0.0f));
  /// 100 x 100 m of ground whose top is at y = 0.
  static engine::BoxCollider* Ground();
  /// The character's body and controller at `at` (no input yet, before its first frame).
  skThirdPersonController* MakeBody(const engine::Vector3& at = engine::Vector3(0.0f),
                                    std::shared_ptr<engine::AnimatorController> controller = nullptr);
  /// The character standing at `at`, after its first frame.
  skThirdPersonController* MakeCharacter(const engine::Vector3& at = engine::Vector3(0.0f));
  /// Whole frames of one physics step each (1/60 s).
  static void Frames(float seconds);
  static void Frame();
  /// Holds the character's raw input for `seconds` (as the input component would write it).
  void Hold(const engine::Vector3& input, float seconds);

  engine::GameObject* player = nullptr;
  skThirdPersonController* cc = nullptr;
  skThirdPersonInput* in = nullptr;
};

}  // namespace charactertest
