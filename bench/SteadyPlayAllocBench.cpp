// Heap allocations of the real game binary in steady play: build/app/brawler plays the level 0 win
// timeline headless with a counting allocator preloaded (bench/preload/CountAllocs.cpp), counting
// frames 1000..1999 (the fight in full swing) against frames 0..999 (loading, pools filling) of
// the same timeline. What remains in steady play are events, not frames: a crate breaking makes new
// objects, a log line is written into the trace.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// Runs the game over the timeline counting frames [from, to); returns the main thread's count.
long Count(int from, int to) {
  const std::string src = BRAWLER_SOURCE_DIR, bin = BRAWLER_BINARY_DIR;
  std::string timeline = "/tmp/brawler-allocbench-" + std::to_string(::getpid()) + ".jsonl";
  std::string cmd = "tail -n +2 " + src + "/tests/scenarios/streetfight-level0-win.jsonl > " + timeline +
                    " && COUNT_ALLOCS_FROM=" + std::to_string(from) + " COUNT_ALLOCS_TO=" + std::to_string(to) +
                    " LD_PRELOAD=" + bin + "/bench/libcount_allocs.so " + bin +
                    "/app/brawler --headless --scene GamePlay --pref-string SelectedMode=StreetFight --pref "
                    "SelectedLevel=0 --input " + timeline + " --frames " + std::to_string(to + 1) + " 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char line[512];
  long n = -1;
  while (std::fgets(line, sizeof line, p)) {
    long count = 0;
    if (std::sscanf(line, "count-allocs: frames %*d..%*d: %ld allocations", &count) == 1) n = count;
  }
  pclose(p);
  std::remove(timeline.c_str());
  return n;
}

}  // namespace

int main() {
  long loading = Count(0, 1000), steady = Count(1000, 2000);
  if (loading < 0 || steady < 0) {
    std::fprintf(stderr, "could not run %s/app/brawler with the counting allocator\n", BRAWLER_BINARY_DIR);
    return 1;
  }
  std::printf("level 0 win timeline, real binary: frames 1000-1999: %ld allocations (%.3f per frame); "
              "frames 0-999 (loading, pools filling): %ld (%.1f per frame); steady / loading = %.4f\n",
              steady, double(steady) / 1000.0, loading, double(loading) / 1000.0,
              loading > 0 ? double(steady) / double(loading) : 0.0);
  return 0;
}
