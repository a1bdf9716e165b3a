#include "app/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/core/EventList.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/sdk/AdNetwork.h"

#include <SDL.h>

namespace app {

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Resident memory of this process in MB, from /proc.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One finger of the restless player: pressed somewhere, maybe dragged, lifted later.
struct Finger {
  int id = -1;
  Vector2 at{0, 0};
  int framesLeft = 0;
  Vector2 drift{0, 0};
};

// Play in frames: memory is sampled and judged on play, not wall time (a headless frame takes a
// few microseconds in a menu and far longer in a fight).
constexpr long kFramesPerMinute = 60 * 60;
constexpr long kSampleEvery = kFramesPerMinute / 6;   // resident memory every 10 s of play
// The warm-up: the first third of the launch's play, and at least 10 minutes of it. Every screen
// is seen and its caches filled in it (the first visit to a mode after it would read as growth).
constexpr long kMinWarmUpFrames = 10 * kFramesPerMinute;
constexpr long kStayFrames = 90 * kFramesPerMinute;   // the player confirms leaving only after this
// Seconds a player takes at most to find a full-screen ad's close button or answer the consent
// form once they show; an ad open longer than the network's longest ad and this is stuck.
constexpr double kAdCloseMargin = 30.0;

// Sends the game to the background or brings it back the way the phone does.
void AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  Application::HandleEvent(e);
}

class Player {
public:
  explicit Player(uint64_t seed) : rng_(seed) {}

  // Chooses this frame's actions. Fingers use ids 200..203, which nothing scripted uses.
  void Act(bool mayLeave) {
    mayLeave_ = mayLeave;
    for (Finger& f : fingers_) Move(f);
    int roll = Percent();
    if (roll < 2) TapAButton();
    else if (roll < 6) PressSomewhere(/*stickCorner=*/true);
    else if (roll < 7) PressSomewhere(false);
    else if (roll < 12 && (mayLeave_ || !ALeaveButtonShows())) Key(kFightKeys[Pick(std::size(kFightKeys))]);
    if (Permille() < 1) Key("Escape");  // pause, resume
    if (Permille() < 1 && backgroundFrames_ == 0) {  // to the background and back, as a phone does
      AppEvent(SDL_APP_WILLENTERBACKGROUND);
      AppEvent(SDL_APP_DIDENTERBACKGROUND);
      backgroundFrames_ = 1 + int(Pick(30));
    }
    if (backgroundFrames_ > 0 && --backgroundFrames_ == 0) {
      AppEvent(SDL_APP_WILLENTERFOREGROUND);
      AppEvent(SDL_APP_DIDENTERFOREGROUND);
    }
    ReleaseKeys();
  }
  long taps = 0, presses = 0, keys = 0;

private:
  static constexpr const char* kFightKeys[] = {"J", "K", "L", "Space", "LeftShift", "LeftArrow",
                                               "RightArrow", "UpArrow", "DownArrow", "A", "D"};
  int Percent() { return int(rng_() % 100); }
  int Permille() { return int(rng_() % 1000); }
  size_t Pick(size_t n) { return n ? size_t(rng_() % n) : 0; }
  float Uniform(float a, float b) { return a + (b - a) * float(rng_() % 10001) / 10000.0f; }

