#pragma once
/// Timed routines as C++20 coroutines:
///
///   engine::Routine Blink(int times) {           // parameters by value: they live in the frame
///     for (int i = 0; i < times; ++i) {
///       co_await engine::Wait::Seconds(0.1f);
///     }
///     co_await OtherRoutine();                   // runs it to its end first
///   }
///   StartRoutine(Blink(3));
///
/// A routine runs at once up to its first wait. Waits end at fixed points of the frame:
/// NextFrame, Seconds, RealSeconds and Until after Update; FixedStep after the next physics
/// step; EndOfFrame after rendering. A wait never ends in the frame phase it began in, except
/// EndOfFrame (same frame) and FixedStep begun inside a physics step.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, Routine };

/// A started routine, for StopRoutine and Wait::For.
struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;
    int suspendFrame = 0;
    int suspendFixedStep = 0;
    uint32_t waitFor = 0;  // routine id for WaitKind::Routine
    std::function<bool()> until;
    uint32_t id = 0;
    Behaviour* owner = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
    // Frames come from a recycling store: starting a routine in a running game allocates
    // nothing once a frame of that size has been used before.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

  /// Awaiting a routine starts it under the same owner and resumes when it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{release()}; }

private:
  Handle h_;
};

/// The scheduler of every started routine.
class Routines {
public:
  /// Starts `r` for `owner`; runs it up to its first wait. Returns an empty handle if it ended.
  static RoutineHandle Start(Behaviour* owner, Routine::Handle r);
  static void Stop(RoutineHandle h);
  static void StopAll(Behaviour* owner);
  static bool IsRunning(RoutineHandle h);
  /// Resumes the routines whose wait of `kind` is over (the frame loop calls this).
  static void Process(WaitKind kind);
  /// One pass over the waits that end after Update: NextFrame, Seconds, RealSeconds, Until.
  static void ProcessFrameWaits();
  /// Physics steps counter the FixedStep wait compares against.
  static void OnFixedStep();
  static size_t Count();
  static void Reset();
};

namespace Wait {
struct Base {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
/// Until the next frame.
struct NextFrame : Base {
  void await_suspend(Routine::Handle h) const;
};
/// For `seconds` of game (scaled) time.
struct Seconds : Base {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
/// For `seconds` of real (unscaled) time.
struct RealSeconds : Base {
  float seconds;
  explicit RealSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
};
/// Until after the current frame is rendered.
struct EndOfFrame : Base {
  void await_suspend(Routine::Handle h) const;
};
/// Until after the next physics step.
struct FixedStep : Base {
  void await_suspend(Routine::Handle h) const;
};
/// Until `pred()` holds (checked once per frame, after Update).
struct Until : Base {
  std::function<bool()> pred;
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h);
};
/// Until another started routine has ended.
struct For : Base {
  RoutineHandle routine;
  explicit For(RoutineHandle r) : routine(r) {}
  bool await_ready() const { return !Routines::IsRunning(routine); }
  void await_suspend(Routine::Handle h) const;
};
}  // namespace Wait

}  // namespace engine
