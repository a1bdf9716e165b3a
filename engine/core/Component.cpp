/*
 * Keeps the name registry of component types and implements the lookups that walk a type's base
 * chain. Types are built on first use and stay in memory for the rest of the run, so pointers to
 * them can be compared and stored freely. The Component methods forward to the owning object, and
 * the Behaviour methods hand enabling, routines and delayed calls to World and Routines with
 * `this` as the key.
 */
#include "engine/core/Component.h"

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// A function-local static, because REGISTER_COMPONENT calls run during static initialisation, in
// no fixed order across .cpp files. `std::less<>` lets Find search with a string_view without
// building a string.
std::map<std::string, const ComponentType*, std::less<>>& Registry() {
  static std::map<std::string, const ComponentType*, std::less<>> r;
  return r;
}
}  // namespace

const Operation* ComponentType::FindOperation(std::string_view op) const {
  // Starts at the most derived type, so an operation listed there hides one of the same name on a
  // base.
  for (const ComponentType* t = this; t; t = t->base)
    if (const Operation* o = t->ops.Find(op)) return o;
  return nullptr;
}

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const ComponentType* ComponentType::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

// Stores the pointer without owning it; a second type with the same name replaces the first.
void ComponentType::Register(const ComponentType* t) { Registry()[t->name] = t; }

std::vector<const ComponentType*> ComponentType::All() {
  std::vector<const ComponentType*> out;
  for (auto& [n, t] : Registry()) out.push_back(t);
  return out;
}

const ComponentType& Component::StaticType() {
  static const ComponentType* t = TypeBuilder<Component>::Build();
  return *t;
}
const ComponentType& Behaviour::StaticType() {
  // Building this type calls Component::StaticType() for its base, so the base type exists first.
  static const ComponentType* t = TypeBuilder<Behaviour>::Build();
  return *t;
}

// These forwarders use the owner without a check, so call them only once the component is
// attached.
Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }
void Component::SendMessage(std::string_view op, const Value& arg) const { gameObject_->SendMessage(op, arg); }

// ---- Behaviour ----

void Behaviour::SetEnabled(bool on) {
  // An unchanged flag stops here, so World is told only of real changes.
  if (enabled_ == on) return;
  enabled_ = on;
  World::OnEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Routine couldn't be started because the game object '" + gameObject()->name +
                      "' is inactive");
    return {};
  }
  return Routines::Start(this, routine.release());
}

void Behaviour::StopRoutine(RoutineHandle routine) { Routines::Stop(routine); }
void Behaviour::StopAllRoutines() { Routines::StopAll(this); }

// The negative repeat rate marks a call that happens once.
void Behaviour::Invoke(std::string_view op, float seconds) { World::AddInvoke(this, op, seconds, -1.0f); }
void Behaviour::InvokeRepeating(std::string_view op, float seconds, float repeatRate) {
  World::AddInvoke(this, op, seconds, repeatRate);
}
void Behaviour::CancelInvoke() { World::CancelInvokes(this); }
void Behaviour::CancelInvoke(std::string_view op) {
  // An empty name cancels nothing; clearing every delayed call takes the overload without
  // arguments.
  if (!op.empty()) World::CancelInvokes(this, op);
}
bool Behaviour::IsInvoking(std::string_view op) const { return !op.empty() && World::HasInvoke(this, op); }
bool Behaviour::IsInvoking() const { return World::HasInvoke(this); }

}  // namespace engine