  // A button that confirms leaving the game (its click calls an ...Exit or ...Quit operation with
  // true): the player stays for a long session (memory is judged over it), then may leave.
  static bool Leaves(Selectable* s) {
    auto* b = dynamic_cast<Button*>(s);
    if (!b) return false;
    for (const AuthoredListener& l : b->onClick.authored()) {
      bool exits = l.operation.find("Exit") != std::string::npos || l.operation.find("Quit") != std::string::npos;
      if (exits && l.argument.isBool() && l.argument.AsBool()) return true;
    }
    return false;
  }
  bool ALeaveButtonShows() {
    if (mayLeave_) return false;
    selectables_.clear();
    World::FindObjectsOfType<Selectable>(selectables_);
    for (Selectable* s : selectables_)
      if (s->isActiveAndEnabled() && s->gameObject()->activeInHierarchy() && Leaves(s)) return true;
    return false;
  }
  // True when a tap at the centre of `s` reaches it: nothing drawn over it there (a panel, a
  // full-screen ad, the consent form) takes the tap first.
  bool Reachable(Selectable* s, Vector2 windowPoint) {
    hits_.clear();
    EventSystem::current().RaycastAll(Vector2(windowPoint.x, float(Screen::height) - windowPoint.y), hits_);
    if (hits_.empty()) return false;
    for (Transform* t = hits_.front().gameObject ? hits_.front().gameObject->transform() : nullptr; t; t = t->parent())
      if (t->gameObject() == s->gameObject()) return true;
    return false;
  }
  // Any button, toggle or slider the player can see and use now, wherever it is: a button
  // hidden under another panel or an ad is not one the player would aim for.
  void TapAButton() {
    selectables_.clear();
    World::FindObjectsOfType<Selectable>(selectables_);
    std::erase_if(selectables_, [this](Selectable* s) {
      return !s->IsInteractable() || !s->isActiveAndEnabled() || !s->gameObject()->activeInHierarchy() ||
             (!mayLeave_ && Leaves(s));
    });
    Vector2 at;
    while (!selectables_.empty()) {
      size_t i = Pick(selectables_.size());
      if (EventSystem::ScreenPointOf(selectables_[i]->gameObject(), at) && Reachable(selectables_[i], at)) break;
      selectables_.erase(selectables_.begin() + long(i));
    }
    if (selectables_.empty()) return;
    Press(at, 1, /*evenIfBusy=*/true);
    ++taps;
  }
  // The stick sits under the left thumb; anything else anywhere on the screen.
  void PressSomewhere(bool stickCorner) {
    if (ALeaveButtonShows()) return;  // a press anywhere could confirm leaving

    float w = float(Screen::width), h = float(Screen::height);
    Vector2 at = stickCorner ? Vector2(Uniform(0.02f, 0.35f) * w, Uniform(0.55f, 0.98f) * h)
                             : Vector2(Uniform(0.0f, 1.0f) * w, Uniform(0.0f, 1.0f) * h);
    Press(at, 1 + int(Pick(120)));
    ++presses;
  }
  // A new finger; a tap aimed at a button lifts the oldest held finger when all four are down.
  void Press(Vector2 at, int frames, bool evenIfBusy = false) {
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 4; ++i) {
        Finger& f = fingers_[i];
        if (f.id >= 0) continue;
        f = {200 + i, at, frames, frames == 1 ? Vector2(0, 0) : Vector2(Uniform(-6, 6), Uniform(-6, 6))};
        Input::InjectTouch(f.id, TouchPhase::Began, at);
        return;
      }
      if (!evenIfBusy) return;
      Finger& oldest = fingers_[next_++ % 4];
      Input::InjectTouch(oldest.id, TouchPhase::Ended, oldest.at);
      oldest.id = -1;
    }
  }
  void Move(Finger& f) {
    if (f.id < 0) return;
    if (--f.framesLeft <= 0) {
      Input::InjectTouch(f.id, TouchPhase::Ended, f.at);
      f.id = -1;
      return;
    }
    if (f.drift.x != 0 || f.drift.y != 0) {
      f.at = f.at + f.drift;
      Input::InjectTouch(f.id, TouchPhase::Moved, f.at);
    }
  }
  void Key(const char* name) {
    if (!Input::InjectKey(name, true)) return;
    held_.push_back({name, 1 + int(Pick(40))});
    ++keys;
  }
  void ReleaseKeys() {
    for (auto& [name, frames] : held_)
      if (--frames == 0) Input::InjectKey(name, false);
    std::erase_if(held_, [](const auto& k) { return k.second <= 0; });
  }

  std::mt19937_64 rng_;
  Finger fingers_[4];
  std::vector<std::pair<const char*, int>> held_;
  std::vector<Selectable*> selectables_;
  std::vector<RaycastResult> hits_;
  int backgroundFrames_ = 0;
  unsigned next_ = 0;
  bool mayLeave_ = false;
};

