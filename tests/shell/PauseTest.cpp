// Pause holds the fight: for each way into the pause (the pause button, the back key, the game
// leaving the foreground) the level's game time, physics, animation, game-time routines and
// sounds stop while real time runs on, and resuming continues exactly where it stopped.
#include <gtest/gtest.h>

#include "tests/shell/FreshGame.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GamePause.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "shell/GameManager.h"
#include "streetfight/HealthSystem.h"

using namespace engine;

namespace {

// Counts what runs on game time and on real time, from inside the level.
class PauseProbe : public Behaviour {
  COMPONENT(PauseProbe, Behaviour)
public:
  int gameWakes = 0, realWakes = 0, delayedCalls = 0;
  void Start() override {
    StartRoutine(OnGameTime());
    StartRoutine(OnRealTime());
    Invoke("Tick", 0.1f);
  }
  void Tick() {
    ++delayedCalls;
    Invoke("Tick", 0.1f);
  }
  OPERATIONS(Tick)

private:
  Routine OnGameTime() {
    for (;;) {
      co_await Wait::Seconds(0.1f);
      ++gameWakes;
    }
  }
  Routine OnRealTime() {
    for (;;) {
      co_await Wait::RealSeconds(0.1f);
      ++realWakes;
    }
  }
};
REGISTER_COMPONENT(PauseProbe)

constexpr float kDt = 1.0f / 60.0f;

class Pause : public ::testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    StartFreshGame();
    AudioListener::pause = false;
    GameManager::isLevelComplete = GameManager::isLevelNext = GameManager::isLevelRestart = false;
  }
  void TearDown() override {
    Application::SimulatePause(false);
    AudioListener::pause = false;
  }

  // Level 0 of the street fight, a probe and two sounds in it (one of the level, one of the menu
  // kind that ignores the listener's pause), and the fight under way.
  GameManager* StartFight() {
    Random::InitState(7);
    Prefs::SetString("SelectedMode", "StreetFight");
    Prefs::SetInt("SelectedLevel", 0);
    std::string error;
    EXPECT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
    GameManager* gm = GameManager::Instance;
    GameObject* probeObject = GameObject::Create("Probe");
    probeObject->transform()->SetParent(gm->BeatEmUpMode->transform());
    probe = probeObject->AddComponent<PauseProbe>();
    auto clip = AudioClip::Create("tone", 48000 * 60, 1, 48000);
    levelSound = probeObject->AddComponent<AudioSource>();
    levelSound->clip = clip;
    levelSound->loop = true;
    levelSound->Play();
    uiSound = probeObject->AddComponent<AudioSource>();
    uiSound->clip = clip;
    uiSound->loop = true;
    uiSound->ignoreListenerPause = true;
    uiSound->Play();
    Frames(6 * 60);  // the enemies have come and are fighting
    return gm;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }

  // What the fight looks like after a frame: every fighter's hit points and place, the player's
  // animation, game time.
  static std::string FightState() {
    std::ostringstream out;
    out.precision(6);
    out << "t=" << Time::time;
    std::vector<HealthSystem*> fighters;
    World::FindObjectsOfType(fighters);
    for (HealthSystem* h : fighters) {
      Vector3 p = h->transform()->position();
      out << " | " << h->gameObject()->name << " hp=" << h->CurrentHp << " at " << p.x << "," << p.y << "," << p.z;
      if (auto* a = h->GetComponent<Animator>())
        out << " anim=" << a->GetCurrentAnimatorStateInfo(0).fullPathHash << "@"
            << a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    }
    return out.str();
  }
  // Frames until game time has advanced `gameFrames` times, recording the fight after each by
  // its game-time frame number.
  static std::map<long, std::string> Record(int gameFrames) {
    std::map<long, std::string> trace;
    while (int(trace.size()) < gameFrames) {
      double before = Time::timeD;
      Engine::Frame(kDt);
      if (Time::timeD > before) trace[std::lround(Time::timeD / kDt)] = FightState();
    }
    return trace;
  }

  PauseProbe* probe = nullptr;
  AudioSource* levelSound = nullptr;
  AudioSource* uiSound = nullptr;
};

