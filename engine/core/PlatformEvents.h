#pragma once
/// The window's event pump hands every SDL event to the listeners registered here (input, user
/// interface, application services). No SDL header is needed to register.
union SDL_Event;

namespace engine {

struct PlatformEvents {
  using Listener = void (*)(const SDL_Event&);
  static void AddListener(Listener l);
  static void RemoveListener(Listener l);
  /// Called by the window for each pumped event, in arrival order.
  static void Dispatch(const SDL_Event& e);
};

}  // namespace engine