// Error lines that report a failure outside the game rather than a fault of it: the ad network
// not filling an ad is logged at error level, as the ad layer's contract says. An ad the game
// asked to show that then fails to open is the game's own fault (it destroyed the ad on its
// way to the screen, or showed it twice) and fails the soak like any error line.
bool OutsideFailure(std::string_view text) { return text.find("ad failed to load") != std::string_view::npos; }

// What the soak watches for besides crashes.
struct Watch {
  std::mutex mutex;
  std::atomic<int> errors{0};
  std::atomic<int> outside{0};  ///< ad failures, counted in the summary
  std::string firstError;
};

}  // namespace

int RunSoak(const SoakSettings& s, const std::function<void()>& afterFrame) {
  Watch watch;
  int sink = Debug::AddSink([&watch](LogLevel level, std::string_view text) {
    if (level != LogLevel::Error) return;
    if (OutsideFailure(text)) {
      ++watch.outside;
      return;
    }
    std::lock_guard lock(watch.mutex);
    if (watch.errors++ == 0) watch.firstError = std::string(text);
  });
  Player player(s.seed);
  const auto start = Clock::now();
  const double total = s.minutes * 60.0;
  std::vector<std::pair<long, double>> samples;  // (frame, MB)
  double nextReport = 30;
  const OverlaySettings& overlay = AdNetwork::settings().overlay;
  const double longestAd = std::max(double(overlay.closeAfter), double(overlay.rewardedCountdown)) + kAdCloseMargin;
  double formSince = -1;
  long frames = 0, loads = 0;
  bool quit = false;
  double loadingSince = -1;  // game time a scene load has been pending since
  double lastGameTime = -1;
  long stillFrames = 0;
  std::string failure;
  auto counting = SceneManager::sceneLoaded.AddListener([&loads](Scene*) { ++loads; });
  for (;;) {
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (wall >= total) break;
    player.Act(/*mayLeave=*/frames >= kStayFrames);
    Engine::Frame(float(s.dt));
    afterFrame();
    ++frames;
    if (Engine::quitRequested) {  // the player quit; scripts/soak starts the game again
      quit = true;
      break;
    }
    if (watch.errors > 0) {
      std::lock_guard lock(watch.mutex);
      failure = "an error line: " + watch.firstError;
      break;
    }
    // A full-screen ad or the consent form is over the game: the player closes it (it takes taps
    // before anything under it). One that stays longer than the network's longest ad and the
    // time a player needs to close it does not close: stuck. While a shorter one shows, the game
    // is rightly paused under it, so neither clock below runs.
    const Scene* active = SceneManager::GetActiveScene();
    const bool adOpen = AdNetwork::fullScreenShowing();
    if (adOpen && AdNetwork::fullScreenState().elapsed > longestAd) {
      FullScreenAdState ad = AdNetwork::fullScreenState();
      char buf[240];
      std::snprintf(buf, sizeof buf,
                    "a full-screen %s ad has been open for %.0f s, longer than any ad takes to close (%.0f s), in "
                    "scene %s, frame %ld (close button %s)",
                    AdFormatName(ad.format), double(ad.elapsed), longestAd, active ? active->name.c_str() : "none",
                    frames, ad.closeVisible ? "shown" : ad.skipVisible ? "hidden, skip shown" : "hidden");
      failure = buf;
      break;
    }
    const bool formOpen = AdNetwork::consentFormShowing();
    if (!formOpen) {
      formSince = -1;
    } else if (formSince < 0) {
      formSince = Time::unscaledTimeD;
    } else if (Time::unscaledTimeD - formSince > kAdCloseMargin) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "the consent form has been open for %.0f s without an answer in scene %s, frame %ld",
                    Time::unscaledTimeD - formSince, active ? active->name.c_str() : "none", frames);
      failure = buf;
      break;
    }
    // A frozen game (time scale left at 0, a pause nobody lifts) is as stuck as a loading screen.
    if (adOpen || formOpen) {
      stillFrames = 0;
      if (loadingSince >= 0) loadingSince = Time::unscaledTimeD;
    } else if (Time::timeD > lastGameTime) {
      lastGameTime = Time::timeD;
      stillFrames = 0;
    } else if (++stillFrames > 60 * 60) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "game time has stood still for %ld frames in scene %s, frame %ld (time scale %g, %s)",
                    stillFrames, active ? active->name.c_str() : "none", frames, double(Time::timeScale),
                    Application::isPaused() ? "application paused" : "not paused");
      failure = buf;
      break;
    }
    if (SceneManager::pendingLoadCount() > 0) {
      if (loadingSince < 0) loadingSince = Time::unscaledTimeD;
      if (Time::unscaledTimeD - loadingSince > 30.0) {
        char buf[240];
        std::snprintf(buf, sizeof buf,
                      "a scene load has not finished for 30 s of play (stuck loading screen) in scene %s, frame %ld "
                      "(time scale %g, %s)",
                      active ? active->name.c_str() : "none", frames, double(Time::timeScale),
                      Application::isPaused() ? "application paused" : "not paused");
        failure = buf;
        break;
      }
    } else {
      loadingSince = -1;
    }
    if (frames % kSampleEvery == 0) samples.emplace_back(frames, ResidentMb());
    if (wall >= nextReport && !samples.empty()) {
      std::printf("soak: %4.0f s, %ld frames (%.0f min of play), %ld scene loads, %ld taps, %.0f MB\n", wall, frames,
                  double(frames) * s.dt / 60.0, loads, player.taps, samples.back().second);
      std::fflush(stdout);
      nextReport = wall + 60.0;
    }
  }
  samples.emplace_back(frames, ResidentMb());
  Debug::RemoveSink(sink);
  SceneManager::sceneLoaded.RemoveListener(counting);
  // Memory: the median of the last three samples against the most the warm-up needed, once the
  // launch has played past its warm-up (every launch does, as the player stays that long). Memory
  // that keeps growing in the two thirds after it is a leak; a step once in the warm-up is not.
  const long warmUp = std::max(kMinWarmUpFrames, frames / 3);
  double baseline = 0;
  std::vector<double> tail;
  for (auto& [f, mb] : samples) {
    if (f <= warmUp) baseline = std::max(baseline, mb);
    else tail.push_back(mb);
  }
  char memory[160] = "memory not judged (the launch ended in its warm-up)";
  if (baseline > 0 && tail.size() >= 3) {
    std::vector<double> last(tail.end() - 3, tail.end());
    std::sort(last.begin(), last.end());
    double now = last[1];
    double growth = (now / baseline - 1.0) * 100.0;
    std::snprintf(memory, sizeof memory, "memory %.1f MB after warm-up, %.1f MB at the end (%+.1f %%, %zu samples)", baseline,
                  now, growth, samples.size());
    if (failure.empty() && now > baseline * 1.05) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "resident memory grew from %.1f MB after the warm-up to %.1f MB (+%.1f %%)", baseline,
                    now, growth);
      failure = buf;
    }
  }
  std::printf("soak: %ld frames (%.0f min of play), %ld scene loads, %ld taps, %ld presses, %ld keys, %d ad failures%s; "
              "%s\n",
              frames, double(frames) * s.dt / 60.0, loads, player.taps, player.presses, player.keys, watch.outside.load(),
              quit ? ", then the player quit" : "", memory);
  if (!failure.empty()) {
    std::printf("soak: FAILED (seed %llu): %s\n", static_cast<unsigned long long>(s.seed), failure.c_str());
    return 1;
  }
  std::printf("soak: passed\n");
  return 0;
}

}  // namespace app
