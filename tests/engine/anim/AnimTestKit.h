#pragma once
// Small rigs for the animator tests: clips that hold one bone at a known angle, a receiver
// that logs animation events, a state behaviour that logs its calls, and a fixture that builds
// an animated object and steps it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace animtest {

/// Everything the receivers and behaviours of these tests saw, in order.
std::vector<std::string>& Log();
std::vector<std::string> TakeLog();

/// Receives animation events by name.
class EventLog : public engine::Behaviour {
  COMPONENT(EventLog, engine::Behaviour)
public:
  void Hit() { Log().push_back("Hit"); }
  void Check4Hit() { Log().push_back("Check4Hit"); }
  void Zero() { Log().push_back("Zero"); }
  void Half() { Log().push_back("Half"); }
  void Mark(std::string s) { Log().push_back("Mark:" + s); }
  void Count(int n) { Log().push_back("Count:" + std::to_string(n)); }
  void Amount(float f) { Log().push_back("Amount:" + std::to_string(f)); }
  OPERATIONS(Hit, Check4Hit, Zero, Half, Mark, Count, Amount)
};

/// Logs "<label>.Enter(<state>@<layer>)" and the like for every call.
class StateLog : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(StateLog, engine::StateMachineBehaviour)
public:
  std::string label = "s";
  /// A trigger set on enter ("" : none): calls back into the animator from a behaviour.
  std::string triggerOnEnter;
  int enters = 0;
  FIELDS(label, triggerOnEnter)
  void OnStateEnter(engine::Animator* a, const engine::AnimatorStateInfo& s, int layer) override;
  void OnStateUpdate(engine::Animator* a, const engine::AnimatorStateInfo& s, int layer) override;
  void OnStateExit(engine::Animator* a, const engine::AnimatorStateInfo& s, int layer) override;
};

/// A clip of `length` seconds that holds "Bone" at `yaw` degrees about +Y.
std::shared_ptr<engine::AnimationClip> Hold(const std::string& name, float yaw, float length = 1.0f,
                                            bool loop = true, const std::string& bone = "Bone");
/// A clip that turns "Bone" from 0 to `yaw` degrees over its length.
std::shared_ptr<engine::AnimationClip> Sweep(const std::string& name, float yaw, float length = 1.0f,
                                             bool loop = true);
/// Yaw in degrees of a rotation about +Y.
float YawOf(const engine::Quaternion& q);

/// A controller with one float "F", int "I", bool "B" and trigger "T", and a first layer
/// "Base Layer" with states of the given names, each holding "Bone" at 10 x its index degrees
/// (1 s, looping). The entry state is the first.
std::shared_ptr<engine::AnimatorController> Machine(const std::vector<std::string>& states);

class AnimFixture : public ::testing::Test {
protected:
  void SetUp() override;
  /// An object "Fighter" with a child "Bone" (and "Bone2"), an EventLog and an Animator.
  engine::Animator* Make(std::shared_ptr<engine::AnimatorController> controller);
  void Step(float dt, int frames = 1);
  bool Is(const std::string& state, int layer = 0) const {
    return anim->GetCurrentAnimatorStateInfo(layer).IsName(state);
  }
  engine::GameObject* go = nullptr;
  engine::Transform* bone = nullptr;
  engine::Transform* bone2 = nullptr;
  engine::Animator* anim = nullptr;
};

}  // namespace animtest
