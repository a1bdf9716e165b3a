#pragma once
/// Application services: quitting, opening links, network reachability, memory size, keeping the
/// screen awake, and pause/resume when the game leaves the foreground.
///
/// Pause and resume. The game is paused while any of these holds: the window lost focus, the
/// window is minimised, the system sent the application to the background (phones), or
/// SimulatePause(true) is in force (the full-screen ad overlay, tests). On entering the pause:
///   1. Time::timeScale is saved and set to 0: physics, animation and scaled waits stop, while
///      real-time waits and Update keep running (the ad overlay counts down on real time);
///   2. every active behaviour gets OnApplicationPause(true) (audio sources and listeners hold
///      and mute all sound there);
///   3. the pause hooks run with true (the preference store saves here, after the behaviours'
///      own last writes).
/// On leaving it: the time scale comes back, the pause hooks run with false, then every active
/// behaviour gets OnApplicationPause(false). A time scale game code sets while paused is the one
/// restored. A pause or resume asked for inside these calls runs after them, in order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

union SDL_Event;

namespace engine {

/// How the device reaches the internet.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Application {
public:
  using PauseHook = void (*)(bool paused);
  using UrlHandler = std::function<void(const std::string& url)>;

  /// True while the game runs (tools that only load content set it false).
  static inline bool isPlaying = true;
  /// Frames per second the windowed loop aims at; -1: as fast as the display allows.
  static inline int targetFrameRate = -1;
  /// Desktop: keep running when the window loses focus or is minimised (the phone background
  /// still pauses).
  static inline bool runInBackground = false;

  /// Asks the application to end: OnApplicationQuit everywhere, then the loop stops after the frame.
  static void Quit();
  static bool quitRequested();

  /// Opens an http:// or https:// link (scheme in any case, surrounding blanks ignored) in the
  /// platform's browser. Anything else — other schemes, no host, blanks or control characters
  /// inside — is refused with the warning "Refusing to open link that is not http(s): <url>".
  /// Returns whether the link was passed on.
  static bool OpenURL(std::string_view url);
  /// The link OpenURL would pass on ("" when it would refuse it).
  static std::string CheckedUrl(std::string_view url);
  /// Replaces what opening a link does (tests, headless runs); nullptr restores the default,
  /// which opens the browser only when a real window system runs and otherwise logs the link.
  static void SetOpenUrlHandler(UrlHandler handler);

  /// Online through the local network unless set otherwise (`--offline`, a setting).
  static NetworkReachability internetReachability();
  static void SetOffline(bool offline);
  static void SetInternetReachability(NetworkReachability r);

  /// Memory of the machine in MB.
  static int systemMemorySize();
  /// Pretends to have `mb` MB (tests of low-memory paths); 0 goes back to the machine's.
  static void SetSystemMemorySize(int mb);

  /// Keeps the display from dimming or sleeping while the game runs (false: the system decides).
  static void SetKeepScreenOn(bool on);
  static bool keepScreenOn();

  /// The game is paused because it is not in the foreground (see the top of this file).
  static bool isPaused();
  /// Pauses (true) or resumes (false) as if the application left or regained the foreground.
  static void SimulatePause(bool paused);
  /// Functions told about every pause (true) and resume (false), in the order added.
  static void AddPauseHook(PauseHook hook);
  static void RemovePauseHook(PauseHook hook);

  /// Back to the state of a fresh start: not paused, no hooks, no link handler, online, the
  /// machine's memory (tests that share one process).
  static void Reset();

  /// Window and application events (registered with PlatformEvents at start-up).
  static void HandleEvent(const SDL_Event& e);
};

}  // namespace engine
