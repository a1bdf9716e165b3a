#pragma once
/// The window's event pump hands every SDL event to the listeners registered here (input, user
/// interface, application services). No SDL header is needed to register.
union SDL_Event;

namespace engine {

struct PlatformEvents {
  using Listener = void (*)(const SDL_Event&);
  static void AddListener(Listener l);
  static void RemoveListener(Listener l);
  /// A tool drawn over the game (the debug overlay) sees each event first; when it returns true
  /// the event is its own and reaches no listener. One at a time; nullptr removes it.
  using Capture = bool (*)(const SDL_Event&);
  static void SetCapture(Capture c);
  /// Called by the window for each pumped event, in arrival order.
  static void Dispatch(const SDL_Event& e);
};

}  // namespace engine
