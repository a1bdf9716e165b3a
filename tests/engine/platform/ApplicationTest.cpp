/*
 * Feeds Application made-up SDL events and direct calls, then checks what game code would notice.
 * PauseRecorder behaviours and the plain function Hook write to one shared log, so a test can
 * compare the order in which both kinds of listener are told. The fixture resets the engine,
 * silences audio, empties the log and adds Hook before each test. Take then hands over the entries
 * gathered since the last look. The later tests cover quitting, reachability, memory size and the
 * screen saver through the same static interface.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PlatformEvents.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// Built at first use and kept for the whole run, so entries outlive a test unless SetUp or Take
// clears them.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Writes each pause and resume it hears; can ask for a pause of its own while hearing a resume.
class PauseRecorder : public Behaviour {
  COMPONENT(PauseRecorder, Behaviour)
public:
  std::string label = "b";
  // One-shot: the first resume heard uses it up.
  bool pauseAgainOnResume = false;
  void OnApplicationPause(bool paused) override {
    Log().push_back(label + (paused ? ".pause" : ".resume"));
    // The flag goes down before the new pause is asked for, so the resume that ends that pause
    // does not ask for yet another.
    if (!paused && pauseAgainOnResume) {
      pauseAgainOnResume = false;
      Application::SimulatePause(true);
    }
  }
  void OnApplicationQuit() override { Log().push_back(label + ".quit"); }
};

}  // namespace
// Registration stands at global scope, between two blocks of the same unnamed namespace;
// PauseRecorder stays visible in the second one.
REGISTER_COMPONENT(PauseRecorder)

namespace {

// A plain function rather than a lambda, so the same address can be given to AddPauseHook and
// later to RemovePauseHook.
void Hook(bool paused) { Log().push_back(paused ? "hook.pause" : "hook.resume"); }

// Focus, minimise and show all arrive as SDL_WINDOWEVENT; only the code in window.event tells them
// apart.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Phone lifecycle events say everything in their type, so nothing else is filled in.
SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

class ApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Audio::SetSilent(true);
    Log().clear();
    Application::AddPauseHook(&Hook);
  }
  // The link test's handler refers to a vector on that test's stack; dropping it here keeps a
  // later OpenURL from calling into a dead frame.
  void TearDown() override { Application::SetOpenUrlHandler(nullptr); }
  // The object and the label share one name, so a log entry such as "a.pause" tells which object
  // heard the call.
  PauseRecorder* Recorder(const char* label) {
    auto* r = GameObject::Create(label)->AddComponent<PauseRecorder>();
    r->label = label;
    return r;
  }
  // Copies before clearing, so each call returns only what happened since the one before it.
  std::vector<std::string> Take() {
    auto v = Log();
    Log().clear();
    return v;
  }
};

// ---------------------------------------------------------------- links

TEST_F(ApplicationTest, OnlyHttpAndHttpsLinksAreOpened) {
  std::vector<std::string> opened;
  Application::SetOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });
  struct Case {
    const char* url;
    const char* opens;  // nullptr: refused
  } cases[] = {
      {"http://example.com", "http://example.com"},
      {"https://example.com/privacy?lang=en#top", "https://example.com/privacy?lang=en#top"},
      {"HTTPS://Example.COM", "HTTPS://Example.COM"},  // schemes are case-insensitive
      {"  https://example.com/\n", "https://example.com/"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"mailto:someone@example.com", nullptr},
      {"market://details?id=game", nullptr},
      {"ftp://example.com", nullptr},
      {"httpx://example.com", nullptr},
      {"//example.com", nullptr},
      {"http:/example.com", nullptr},
      {"https://", nullptr},
      {"https:///etc/passwd", nullptr},
      {"https://example.com/a b", nullptr},
      {"https://example.com/\n--new-window", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("url: ") + c.url);
    opened.clear();
    LogCapture log;
    bool passed = Application::OpenURL(c.url);
    if (c.opens) {
      EXPECT_TRUE(passed);
      EXPECT_EQ(opened, std::vector<std::string>{c.opens});
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    } else {
      EXPECT_FALSE(passed);
      EXPECT_TRUE(opened.empty());
      // Must be an ASSERT: the next two checks index the first line and would read past the end of
      // an empty log.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
      // The warning quotes the link as it was passed in, white space included.
      EXPECT_EQ(log.lines()[0].text, std::string("Refusing to open link that is not http(s): ") + c.url);
    }
  }
}

// With no handler set, an accepted link still returns true although nothing is launched. This
// holds both before SDL video is started and when it runs on the offscreen driver.
TEST_F(ApplicationTest, WithoutAWindowSystemALinkIsLoggedNotLaunched) {
  LogCapture log;
  EXPECT_TRUE(Application::OpenURL("https://example.com/store"));
  EXPECT_TRUE(log.Contains("Link not opened in a run without a window: https://example.com/store"));

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The run must select the offscreen driver through SDL's environment; on another driver the test
  // stops here, before it asks for the link again.
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  // Without this, the message from the first call would satisfy the second check.
  log.Clear();
  EXPECT_TRUE(Application::OpenURL("https://example.com/store"));
  EXPECT_TRUE(log.Contains("Link not opened in a run without a window: https://example.com/store"));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------- pause and resume

TEST_F(ApplicationTest, LeavingAndRegainingTheForegroundPausesAndResumes) {
  // The two phone rows are crossed on purpose: "will" leave is paired with "did" return and the
  // other way round, so either event of each pair must be enough by itself.
  struct Case {
    const char* name;
    SDL_Event leave, back;
  } cases[] = {
      {"focus", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"minimise", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
      {"hidden page", WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)},
      {"phone background (will)", AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
      {"phone background (did)", AppEvent(SDL_APP_DIDENTERBACKGROUND), AppEvent(SDL_APP_WILLENTERFOREGROUND)},
  };
  Recorder("a");
  Recorder("b")->gameObject()->SetActive(false);  // inactive objects hear nothing
  auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
  music->clip = AudioClip::Create("loop", 22050, 1, 22050);
  music->loop = true;
  music->Play();
  // A value other than 1 shows that the resume restores the earlier scale instead of setting a
  // fixed one.
  Time::timeScale = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Take();
    PlatformEvents::Dispatch(c.leave);
    EXPECT_TRUE(Application::isPaused());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Audio::applicationPaused());
    EXPECT_EQ(music->outputVolume(), 0.0f);
    float held = music->time();
    // Ten frames are about 0.17 s, enough for a running clip to move on. Its position must hold
    // while isPlaying stays true: held is not stopped.
    for (int i = 0; i < 10; ++i) Engine::Frame(1.0f / 60.0f);
    EXPECT_EQ(music->time(), held) << "sound holds while in the background";
    EXPECT_TRUE(music->isPlaying());
    // Behaviours first, so the preference store saves what they wrote.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.pause", "hook.pause"}));

    PlatformEvents::Dispatch(c.back);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_FALSE(Audio::applicationPaused());
    EXPECT_EQ(music->outputVolume(), 1.0f);
    // The play position advances with frames, so one has to run before it can be compared with the
    // held value.
    Engine::Frame(1.0f / 60.0f);
    EXPECT_GT(music->time(), held);
    // The mirror image of the pause order: hooks come back before behaviours.
    EXPECT_EQ(Take(), (std::vector<std::string>{"hook.resume", "a.resume"}));
  }
}

TEST_F(ApplicationTest, SoundComesBackThroughItsHookEvenWhenNoSourceHearsTheResume) {
  // The game registers Audio::SetApplicationPaused as a pause hook: audio must not depend on an
  // audio behaviour being around at the moment of the resume.
  Application::AddPauseHook(&Audio::SetApplicationPaused);
  auto* speaker = GameObject::Create("speaker")->AddComponent<AudioSource>();
  speaker->clip = AudioClip::Create("clip", 22050, 1, 22050);
  speaker->Play();
  Application::SimulatePause(true);
  EXPECT_TRUE(Audio::applicationPaused());
  // The frame after this lets the destruction finish, so no AudioSource is left to hear the resume
  // and only the hook can release the sound.
  World::Destroy(speaker->gameObject());  // say, a scene loaded behind a full-screen ad
  Engine::Frame(1.0f / 60.0f);
  Application::SimulatePause(false);
  EXPECT_FALSE(Audio::applicationPaused());
  Application::RemovePauseHook(&Audio::SetApplicationPaused);
}

// Four requests from three sources make one pause, and the resume waits until the last reason is
// gone.
TEST_F(ApplicationTest, OverlappingReasonsPauseOnceAndResumeWhenAllAreGone) {
  Recorder("a");
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Application::SimulatePause(true);  // a full-screen ad opens meanwhile
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.pause", "hook.pause"}));
  // Regaining focus also clears the minimised state: no RESTORED event is sent, yet ending the
  // simulated pause below is enough to resume.
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(Application::isPaused()) << "the ad is still up";
  EXPECT_TRUE(Take().empty());
  Application::SimulatePause(false);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(Take(), (std::vector<std::string>{"hook.resume", "a.resume"}));
  // Ending a pause that is not there tells nobody.
  Application::SimulatePause(false);
  EXPECT_TRUE(Take().empty());
}

// A scale written during a pause is picked up by the next frame, kept for the resume and replaced
// by 0. Here 1 becomes 0 on the pause, the game writes 0.25, the frame puts back 0, and the resume
// gives 0.25.
TEST_F(ApplicationTest, ATimeScaleSetWhilePausedIsTheOneRestored) {
  Time::timeScale = 1.0f;
  Application::SimulatePause(true);
  Time::timeScale = 0.25f;  // say, the end of a slow-motion effect timed on real time
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Time::timeScale, 0.0f) << "game time stays stopped while paused";
  double before = Time::timeD;
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Time::timeD, before);
  Application::SimulatePause(false);
  EXPECT_EQ(Time::timeScale, 0.25f);
}

TEST_F(ApplicationTest, APauseAskedForDuringAResumeFollowsIt) {
  // An app-open ad shown on resume pauses the game again: everybody hears resume, then pause.
  Recorder("a")->pauseAgainOnResume = true;
  Recorder("b");
  Application::SimulatePause(true);
  Take();
  // The nested pause waits until this resume has reached every listener. Run at once, it would put
  // "a.pause" before "b.resume", and b would hear the two in the wrong order.
  Application::SimulatePause(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"hook.resume", "a.resume", "b.resume", "a.pause", "b.pause",
                                              "hook.pause"}));
  EXPECT_TRUE(Application::isPaused());
}

TEST_F(ApplicationTest, RunningInTheBackgroundIgnoresTheWindowButNotThePhone) {
  Recorder("a");
  Application::runInBackground = true;
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_FALSE(Application::isPaused());
  // The phone's own events pause the game even with runInBackground set; only window events are
  // ignored.
  PlatformEvents::Dispatch(AppEvent(SDL_APP_DIDENTERBACKGROUND));
  EXPECT_TRUE(Application::isPaused());
  PlatformEvents::Dispatch(AppEvent(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.pause", "hook.pause", "hook.resume", "a.resume"}));
  // A static setting, put back so that it does not leak into later tests.
  Application::runInBackground = false;
}

TEST_F(ApplicationTest, RemovedHooksAreNotCalled) {
  // No recorder exists in this test, so an entry in the log could only come from the removed hook.
  Application::RemovePauseHook(&Hook);
  Application::SimulatePause(true);
  Application::SimulatePause(false);
  EXPECT_TRUE(Take().empty());
}

// ---------------------------------------------------------------- other services

TEST_F(ApplicationTest, QuitTellsBehavioursOnceAndRaisesTheFlag) {
  Recorder("a");
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  // The second request finds the flag already up and does not tell the behaviours again.
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_TRUE(Engine::quitRequested);
  EXPECT_EQ(Take(), std::vector<std::string>{"a.quit"});

  // Lowers the flag, so the check below can only pass because of the terminating event.
  Engine::Reset();
  PlatformEvents::Dispatch(AppEvent(SDL_APP_TERMINATING));  // the phone ends the app
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ApplicationTest, ReachabilityIsOnlineUnlessSetOffline) {
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Application::SetOffline(true);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  // An explicit value wins even while offline is set. SetOffline(false) then returns to the local
  // network and forgets the carrier value.
  Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Application::SetOffline(false);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(ApplicationTest, MemorySizeIsTheMachinesUnlessOverridden) {
  EXPECT_GT(Application::systemMemorySize(), 0);
  EXPECT_EQ(Application::systemMemorySize(), SDL_GetSystemRAM());
  Application::SetSystemMemorySize(1024);
  EXPECT_EQ(Application::systemMemorySize(), 1024);
  // Zero removes the override, so the machine's own figure is reported again.
  Application::SetSystemMemorySize(0);
  EXPECT_EQ(Application::systemMemorySize(), SDL_GetSystemRAM());
}

TEST_F(ApplicationTest, KeepingTheScreenOnDrivesTheScreenSaver) {
  Application::SetKeepScreenOn(true);  // asked before any window exists: applied when one does
  EXPECT_TRUE(Application::keepScreenOn());
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL starts video with the screen saver disabled, so it is enabled by hand first; otherwise the
  // check after the event would pass without Application doing anything.
  SDL_EnableScreenSaver();
  PlatformEvents::Dispatch(WindowEvent(SDL_WINDOWEVENT_SHOWN));
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  // With video running, a change takes effect at once and needs no further window event.
  Application::SetKeepScreenOn(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  Application::SetKeepScreenOn(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