void PressButton(const Ref<GameObject>& panel, const char* child) {
  Transform* t = panel->transform()->Find(child);
  ASSERT_TRUE(t) << child;
  t->gameObject()->GetComponent<Button>()->Press();
}
void TapKey(KeyCode key) {
  Input::InjectKey(key, true);
  Engine::Frame(kDt);
  Input::InjectKey(key, false);
}

struct Source {
  const char* name;
  std::function<void(GameManager*)> pause;
  std::function<void(GameManager*)> resume;
  bool away = false;  // the game is out of the foreground while paused: every sound holds
};

const Source kSources[] = {
    {"the pause button", [](GameManager* gm) { PressButton(gm->BeatEmUpControls, "Pause"); },
     [](GameManager* gm) { PressButton(gm->PausePanel, "Resume"); }},
    {"the back key", [](GameManager*) { TapKey(KeyCode::Escape); }, [](GameManager*) { TapKey(KeyCode::Escape); }},
    {"the game leaving the foreground",
     [](GameManager*) { Application::SimulatePause(true); },
     [](GameManager* gm) {
       Application::SimulatePause(false);
       // Back in the game, the pause panel waits for the player.
       EXPECT_TRUE(gm->PausePanel->activeSelf()) << "the return shows the pause panel";
       EXPECT_TRUE(GamePause::paused());
       for (int i = 0; i < 30; ++i) Engine::Frame(kDt);
       PressButton(gm->PausePanel, "Resume");
     },
     true},
};

TEST_F(Pause, EachSourceStopsTheFightAndLetsRealTimeRun) {
  for (const Source& src : kSources) {
    SCOPED_TRACE(src.name);
    SetUp();
    GameManager* gm = StartFight();
    src.pause(gm);
    Frames(2);
    ASSERT_TRUE(gm->PausePanel->activeSelf());
    EXPECT_FALSE(gm->BeatEmUpControls->activeSelf());
    EXPECT_EQ(gm->runState(), GameManager::RunState::Paused);

    std::string heldFight = FightState();
    int game = probe->gameWakes, calls = probe->delayedCalls, real = probe->realWakes;
    float levelAt = levelSound->time(), uiAt = uiSound->time();
    Frames(20 * 60);  // twenty seconds on the pause panel

    // What stops.
    EXPECT_EQ(FightState(), heldFight) << "hit points, places, animation and game time are held";
    EXPECT_EQ(probe->gameWakes, game) << "routines on game time wait";
    EXPECT_EQ(probe->delayedCalls, calls) << "delayed calls wait";
    EXPECT_FLOAT_EQ(levelSound->time(), levelAt) << "the level's sounds hold";
    EXPECT_NE(gm->runState(), GameManager::RunState::Failed) << "nobody dies paused";
    // What keeps running.
    EXPECT_GE(probe->realWakes - real, 190) << "routines on real time run on";
    if (src.away)
      EXPECT_FLOAT_EQ(uiSound->time(), uiAt) << "away from the game, every sound holds";
    else
      EXPECT_GT(uiSound->time(), uiAt) << "sounds that ignore the pause (the menu's) play on";

    src.resume(gm);
    Frames(12);
    EXPECT_EQ(gm->runState(), GameManager::RunState::Playing);
    EXPECT_FALSE(GamePause::paused());
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(gm->BeatEmUpControls->activeSelf());
    EXPECT_GT(probe->gameWakes, game) << "game time runs again";
  }
}

TEST_F(Pause, ResumingContinuesExactlyWhereThePauseStopped) {
  // The same fight twice: once straight through, once with a 20 s pause after 6 s; after the
  // pause the game-time frames must be the very frames of the run that never paused.
  for (const Source& src : kSources) {
    SCOPED_TRACE(src.name);
    SetUp();
    StartFight();
    std::map<long, std::string> straight = Record(8 * 60);

    SetUp();
    GameManager* gm = StartFight();
    src.pause(gm);
    Frames(20 * 60);
    src.resume(gm);
    std::map<long, std::string> paused = Record(8 * 60);
    int compared = 0, differing = 0;
    for (auto& [frame, state] : paused) {
      auto it = straight.find(frame);
      if (it == straight.end()) continue;
      ++compared;
      if (state != it->second && differing++ < 3)
        ADD_FAILURE() << "game frame " << frame << "\n  paused:   " << state << "\n  straight: " << it->second;
    }
    EXPECT_GE(compared, 8 * 60 - 2);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
