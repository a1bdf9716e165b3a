// sfxgen OUTDIR [NAME ...]: writes OUTDIR/NAME.wav for the named sounds (all without names).
#include <cstdio>
#include <string>
#include <vector>

#include "Recipes.h"

int main(int argc, char** argv) {
  using sfxgen::Recipes;
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: sfxgen OUTDIR [NAME ...]\nsounds:");
    for (const auto& r : Recipes::All()) std::fprintf(stderr, " %s", r.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::string dir = argv[1];
  std::vector<const Recipes::Recipe*> chosen;
  for (int i = 2; i < argc; ++i) {
    const Recipes::Recipe* r = Recipes::Find(argv[i]);
    // Names are looked up before anything is rendered, so one wrong name ends the run with no file
    // written.
    if (!r) {
      std::fprintf(stderr, "sfxgen: no sound named %s\n", argv[i]);
      return 2;
    }
    // Points into the table in All, which outlives this list. A name given twice is rendered
    // twice.
    chosen.push_back(r);
  }
  if (chosen.empty())
    for (const auto& r : Recipes::All()) chosen.push_back(&r);
  for (const Recipes::Recipe* r : chosen) {
    std::string file = dir + "/" + r->name + ".wav", error;
    sfxgen::Wave w = r->make();
    // Stops at the first file that fails, with status 1 rather than the 2 used for bad arguments;
    // files written earlier remain.
    if (!w.WriteWav(file, error)) {
      std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s  %.2f s\n", file.c_str(), w.seconds());
  }
  return 0;
}
