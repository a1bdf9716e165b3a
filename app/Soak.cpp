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

class Player {
public:
  explicit Player(uint64_t seed) : rng_(seed) {}

  // Chooses this frame's actions. Fingers use ids 200..203, which nothing scripted uses.
  void Act() {
    for (Finger& f : fingers_) Move(f);
    int roll = Percent();
    if (roll < 2) TapAButton();
    else if (roll < 6) PressSomewhere(/*stickCorner=*/true);
    else if (roll < 7) PressSomewhere(false);
    else if (roll < 12) Key(kFightKeys[Pick(std::size(kFightKeys))]);
    if (Permille() < 1) Key("Escape");  // pause, resume
    if (Permille() < 1) {               // to the background and back, as a phone does
      Application::SimulatePause(true);
      backgroundFrames_ = 1 + Pick(30);
    }
    if (backgroundFrames_ > 0 && --backgroundFrames_ == 0) Application::SimulatePause(false);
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
  // true): one soak is one session, so the player stays.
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
    selectables_.clear();
    World::FindObjectsOfType<Selectable>(selectables_);
    for (Selectable* s : selectables_)
      if (s->isActiveAndEnabled() && s->gameObject()->activeInHierarchy() && Leaves(s)) return true;
    return false;
  }
  // Any button, toggle or slider the player can see and use now, wherever it is.
  void TapAButton() {
    selectables_.clear();
    World::FindObjectsOfType<Selectable>(selectables_);
    std::erase_if(selectables_, [](Selectable* s) {
      return !s->IsInteractable() || !s->isActiveAndEnabled() || !s->gameObject()->activeInHierarchy() || Leaves(s);
    });
    if (selectables_.empty()) return;
    Vector2 at;
    if (!EventSystem::ScreenPointOf(selectables_[Pick(selectables_.size())]->gameObject(), at)) return;
    Press(at, 1);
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
  void Press(Vector2 at, int frames) {
    for (int i = 0; i < 4; ++i) {
      Finger& f = fingers_[i];
      if (f.id >= 0) continue;
      f = {200 + i, at, frames, Vector2(Uniform(-6, 6), Uniform(-6, 6))};
      Input::InjectTouch(f.id, TouchPhase::Began, at);
      return;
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
  int backgroundFrames_ = 0;
};

// Error lines that report a failure outside the game rather than a fault of it: the ad network
// not filling or not showing an ad is logged at error level, as the ad layer's contract says,
// and a restless player (a panel switched off while its interstitial opens) meets it for real.
bool OutsideFailure(std::string_view text) {
  for (const char* f : {"ad failed to load", "ad failed to open full screen content"})
    if (text.find(f) != std::string_view::npos) return true;
  return false;
}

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
  const double warmUp = std::min(120.0, total * 0.4);  // every screen seen, caches filled
  std::vector<std::pair<double, double>> samples;    // (wall seconds, MB)
  double nextSample = 0, nextReport = 30;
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
    player.Act();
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
    // A frozen game (time scale left at 0, a pause nobody lifts) is as stuck as a loading screen.
    // While a full-screen ad holds the application paused the player is meant to wait for it
    // (its own checks cover it), so neither clock below runs then.
    if (Application::isPaused()) {
      stillFrames = 0;
      if (loadingSince >= 0) loadingSince = Time::unscaledTimeD;
    } else if (Time::timeD > lastGameTime) {
      lastGameTime = Time::timeD;
      stillFrames = 0;
    } else if (++stillFrames > 60 * 60) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "game time has stood still for %ld frames in scene %s (time scale %g, %s)",
                    stillFrames, SceneManager::GetActiveScene() ? SceneManager::GetActiveScene()->name.c_str() : "none",
                    double(Time::timeScale), Application::isPaused() ? "application paused" : "not paused");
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
                      SceneManager::GetActiveScene() ? SceneManager::GetActiveScene()->name.c_str() : "none", frames,
                      double(Time::timeScale), Application::isPaused() ? "application paused" : "not paused");
        failure = buf;
        break;
      }
    } else {
      loadingSince = -1;
    }
    if (wall >= nextSample) {
      samples.emplace_back(wall, ResidentMb());
      nextSample = wall + 5.0;
    }
    if (wall >= nextReport) {
      std::printf("soak: %4.0f s, %ld frames (%.0f min of play), %ld scene loads, %ld taps, %.0f MB\n", wall, frames,
                  double(frames) * s.dt / 60.0, loads, player.taps, samples.back().second);
      std::fflush(stdout);
      nextReport = wall + 60.0;
    }
  }
  samples.emplace_back(std::chrono::duration<double>(Clock::now() - start).count(), ResidentMb());
  Debug::RemoveSink(sink);
  SceneManager::sceneLoaded.RemoveListener(counting);
  // Memory: the last samples against the most the warm-up needed.
  double baseline = 0;
  std::vector<double> tail;
  for (auto& [t, mb] : samples) {
    if (t <= warmUp) baseline = std::max(baseline, mb);
    else tail.push_back(mb);
  }
  if (failure.empty() && baseline > 0 && tail.size() >= 3) {
    std::vector<double> last(tail.end() - 3, tail.end());
    std::sort(last.begin(), last.end());
    double now = last[1];
    if (now > baseline * 1.05) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "resident memory grew from %.1f MB after the warm-up to %.1f MB (+%.1f %%)", baseline,
                    now, (now / baseline - 1.0) * 100.0);
      failure = buf;
    }
  }
  std::printf("soak: %ld frames (%.0f min of play), %ld scene loads, %ld taps, %ld presses, %ld keys, %d ad failures%s; "
              "memory %.1f MB after warm-up, %.1f MB at the end\n",
              frames, double(frames) * s.dt / 60.0, loads, player.taps, player.presses, player.keys, watch.outside.load(),
              quit ? ", then the player quit" : "", baseline, samples.back().second);
  if (!failure.empty()) {
    std::printf("soak: FAILED (seed %llu): %s\n", static_cast<unsigned long long>(s.seed), failure.c_str());
    return 1;
  }
  std::printf("soak: passed\n");
  return 0;
}

}  // namespace app
