// brawler: the game. `brawler --help` lists the options.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/sdk/AdNetworkSettings.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options o;
  std::string error;
  if (!app::ParseCommandLine(args, o, error)) {
    std::fprintf(stderr, "brawler: %s\n%s", error.c_str(), app::Usage());
    return 2;
  }
  if (o.help) {
    std::fputs(app::Usage(), stdout);
    std::fputs(engine::AdNetworkSettings::Usage().c_str(), stdout);
    return 0;
  }
  // Only the file name is passed on, so the other options parsed here do not reach the scenario
  // run. Its result becomes the exit code, as Run's does below.
  if (!o.scenarioFile.empty()) return app::RunScenario(o.scenarioFile);
  app::Runner runner(o);
  return runner.Run();
}
