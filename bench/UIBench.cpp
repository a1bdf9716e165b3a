// The user interface's frame work over 200 widgets (images, fills, sliced sprites, texts and
// buttons under one canvas): the pointer pass (two fingers, one dragging a stick, one holding a
// button, and a hovering mouse) plus building the draw list, against a baseline of raw vertex
// writes of the same number of quads, measured in the same run. Also counts heap allocations
// per frame once warm (goal: 0) — global operator new is replaced in this file.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDrawList.h"

// ---- allocation counting ----
namespace {
std::atomic<size_t> g_allocations{0};
}
// Out of line, so the compiler never pairs an inlined malloc with a sized delete.
[[gnu::noinline]] void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

/// A touch stick as game code writes one: the knob follows the finger within a radius.
class BenchStick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
  COMPONENT(BenchStick, Behaviour)
public:
  Ref<RectTransform> knob;
  Vector2 offset{0.0f};
  void OnPointerDown(PointerEventData& e) override { Follow(e); }
  void OnDrag(PointerEventData& e) override { Follow(e); }
  void OnPointerUp(PointerEventData&) override {
    if (knob) knob->SetAnchoredPosition(Vector2(0.0f));
  }

private:
  void Follow(const PointerEventData& e) {
    Vector2 local;
    if (!knob ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Find(gameObject()), e.position, local))
      return;
    float len = glm::length(local);
    if (len > 100.0f) local *= 100.0f / len;
    offset = local;
    knob->SetAnchoredPosition(local);
  }
};

}  // namespace

REGISTER_COMPONENT(BenchStick)

namespace {

struct Scene {
  GameObject* stick = nullptr;
  GameObject* heldButton = nullptr;
  int clicks = 0;
  size_t quads = 0;
};

GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors(Vector2(0.0f), Vector2(0.0f));
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

Scene& Build() {
  static Scene scene;
  static bool built = false;
  if (built) return scene;
  built = true;
  Engine::Reset();
  Input::Reset();
  Screen::SetSize(1920, 1080);
  auto sprite = std::make_shared<Texture2D>();
  sprite->Resize(64, 64);
  GameObject* canvas = GameObject::Create("Canvas");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();

  // 20 columns x 10 rows of widgets, 90 x 100 units apart.
  int made = 0;
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 20; ++col, ++made) {
      Vector2 pos(60.0f + float(col) * 90.0f, 80.0f + float(row) * 100.0f);
      std::string name = "W" + std::to_string(made);
      GameObject* go = Box(name.c_str(), canvas, pos, Vector2(80, 80));
      switch (made % 5) {
        case 0:
          go->AddComponent<Image>()->color = Color(0.2f, 0.6f, 0.9f, 1.0f);
          break;
        case 1: {
          Image* img = go->AddComponent<Image>();
          img->imageType = ImageType::Filled;
          img->fillAmount = 0.3f + 0.05f * float(col % 10);
          break;
        }
        case 2: {
          Image* img = go->AddComponent<Image>();
          img->sprite = sprite;
          img->imageType = ImageType::Sliced;
          img->spriteBorder = Vector4(8.0f);
          break;
        }
        case 3: {
          Text* t = go->AddComponent<Text>();
          t->text = "Item " + std::to_string(made);
          t->fontSize = 18;
          t->alignment = TextAnchor::MiddleCenter;
          break;
        }
        case 4: {
          go->AddComponent<Image>();
          go->AddComponent<Button>()->onClick.AddListener([] { ++Build().clicks; });
          break;
        }
      }
    }
  // The first image is also a stick; its knob is a bare rectangle (no graphic).
  GameObject* w0 = GameObject::Find("Canvas/W0");
  w0->AddComponent<BenchStick>()->knob = RectTransform::Of(Box("Knob", w0, Vector2(40, 40), Vector2(30, 30)));
  scene.stick = w0;
  scene.heldButton = GameObject::Find("Canvas/W24");
  return scene;
}

