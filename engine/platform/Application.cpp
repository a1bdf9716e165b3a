/*
 * Turns SDL window and app events into a single paused state for the game, and holds the
 * process-wide settings for links, reachability, memory size and screen saver. HandleEvent sets or
 * clears reason bits through SetReason, and Deliver then calls EnterPause or LeavePause until the
 * state last announced matches those bits. Both stop or restart game time and tell the behaviours
 * and the pause hooks, in opposite orders. Everything lives in one State reached through S(),
 * which has no lock.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PlatformEvents.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Why the game is out of the foreground; paused while any is set.
enum PauseReason : uint32_t {
  kFocusLost = 1u << 0,
  kMinimised = 1u << 1,
  kBackground = 1u << 2,
  // A bit of its own, so that a real focus or foreground event cannot end a simulated pause; only
  // SimulatePause(false) clears it.
  kSimulated = 1u << 3,
};

struct State {
  uint32_t reasons = 0;
  bool paused = false;        // what the behaviours were last told
  bool delivering = false;    // inside a pause or resume
  bool frameHookAdded = false;
  float savedTimeScale = 1.0f;
  std::vector<Application::PauseHook> hooks;
  Application::UrlHandler urlHandler;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // 0 means no override: systemMemorySize then asks SDL.
  int memoryOverride = 0;
  bool keepScreenOn = false;
  bool screenSaverApplied = false;
};

// Built on the first call, so it can be used during static initialisation, whatever the order of
// the source files.
State& S() {
  static State s;
  return s;
}

// While paused, a time scale set by game code becomes the one to restore, and time stays stopped.
void HoldTimeWhilePaused() {
  // Runs at each frame end, even after a resume, hence the test of `paused`. If game code sets 0.5
  // during a pause, 0.5 is saved, time goes back to 0, and LeavePause restores 0.5.
  auto& s = S();
  if (s.paused && Time::timeScale != 0.0f) {
    s.savedTimeScale = Time::timeScale;
    Time::timeScale = 0.0f;
  }
}

void RunHooks(bool paused) {
  auto& h = S().hooks;
  // Goes by index and reads the size anew each turn, so a hook may add another one even if the
  // vector reallocates; the new one is called in the same round.
  for (size_t i = 0; i < h.size(); ++i) h[i](paused);
}

void EnterPause() {
  auto& s = S();
  // Set before anyone is told, so isPaused() is already true inside the callbacks.
  s.paused = true;
  s.savedTimeScale = Time::timeScale;  // 1. stop game time
  Time::timeScale = 0.0f;
  if (!s.frameHookAdded) {
    s.frameHookAdded = true;
    Engine::AddHook(FrameHook::FrameEnd, &HoldTimeWhilePaused);
  }
  World::BroadcastPause(true);  // 2. behaviours (audio holds and mutes here)
  RunHooks(true);               // 3. pause hooks (the preference store saves)
}

void LeavePause() {
  auto& s = S();
  s.paused = false;
  // Comes before the hooks and behaviours, so they see the restored time scale when they are told
  // of the resume.
  Time::timeScale = s.savedTimeScale;  // 1. game time runs again
  RunHooks(false);                     // 2. pause hooks
  World::BroadcastPause(false);        // 3. behaviours
}

// Brings what the behaviours were told in line with the reasons; requests made while a pause or
// resume is being delivered are handled when it is done.
void Deliver() {
  auto& s = S();
  if (s.delivering) return;
  s.delivering = true;
  // A loop, because callbacks can change the reasons. If a hook calls SimulatePause(false) during
  // EnterPause, the nested Deliver returns at once; back here, paused is true with reasons 0, so
  // LeavePause runs next.
  while (s.paused != (s.reasons != 0)) {
    if (s.paused)
      LeavePause();
    else
      EnterPause();
  }
  s.delivering = false;
}

// `reason` may combine several bits. With focus lost and minimised both set (3), clearing
// minimised leaves 1 and the game stays paused; nothing is announced until the last bit goes.
void SetReason(uint32_t reason, bool on) {
  auto& s = S();
  s.reasons = on ? (s.reasons | reason) : (s.reasons & ~reason);
  Deliver();
}

void ApplyKeepScreenOn() {
  auto& s = S();
  // Without the video subsystem the flag stays false, and HandleEvent tries again at the next
  // window event.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (s.keepScreenOn)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  s.screenSaverApplied = true;
}

// Opens the browser only under a real window system; windowless and offscreen runs log the link.
void DefaultOpenUrl(const std::string& url) {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    Debug::Log("Link not opened in a run without a window: " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning("Could not open link " + url + ": " + SDL_GetError());
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Only `a` is lowered, so `b` must be given in lower case; ASCII letters only.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

[[maybe_unused]] const bool g_listening = [] {
  PlatformEvents::AddListener(&Application::HandleEvent);
  return true;
}();

}  // namespace

void Application::Quit() { Engine::Quit(); }

bool Application::quitRequested() { return Engine::quitRequested; }

std::string Application::CheckedUrl(std::string_view url) {
  while (!url.empty() && IsBlank(url.front())) url.remove_prefix(1);
  while (!url.empty() && IsBlank(url.back())) url.remove_suffix(1);
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return {};
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return {};
  std::string_view scheme = url.substr(0, colon);
  if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) return {};
  std::string_view rest = url.substr(colon + 3);
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return {};  // no host
  return std::string(url);
}

// True means the link passed the check and was handed on, not that a browser opened:
// DefaultOpenUrl only logs a failure.
bool Application::OpenURL(std::string_view url) {
  std::string checked = CheckedUrl(url);
  if (checked.empty()) {
    Debug::LogWarning("Refusing to open link that is not http(s): " + std::string(url));
    return false;
  }
  auto& s = S();
  if (s.urlHandler)
    s.urlHandler(checked);
  else
    DefaultOpenUrl(checked);
  return true;
}

void Application::SetOpenUrlHandler(UrlHandler handler) { S().urlHandler = std::move(handler); }

NetworkReachability Application::internetReachability() { return S().reachability; }

// Going back online always gives the local network value, even if SetInternetReachability had set
// another one before.
void Application::SetOffline(bool offline) {
  S().reachability = offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }

int Application::systemMemorySize() {
  int mb = S().memoryOverride;
  return mb > 0 ? mb : SDL_GetSystemRAM();
}

void Application::SetSystemMemorySize(int mb) { S().memoryOverride = mb > 0 ? mb : 0; }

void Application::SetKeepScreenOn(bool on) {
  S().keepScreenOn = on;
  ApplyKeepScreenOn();
}

bool Application::keepScreenOn() { return S().keepScreenOn; }

bool Application::isPaused() { return S().paused; }

void Application::SimulatePause(bool paused) { SetReason(kSimulated, paused); }

void Application::AddPauseHook(PauseHook hook) {
  auto& h = S().hooks;
  for (PauseHook x : h)
    if (x == hook) return;
  h.push_back(hook);
}

void Application::RemovePauseHook(PauseHook hook) { std::erase(S().hooks, hook); }

void Application::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (!S().screenSaverApplied) ApplyKeepScreenOn();  // asked for before the window existed
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // runInBackground is tested only where a reason is set. Clearing is unconditional, so a
          // pause that began before the flag was turned on can still end.
          if (!runInBackground) SetReason(kFocusLost, true);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:  // a browser tab that is no longer shown
          if (!runInBackground) SetReason(kMinimised, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Clears both bits, so regaining focus is enough to resume from a minimise even without
          // a restore event.
          SetReason(kFocusLost | kMinimised, false);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          SetReason(kMinimised, false);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetReason(kBackground, true);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      SetReason(kBackground, false);
      break;
    case SDL_APP_TERMINATING:
      Quit();
      break;
    default:
      break;
  }
}

}  // namespace engine
