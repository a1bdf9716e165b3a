/*
 * Builds the rigs the animator tests run on and keeps the log they compare. Clips go into a
 * controller, Make puts the controller on a new object with bones and an event receiver, and Step
 * advances its animator by hand. Receivers and state behaviours append to one shared log, which
 * TakeLog empties between checks and SetUp empties between tests.
 */
#include "AnimTestKit.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

using namespace engine;

REGISTER_COMPONENT(animtest::EventLog)
REGISTER_STATE_BEHAVIOUR(animtest::StateLog)

namespace animtest {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

std::vector<std::string> TakeLog() {
  auto v = Log();
  Log().clear();
  return v;
}

namespace {
// A state info is asked here whether it has a given name, so the known names are tried in turn. A
// test that logs a state missing from the list gets "?" and needs the name added.
std::string Where(const AnimatorStateInfo& s, int layer) {
  // State names of these tests are single capital letters or short words.
  static const char* names[] = {"A", "B", "C", "D", "Hit", "Idle", "Locomotion", "Punch", "Empty", "Up"};
  std::string n = "?";
  for (const char* c : names)
    if (s.IsName(c)) n = c;
  return "(" + n + "@" + std::to_string(layer) + ")";
}
}  // namespace

void StateLog::OnStateEnter(Animator* a, const AnimatorStateInfo& s, int layer) {
  ++enters;
  Log().push_back(label + ".Enter" + Where(s, layer));
  // Comes after the log line, so Enter is recorded ahead of anything the trigger sets off.
  if (!triggerOnEnter.empty()) a->SetTrigger(triggerOnEnter);
}
void StateLog::OnStateUpdate(Animator*, const AnimatorStateInfo& s, int layer) {
  Log().push_back(label + ".Update" + Where(s, layer));
}
void StateLog::OnStateExit(Animator*, const AnimatorStateInfo& s, int layer) {
  Log().push_back(label + ".Exit" + Where(s, layer));
}

std::shared_ptr<AnimationClip> Hold(const std::string& name, float yaw, float length, bool loop, const std::string& b) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->Key(b, 0, {0, yaw, 0});
  // Prepare follows the keys; a test that adds events afterwards calls it again.
  c->Prepare();
  return c;
}

std::shared_ptr<AnimationClip> Sweep(const std::string& name, float yaw, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->Key("Bone", 0, {0, 0, 0});
  c->Key("Bone", length, {0, yaw, 0});
  c->Prepare();
  return c;
}

float YawOf(const Quaternion& q) {
  // Turns the forward axis and measures where it points: a yaw of 90 takes (0, 0, 1) to (1, 0, 0),
  // and atan2(1, 0) is 90 degrees. Results lie within -180 to 180, so 270 reads as -90.
  Vector3 f = q * Vector3(0, 0, 1);
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

std::shared_ptr<AnimatorController> Machine(const std::vector<std::string>& states) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Machine";
  c->AddParameter("F", AnimatorControllerParameterType::Float);
  c->AddParameter("I", AnimatorControllerParameterType::Int);
  c->AddParameter("B", AnimatorControllerParameterType::Bool);
  c->AddParameter("T", AnimatorControllerParameterType::Trigger);
  auto& layer = c->AddLayer("Base Layer");
  for (size_t i = 0; i < states.size(); ++i) layer.AddState(states[i], Hold(states[i], 10.0f * float(i)));
  return c;
}

void AnimFixture::SetUp() {
  Engine::Reset();
  Log().clear();
  Debug::SetEcho(false);
}

Animator* AnimFixture::Make(std::shared_ptr<AnimatorController> controller) {
  // Each call builds a new object and repoints the fixture's fields, so Step and Is then act on
  // the latest one.
  go = GameObject::Create("Fighter");
  bone = GameObject::Create("Bone")->transform();
  bone->SetParent(go->transform(), false);
  bone2 = GameObject::Create("Bone2")->transform();
  bone2->SetParent(go->transform(), false);
  go->AddComponent<EventLog>();
  anim = go->AddComponent<Animator>();
  anim->runtimeAnimatorController = std::move(controller);
  return anim;
}

void AnimFixture::Step(float dt, int frames) {
  for (int i = 0; i < frames; ++i) anim->Advance(dt);
}

}  // namespace animtest
