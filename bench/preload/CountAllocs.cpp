// Preloaded into the real game binary (LD_PRELOAD) to count heap allocations frame by frame:
// every malloc, calloc, realloc and operator new between frames COUNT_ALLOCS_FROM (inclusive)
// and COUNT_ALLOCS_TO (exclusive) of engine::Time::frameCount, reported on standard error at
// exit. Nothing else changes: the allocations go on to the C library.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {

std::atomic<long> g_main{0}, g_other{0};
int g_from = -1, g_to = -1;
const int* g_frame = nullptr;
std::atomic<bool> g_resolving{false};
pid_t g_pid = 0;

void Count() {
  if (g_from < 0) return;
  if (!g_frame) {
    // Looked up when first needed (the engine loads after this library); dlsym may allocate.
    bool expected = false;
    if (!g_resolving.compare_exchange_strong(expected, true)) return;
    g_frame = static_cast<const int*>(dlsym(RTLD_DEFAULT, "_ZN6engine4Time10frameCountE"));
    g_resolving = false;
    if (!g_frame) return;
  }
  int f = *g_frame;
  if (f < g_from || f >= g_to) return;
  if (pid_t(syscall(SYS_gettid)) == g_pid) g_main.fetch_add(1, std::memory_order_relaxed);
  else g_other.fetch_add(1, std::memory_order_relaxed);
  // COUNT_ALLOCS_TRACE=1: where each one comes from (to find them).
  static const bool trace = std::getenv("COUNT_ALLOCS_TRACE") != nullptr;
  static thread_local bool inTrace = false;
  if (trace && !inTrace) {
    inTrace = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fprintf(stderr, "-- allocation in frame %d\n", f);
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
  }
}

__attribute__((constructor)) void Start() {
  const char* from = std::getenv("COUNT_ALLOCS_FROM");
  const char* to = std::getenv("COUNT_ALLOCS_TO");
  if (!from || !to) return;
  g_pid = getpid();
  g_to = std::atoi(to);
  g_from = std::atoi(from);
}

__attribute__((destructor)) void Report() {
  if (g_from < 0) return;
  if (!g_frame) {
    std::fprintf(stderr, "count-allocs: the engine's frame counter was never found\n");
    return;
  }
  int frames = g_to - g_from;
  std::fprintf(stderr, "count-allocs: frames %d..%d: %ld allocations on the main thread (%.3f per frame), %ld on others\n",
               g_from, g_to - 1, g_main.load(), frames > 0 ? double(g_main.load()) / frames : 0.0, g_other.load());
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
  Count();
  return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t n) {
  Count();
  if (void* p = __libc_malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  Count();
  if (void* p = __libc_malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
