// Feeds arbitrary bytes to the scene loader as a scene file: it must report or build, never crash.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {
// A component with one field of every kind the loader reads.
struct Rec {
  float damage = 1;
  std::string name;
  RECORD_FIELDS(damage, name)
};
class FuzzTarget : public engine::Behaviour {
  COMPONENT(FuzzTarget, engine::Behaviour)
public:
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  engine::Vector3 v{0};
  engine::Quaternion q{1, 0, 0, 0};
  engine::Color c;
  engine::Ref<engine::GameObject> go;
  engine::Ref<FuzzTarget> other;
  std::vector<Rec> recs;
  std::vector<int> ints;
  engine::EventList<> ev;
  FIELDS(i, f, b, s, v, q, c, go, other, recs, ints, ev)
};
}  // namespace
REGISTER_COMPONENT(FuzzTarget)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initialiser runs on the first input only, so later inputs skip this setup.
  static bool once = [] {
    engine::Debug::SetEcho(false);
    engine::Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/engine/content/data");
    return true;
  }();
  (void)once;
  // Inputs share one process; the reset keeps objects built from one input out of the next.
  engine::Engine::Reset();
  // The length is passed explicitly because the bytes have no terminator and may contain zeros.
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::SceneDoc doc;
  std::string error;
  // Text that does not parse ends the run here, before anything is built.
  if (!engine::SceneLoader::ParseText("scenes/fuzz.json", text, doc, error)) return 0;
  std::vector<engine::GameObject*> roots;
  // Roots are activated only after a successful build, but the frame below runs either way, so the
  // world is also ticked after a build that failed.
  if (engine::SceneLoader::Build(doc, engine::World::activeScene(), roots, error)) engine::SceneLoader::Activate(roots);
  engine::Engine::Frame(0.016f);
  return 0;
}
