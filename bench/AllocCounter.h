#pragma once
// Replacing the global allocator pairs malloc with operator delete on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counts heap allocations of the whole program: include in exactly one benchmark source.
// While bench::Trace(true) is on and BENCH_ALLOC_TRACE is set in the environment, each counted
// allocation also prints its call stack on standard error (to find who allocates in a frame).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> g_allocations{0};
inline bool g_trace = false;
inline bool g_inTrace = false;
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
/// Stacks of the allocations from now on (only with BENCH_ALLOC_TRACE set).
inline void Trace(bool on) {
  static const bool wanted = std::getenv("BENCH_ALLOC_TRACE") != nullptr;
  if (on && wanted) {
    void* warm[1];
    backtrace(warm, 1);  // its first call loads the unwinder, which allocates
  }
  g_trace = on && wanted;
}
inline void Counted() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_trace && !g_inTrace) {
    g_inTrace = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fputs("-- allocation:\n", stderr);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    g_inTrace = false;
  }
}
}  // namespace bench

void* operator new(std::size_t n) {
  bench::Counted();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  bench::Counted();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
