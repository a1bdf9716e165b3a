#include "engine/core/Routine.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Routine frames by size class (64-byte steps up to 4 KB): a freed frame is kept for the next
// routine of its class. Sanitizer builds use the heap directly so a frame used after its end
// is still reported.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kRecycleFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kRecycleFrames = false;
#else
constexpr bool kRecycleFrames = true;
#endif
#else
constexpr bool kRecycleFrames = true;
#endif
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;

struct FreeFrame {
  FreeFrame* next;
};

// Kept until the process ends (a routine may still end during static destruction).
struct FrameStore {
  FreeFrame* free[kFrameClasses] = {};
};

FrameStore& Frames() {
  thread_local FrameStore store;
  return store;
}

// Rounds up: 65 bytes gives class 2, whose blocks hold 128. Sizes above 4032 reach class 64, past
// the last list, and go to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep; }

// The entry owns the frame through h, which Finish and StopAll clear before destroying it. A dead
// entry stays listed until Compact; running marks a frame that is on the call stack and so must be
// neither resumed nor destroyed.
struct Entry {
  Routine::Handle h;
  uint32_t id = 0;
  Behaviour* owner = nullptr;
  bool running = false;
  bool dead = false;
};

// Routines still waiting when the program ends go with it: their frames are destroyed (no
// routine resumes), so nothing started by the game outlives it.
struct EntryTable : std::vector<Entry> {
  ~EntryTable() {
    for (Entry& e : *this)
      if (Routine::Handle h = std::exchange(e.h, {})) h.destroy();
  }
};
EntryTable g_entries;
constexpr size_t kEntriesReserved = 512;  // running routines a busy scene has without regrowing
// Starts at 1 because 0 marks an empty handle. Reset leaves it alone, so handles from before a
// reset don't match later routines.
uint32_t g_nextId = 1;
int g_depth = 0;  // > 0 while resuming: entries keep their indices
int g_fixedSteps = 0;

// Waits may end a hair early: float frame times summed in double drift by ~1e-9 per frame.
constexpr double kTimeEpsilon = 1e-5;

int IndexOf(uint32_t id) {
  for (size_t i = 0; i < g_entries.size(); ++i)
    if (g_entries[i].id == id) return int(i);
  return -1;
}

void Compact() {
  if (g_depth > 0) return;
  std::erase_if(g_entries, [](const Entry& e) { return e.dead; });
}

void Finish(uint32_t id);

void Resume(uint32_t id) {
  int i = IndexOf(id);
  if (i < 0) return;
  Entry& e = g_entries[size_t(i)];
  if (e.dead || e.running) return;
  Routine::Handle h = e.h;
  e.running = true;
  h.promise().wait = WaitKind::None;
  ++g_depth;
  h.resume();
  --g_depth;
  Entry& after = g_entries[size_t(IndexOf(id))];  // the vector may have grown
  after.running = false;
  // A routine stopped during its own resume was only marked dead; with running cleared, this call
  // can destroy its frame.
  if (h.done() || after.dead) Finish(id);
}

// Ends a routine (done or stopped), destroys its frame and resumes whoever awaited it.
void Finish(uint32_t id) {
  int i = IndexOf(id);
  if (i < 0) return;
  Entry& e = g_entries[size_t(i)];
  e.dead = true;
  if (e.running) return;  // destroyed once its resume returns
  if (e.h) {
    Routine::Handle h = e.h;
    e.h = {};
    h.destroy();
  }
  ++g_depth;
  // The size is read on each turn because a resumed parent may append entries.
  for (size_t k = 0; k < g_entries.size(); ++k) {
    Entry& p = g_entries[k];
    if (!p.dead && !p.running && p.h && p.h.promise().wait == WaitKind::Routine && p.h.promise().waitFor == id)
      Resume(p.id);
  }
  --g_depth;
  Compact();
}

bool Ready(const Routine::promise_type& p) {
  switch (p.wait) {
    case WaitKind::NextFrame: return Time::frameCount > p.suspendFrame;
    case WaitKind::Seconds: return Time::frameCount > p.suspendFrame && Time::timeD + kTimeEpsilon >= p.wakeTime;
    case WaitKind::RealSeconds:
      return Time::frameCount > p.suspendFrame && Time::unscaledTimeD + kTimeEpsilon >= p.wakeTime;
    case WaitKind::EndOfFrame: return true;
    case WaitKind::FixedStep: return g_fixedSteps > p.suspendFixedStep;
    case WaitKind::Until: return Time::frameCount > p.suspendFrame && (!p.until || p.until());
    default: return false;
  }
}

void Suspend(Routine::Handle h, WaitKind kind) {
  auto& p = h.promise();
  p.wait = kind;
  p.suspendFrame = Time::frameCount;
  p.suspendFixedStep = g_fixedSteps;
}

}  // namespace

// The child runs inside the parent's own resume. The parent records its wait only afterwards, so a
// child that ends at once has no waiter to resume.
bool Routine::Awaiter::await_suspend(Handle parent) {
  RoutineHandle c = Routines::Start(parent.promise().owner, child);
  if (!c) return false;  // ended without waiting: carry on at once
  Suspend(parent, WaitKind::Routine);
  parent.promise().waitFor = c.id;
  return true;
}

