// Feeds arbitrary bytes to the scenario reader and the input timeline as a scenario file and as a
// timeline: they must report or run, never crash, whatever the shapes of the lines.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/InputTimeline.h"
#include "app/Runner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {
void Play(app::InputTimeline& timeline) {
  for (int i = 0; i < 4; ++i) {
    timeline.ApplyDue(double(i + 1) * 0.5);
    engine::Engine::Frame(0.016f);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::Debug::SetEcho(false);
    return true;
  }();
  (void)once;
  engine::Engine::Reset();
  engine::GameObject::Create("Canvas");  // something for paths to find, or not
  std::string text(reinterpret_cast<const char*>(data), size);

  // As a scenario file.
  std::istringstream in(text);
  app::Scenario sc;
  std::string error;
  if (app::ParseScenario(in, "fuzz.jsonl", [] { return std::string("/nonexistent-fuzz-folder"); }, sc, error)) {
    app::InputTimeline t;
    if (t.Parse(sc.timeline, 2, "fuzz.jsonl", error)) Play(t);
  }
  // As a timeline of its own.
  std::vector<std::string> lines;
  std::istringstream all(text);
  for (std::string l; std::getline(all, l);) lines.push_back(l);
  app::InputTimeline t;
  if (t.Parse(lines, 1, "fuzz.jsonl", error)) Play(t);
  return 0;
}
