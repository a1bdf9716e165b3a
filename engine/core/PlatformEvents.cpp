/*
 * Keeps the listener list and the single capture hook, and passes each event to the hook before
 * the listeners.
 */
#include "engine/core/PlatformEvents.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// Built on first use, so registering during static initialisation works in any order.
std::vector<PlatformEvents::Listener>& Listeners() {
  static std::vector<PlatformEvents::Listener> l;
  return l;
}
PlatformEvents::Capture g_capture = nullptr;
}  // namespace

void PlatformEvents::SetCapture(Capture c) { g_capture = c; }

void PlatformEvents::AddListener(Listener l) {
  auto& v = Listeners();
  // Adding the same function twice keeps one entry.
  if (std::find(v.begin(), v.end(), l) == v.end()) v.push_back(l);
}
void PlatformEvents::RemoveListener(Listener l) { std::erase(Listeners(), l); }
void PlatformEvents::Dispatch(const SDL_Event& e) {
  if (g_capture && g_capture(e)) return;
  auto& v = Listeners();
  // Indexing survives a listener adding another mid-loop, which may reallocate the vector.
  for (size_t i = 0; i < v.size(); ++i) v[i](e);
}

}  // namespace engine