// Takes over the frame, which the caller must no longer destroy. The entry is listed before the
// first resume because Resume finds routines by id.
RoutineHandle Routines::Start(Behaviour* owner, Routine::Handle r) {
  if (!r) return {};
  uint32_t id = g_nextId++;
  r.promise().id = id;
  r.promise().owner = owner;
  if (g_entries.capacity() == 0) g_entries.reserve(kEntriesReserved);
  g_entries.push_back({r, id, owner, false, false});
  Resume(id);
  int i = IndexOf(id);
  if (i < 0 || g_entries[size_t(i)].dead) return {};
  return {id};
}

void Routines::Stop(RoutineHandle h) {
  if (!h) return;
  int i = IndexOf(h.id);
  if (i < 0 || g_entries[size_t(i)].dead) return;
  Entry& e = g_entries[size_t(i)];
  uint32_t child = 0;
  if (e.h && !e.running && e.h.promise().wait == WaitKind::Routine) child = e.h.promise().waitFor;
  if (child) {
    // The awaited routine goes with it, without resuming the parent.
    e.h.promise().wait = WaitKind::None;
    Stop({child});
  }
  // Looked up again by id, since the nested Stop may have compacted the list and moved this entry.
  Finish(h.id);
}

void Routines::StopAll(Behaviour* owner) {
  // Destroying a frame runs the destructors of its locals, which may call back into the scheduler;
  // the raised depth keeps index i valid.
  ++g_depth;
  for (size_t i = 0; i < g_entries.size(); ++i) {
    Entry& e = g_entries[i];
    if (e.dead || e.owner != owner) continue;
    if (e.h && !e.running) e.h.promise().wait = WaitKind::None;  // nobody resumes it
    e.dead = true;
    if (!e.running && e.h) {
      Routine::Handle h = e.h;
      e.h = {};
      h.destroy();
    }
  }
  --g_depth;
  Compact();
}

bool Routines::IsRunning(RoutineHandle h) {
  int i = IndexOf(h.id);
  return i >= 0 && !g_entries[size_t(i)].dead;
}

void Routines::Process(WaitKind kind) {
  ++g_depth;
  // Fixed up front, so the walk doesn't visit routines started during this pass.
  size_t n = g_entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = g_entries[i];
    if (e.dead || e.running || !e.h) continue;
    const auto& p = e.h.promise();
    if (p.wait != kind || !Ready(p)) continue;
    Resume(e.id);
  }
  --g_depth;
  Compact();
}

// One walk takes the four kinds in list order; a pass per kind would run NextFrame waits ahead of
// older Seconds waits.
void Routines::ProcessFrameWaits() {
  ++g_depth;
  size_t n = g_entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = g_entries[i];
    if (e.dead || e.running || !e.h) continue;
    const auto& p = e.h.promise();
    switch (p.wait) {
      case WaitKind::NextFrame:
      case WaitKind::Seconds:
      case WaitKind::RealSeconds:
      case WaitKind::Until:
        if (Ready(p)) Resume(e.id);
        break;
      default: break;
    }
  }
  --g_depth;
  Compact();
}

void Routines::OnFixedStep() { ++g_fixedSteps; }

size_t Routines::Count() {
  size_t n = 0;
  for (auto& e : g_entries) n += !e.dead;
  return n;
}

void Routines::Reset() {
  for (auto& e : g_entries)
    if (e.h) e.h.destroy();
  g_entries.clear();
  g_depth = 0;
  g_fixedSteps = 0;
}

namespace Wait {
void NextFrame::await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::NextFrame); }
void Seconds::await_suspend(Routine::Handle h) const {
  Suspend(h, WaitKind::Seconds);
  h.promise().wakeTime = Time::timeD + double(seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
  Suspend(h, WaitKind::RealSeconds);
  h.promise().wakeTime = Time::unscaledTimeD + double(seconds);
}
void EndOfFrame::await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::EndOfFrame); }
void FixedStep::await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::FixedStep); }
void Until::await_suspend(Routine::Handle h) {
  Suspend(h, WaitKind::Until);
  h.promise().until = std::move(pred);
}
void For::await_suspend(Routine::Handle h) const {
  Suspend(h, WaitKind::Routine);
  h.promise().waitFor = routine.id;
}
}  // namespace Wait

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t k = FrameClass(size);
  if (!kRecycleFrames || k >= kFrameClasses) return ::operator new(size);
  FreeFrame*& head = Frames().free[k];
  if (head) return std::exchange(head, head->next);
  // Allocates the whole class size rather than the requested one, so the block fits any later
  // frame of its class.
  return ::operator new(k * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  std::size_t k = FrameClass(size);
  if (!kRecycleFrames || k >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  FreeFrame*& head = Frames().free[k];
  // The link is written into the freed frame itself, so the list needs no memory of its own.
  head = new (frame) FreeFrame{head};
}

}  // namespace engine
