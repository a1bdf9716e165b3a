#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/GamePause.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
constexpr int kHookCount = int(FrameHook::FrameEnd) + 1;
std::vector<Engine::HookFn>& Hooks(FrameHook h) {
  static std::vector<Engine::HookFn> hooks[kHookCount];
  return hooks[int(h)];
}
void RunHooks(FrameHook h) {
  auto& v = Hooks(h);
  for (size_t i = 0; i < v.size(); ++i) v[i]();
}
double g_accumulator = 0.0;
int g_lastSteps = 0;
}  // namespace

void Engine::AddHook(FrameHook where, HookFn fn) {
  auto& v = Hooks(where);
  if (std::find(v.begin(), v.end(), fn) == v.end()) v.push_back(fn);
}

void Engine::RemoveHook(FrameHook where, HookFn fn) { std::erase(Hooks(where), fn); }

int Engine::lastFixedSteps() { return g_lastSteps; }

void Engine::Frame(float unscaledDelta) {
  // 0. Clocks: real time, then game time cut to the longest frame and scaled (0 while the game
  //    is paused).
  float raw = std::max(0.0f, unscaledDelta);
  ++Time::frameCount;
  Time::unscaledDeltaTime = raw;
  Time::unscaledTimeD += raw;
  Time::unscaledTime = float(Time::unscaledTimeD);
  Time::realtimeSinceStartup = Time::unscaledTime;
  float dt = std::min(raw, Time::maximumDeltaTime) * GamePause::EffectiveTimeScale();
  Time::deltaTime = dt;
  Time::timeD += dt;
  Time::time = float(Time::timeD);

  // 1. Platform events: input, window, pause/resume, the main-thread queue.
  RunHooks(FrameHook::PlatformEvents);
  // 2. Pending scene activation; Start before first updates.
  RunHooks(FrameHook::SceneActivation);
  World::RunStarts();
  // 3. Physics steps while the accumulator holds one (capped; the rest of the time is dropped).
  g_accumulator += dt;
  g_lastSteps = 0;
  while (Time::fixedDeltaTime > 0.0f && g_accumulator + 1e-7 >= double(Time::fixedDeltaTime)) {
    if (g_lastSteps == maxFixedStepsPerFrame) {
      g_accumulator = 0.0;
      break;
    }
    g_accumulator -= double(Time::fixedDeltaTime);
    ++g_lastSteps;
    Time::inFixedTimeStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTimeD += Time::fixedDeltaTime;
    Time::fixedTime = float(Time::fixedTimeD);
    World::RunFixedUpdate();                 // 3a. FixedUpdate
    RunHooks(FrameHook::FixedAnimators);     // 3b. animators in physics mode
    RunHooks(FrameHook::PhysicsStep);        // 3c. the physics world steps
    RunHooks(FrameHook::PhysicsCallbacks);   // 3d. trigger and collision callbacks
    Routines::OnFixedStep();                 // 3e. routines waiting on a physics step
    Routines::Process(WaitKind::FixedStep);
    Time::deltaTime = dt;
    Time::inFixedTimeStep = false;
    World::RunStarts();
  }
  // 4. Update.
  World::RunUpdate();
  // 5. Routines waiting a frame, seconds or a condition; delayed calls due.
  Routines::ProcessFrameWaits();
  World::RunInvokes();
  // 6. Animators in normal mode.
  RunHooks(FrameHook::Animators);
  // 7. LateUpdate.
  World::RunLateUpdate();
  // 8. Render.
  RunHooks(FrameHook::Render);
  // 9. Routines waiting on the end of the frame.
  Routines::Process(WaitKind::EndOfFrame);
  // 10. Destruction queue: OnDisable, OnDestroy, removal.
  World::FlushDestroyed();
  // 11. Frame end: preference commits, traces.
  RunHooks(FrameHook::FrameEnd);
}

void Engine::Reset() {
  Time::Reset();
  GamePause::Set(false);
  World::Reset();
  g_accumulator = 0.0;
  g_lastSteps = 0;
  quitRequested = false;
}

void Engine::Quit() {
  if (quitRequested) return;
  quitRequested = true;
  World::BroadcastQuit();
}

}  // namespace engine