/// One frame of input and drawing; `frame` moves the dragging finger and the mouse.
void Pass(int frame, Vector2 stickAt) {
  Vector2 wiggle(float(frame % 7) * 3.0f, float(frame % 5) * 2.0f);
  Input::InjectTouch(0, TouchPhase::Moved, stickAt + wiggle);
  Input::InjectMouseMove(Vector2(300.0f + float(frame % 600), 400.0f));
  Input::NewFrame();  // publishes input and runs the event system's pointer pass
  UI::Render();       // layout and the draw list
}

void BM_UIPass200Widgets(benchmark::State& state) {
  Scene& s = Build();
  Vector2 stickAt, buttonAt;
  EventSystem::ScreenPointOf(s.stick, stickAt);
  EventSystem::ScreenPointOf(s.heldButton, buttonAt);
  Input::InjectTouch(0, TouchPhase::Began, stickAt);
  Input::InjectTouch(1, TouchPhase::Began, buttonAt);
  int frame = 0;
  for (int i = 0; i < 200; ++i) Pass(frame++, stickAt);  // warm: glyphs baked, buffers grown
  size_t before = g_allocations.load();
  int64_t frames = 0;
  for (auto _ : state) {
    Pass(frame++, stickAt);
    ++frames;
  }
  size_t allocations = g_allocations.load() - before;
  const UIDrawList& dl = UIDrawList::Current();
  s.quads = dl.indices.size() / 6;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  state.counters["vertices"] = double(dl.vertices.size());
  state.counters["batches"] = double(dl.batches.size());
  state.counters["widgets"] = double(UI::elements().size());
}
BENCHMARK(BM_UIPass200Widgets)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

/// The same number of quads written straight into a draw list.
void BM_RawQuadWrites(benchmark::State& state) {
  Scene& s = Build();
  if (s.quads == 0) {
    // Measure the UI once to learn how many quads it writes.
    UI::Layout();
    UI::BuildDrawList(UIDrawList::Current());
    s.quads = UIDrawList::Current().indices.size() / 6;
  }
  UIDrawList dl;
  size_t n = s.quads;
  for (auto _ : state) {
    dl.Clear();
    UIBatch b;
    for (size_t q = 0; q < n; ++q) {
      float x = float(q % 40) * 40.0f, y = float(q / 40) * 40.0f;
      uint32_t base = uint32_t(dl.vertices.size());
      dl.vertices.push_back({{x, y}, {0, 1}, Color::White()});
      dl.vertices.push_back({{x, y - 30}, {0, 0}, Color::White()});
      dl.vertices.push_back({{x + 30, y - 30}, {1, 0}, Color::White()});
      dl.vertices.push_back({{x + 30, y}, {1, 1}, Color::White()});
      const uint32_t idx[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
      dl.indices.insert(dl.indices.end(), idx, idx + 6);
    }
    b.indexCount = uint32_t(dl.indices.size());
    dl.batches.push_back(b);
    benchmark::DoNotOptimize(dl.vertices.data());
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = double(n);
}
BENCHMARK(BM_RawQuadWrites)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

/// Prints the usual table, then the ratio of the medians and the allocation count.
class Summary : public benchmark::ConsoleReporter {
public:
  Summary() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.aggregate_name != "median") continue;
      std::string name = r.run_name.function_name;
      medianUs[name] = r.GetAdjustedRealTime();
      auto it = r.counters.find("allocs_per_frame");
      if (it != r.counters.end()) allocs = it->second.value;
      if (auto q = r.counters.find("quads"); q != r.counters.end()) quads = q->second.value;
    }
  }
  std::map<std::string, double> medianUs;
  double allocs = -1.0;
  double quads = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  double ui = summary.medianUs["BM_UIPass200Widgets"], raw = summary.medianUs["BM_RawQuadWrites"];
  if (ui > 0 && raw > 0) {
    std::printf("\nUI pass over 200 widgets: median %.1f us (goal <= 500 us) %s\n", ui, ui <= 500.0 ? "ok" : "OVER");
    std::printf("baseline, raw writes of the same %.0f quads: median %.2f us; ratio UI / baseline = %.1f\n",
                summary.quads, raw, ui / raw);
  }
  if (summary.allocs >= 0)
    std::printf("heap allocations per frame once warm: %.3f (goal 0) %s\n", summary.allocs,
                summary.allocs == 0.0 ? "ok" : "OVER");
  return 0;
}
