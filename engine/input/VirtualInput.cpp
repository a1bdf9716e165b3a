/*
 * Keeps named axes and buttons in two process-wide lists, each entry holding a live side and a
 * published side. Setters write the live side and getters read the published one; NewFrame copies
 * the first to the second, so readers see steady values between two calls. The state has no lock,
 * so calls must not overlap across threads.
 */
#include "engine/input/VirtualInput.h"

#include <string>
#include <vector>

namespace engine {
namespace {

struct VAxis {
  std::string name;
  float live = 0.0f;
  float published = 0.0f;
};

// The pending flags collect presses and releases between two NewFrame calls; the pub fields are
// what readers get.
struct VButton {
  std::string name;
  bool held = false;  // live state
  bool pendingDown = false, pendingUp = false;
  bool pubHeld = false, pubDown = false, pubUp = false;
};

struct State {
  std::vector<VAxis> axes;
  std::vector<VButton> buttons;
};

State& S() {
  static State s;
  return s;
}

template <class T>
T* Find(std::vector<T>& v, std::string_view name) {
  for (auto& e : v)
    if (e.name == name) return &e;
  return nullptr;
}

template <class T>
T& FindOrAdd(std::vector<T>& v, std::string_view name) {
  if (T* e = Find(v, name)) return *e;
  // Growing the vector can move its elements, so a returned reference holds only until the next
  // add or Reset.
  v.push_back(T{});
  v.back().name = std::string(name);
  return v.back();
}

}  // namespace

void VirtualInput::SetAxis(std::string_view name, float value) { FindOrAdd(S().axes, name).live = value; }

void VirtualInput::SetButtonDown(std::string_view name) {
  VButton& b = FindOrAdd(S().buttons, name);
  // A repeated press while held is ignored, so a control may call this every frame and still cause
  // one down.
  if (b.held) return;
  b.held = true;
  b.pendingDown = true;
}

void VirtualInput::SetButtonUp(std::string_view name) {
  VButton& b = FindOrAdd(S().buttons, name);
  // The lookup above has already registered the name, even when there is nothing to release.
  if (!b.held) return;
  b.held = false;
  b.pendingUp = true;
}

float VirtualInput::GetAxis(std::string_view name) {
  const VAxis* a = Find(S().axes, name);
  return a ? a->published : 0.0f;
}

bool VirtualInput::GetButton(std::string_view name) {
  const VButton* b = Find(S().buttons, name);
  return b && b->pubHeld;
}

bool VirtualInput::GetButtonDown(std::string_view name) {
  const VButton* b = Find(S().buttons, name);
  return b && b->pubDown;
}

bool VirtualInput::GetButtonUp(std::string_view name) {
  const VButton* b = Find(S().buttons, name);
  return b && b->pubUp;
}

bool VirtualInput::AxisExists(std::string_view name) { return Find(S().axes, name) != nullptr; }
bool VirtualInput::ButtonExists(std::string_view name) { return Find(S().buttons, name) != nullptr; }

void VirtualInput::NewFrame() {
  State& s = S();
  for (auto& a : s.axes) a.published = a.live;
  for (auto& b : s.buttons) {
    // A press and release between two calls is not lost: held publishes false, while down and up
    // both publish true.
    b.pubHeld = b.held;
    b.pubDown = b.pendingDown;
    b.pubUp = b.pendingUp;
    b.pendingDown = b.pendingUp = false;
  }
}

// Forgets names as well as values, so AxisExists and ButtonExists turn false until the next set.
void VirtualInput::Reset() {
  S().axes.clear();
  S().buttons.clear();
}

}  // namespace engine
