// Frame cost of the developer scene at 1280x720 offscreen (Mesa llvmpipe without a display): a
// whole engine frame (particles, visibility, shadow map, scene, present) against a bare frame
// (the renderer's clear and present of an empty scene) measured in the same run; and the user
// interface pass over 200 widgets on a frame of sky, against that sky frame alone; and the
// street fight's level 0 at its largest wave, as the player sees it. Each frame ends with
// glFinish so the time is the drawing's, not the queue's.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AllocCounter.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Texture2D.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DevScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/UIPass.h"
#include "engine/ui/UIDrawList.h"
#include "streetfight/EnemyWaveSystem.h"
#include "streetfight/HealthSystem.h"

using namespace engine;

namespace {

Window g_window;
std::map<std::string, double> g_medianMs;

/// Times frames one by one and reports their median (the mean of a loaded machine wanders).
/// `before` runs untimed ahead of each frame.
template <class Frame, class Before>
void TimeFrames(benchmark::State& state, const char* key, Frame frame, Before before, bool finish = true) {
  std::vector<double> ms;
  ms.reserve(4096);
  long allocsBefore = bench::Allocations(), frames = 0;
  for (auto _ : state) {
    before();
    glFinish();
    auto t0 = std::chrono::steady_clock::now();
    frame();
    if (finish) glFinish();
    auto t1 = std::chrono::steady_clock::now();
    if (ms.size() < ms.capacity()) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++frames;
  }
  std::sort(ms.begin(), ms.end());
  double median = ms.empty() ? 0 : ms[ms.size() / 2];
  g_medianMs[key] = median;
  state.counters["median_ms"] = median;
  state.counters["allocs_per_frame"] = double(bench::Allocations() - allocsBefore) / double(std::max(1L, frames));
}
template <class Frame>
void TimeFrames(benchmark::State& state, const char* key, Frame frame) {
  TimeFrames(state, key, frame, [] {});
}

void EmptyScene() {
  Engine::Reset();
  UIDrawList::Current().Clear();
  Engine::Frame(1.0f / 60.0f);
}

void DrawAndPresent() {
  Renderer::RenderFrame();
  g_window.SwapBuffers();
}

void BM_BareFrame(benchmark::State& state) {
  EmptyScene();
  TimeFrames(state, "bare", DrawAndPresent);
}

/// A camera and its sky: every pixel drawn once, as in any real frame.
void SkyOnly() {
  EmptyScene();
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  Engine::Frame(1.0f / 60.0f);
}

void BM_SkyFrame(benchmark::State& state) {
  SkyOnly();
  TimeFrames(state, "sky", DrawAndPresent);
}

void BM_DevScene(benchmark::State& state) {
  Engine::Reset();
  UIDrawList::Current().Clear();
  BuildDevScene();
  for (int i = 0; i < 60; ++i) Engine::Frame(1.0f / 60.0f);  // sparks in the air, uploads done
  TimeFrames(state, "dev", [] { Engine::Frame(1.0f / 60.0f); });
  state.counters["draw_calls"] = Renderer::stats().drawCalls;
  state.counters["triangles"] = Renderer::stats().triangles;
}

/// The game as a player sees it: the gameplay scene with street-fight level 0 at its largest
/// wave (four enemies on the player, touch controls, health bars, input strip), rendered at the
/// window's full resolution (argument 0) or at the scale the renderer chooses (1, as the game
/// runs: it settles during the warm-up).
void BM_StreetFightLevel0(benchmark::State& state) {
  bool automatic = state.range(0) == 1;
  Renderer::SetRenderScale(automatic ? 0.0f : 1.0f);
  Engine::Reset();
  Assets::Clear();
  UIDrawList::Current().Clear();
  SceneManager::deterministic = true;
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Prefs::SetString("SelectedMode", "StreetFight");
  Prefs::SetInt("SelectedLevel", 0);
  std::string error;
  if (!SceneManager::LoadSceneNow("GamePlay", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine::Frame(1.0f / 60.0f);
  auto* waves = World::FindObjectOfType<EnemyWaveSystem>();
  GameObject* player = GameObject::FindWithTag("Player");
  if (!waves || !player) {
    state.SkipWithError("level 0 has no waves or player");
    return;
  }
  waves->DisableAllEnemies();
  waves->currentWave = int(waves->EnemyWaves.size()) - 1;
  waves->StartNewWave();
  player->transform()->SetPosition(Vector3(-38.0f, 0.0f, 0.0f));
  if (auto* h = player->GetComponent<HealthSystem>()) h->invulnerable = true;
  for (int i = 0; i < 240; ++i) Engine::Frame(1.0f / 60.0f);  // the fight is on, uploads done, scale settled
  TimeFrames(state, automatic ? "street_auto" : "street", [] { Engine::Frame(1.0f / 60.0f); });
  state.counters["draw_calls"] = Renderer::stats().drawCalls;
  state.counters["triangles"] = Renderer::stats().triangles;
  state.counters["scale"] = Renderer::stats().renderScale;
  g_medianMs[automatic ? "street_auto_scale" : "street_scale"] = Renderer::stats().renderScale;
  Renderer::SetRenderScale(1.0f);
}

/// 200 widgets of a busy phone HUD as the user interface lists them, in a grid over the screen:
/// 100 icons (40x40, from four textures), 60 labels (six 8x14 glyphs from a font texture) and 40
/// panels (80x30 plain colour), a seventh of them clipped to half their width. About a third of
/// the screen's pixels are covered once.
void FillWidgets(UIDrawList& l, const std::vector<Texture2D>& textures) {
  l.Clear();
  auto quad = [&l](float x, float y, float w, float h, const Color& c) {
    uint32_t b = uint32_t(l.vertices.size());
    l.vertices.push_back({{x, y}, {0, 0}, c});
    l.vertices.push_back({{x + w, y}, {1, 0}, c});
    l.vertices.push_back({{x + w, y + h}, {1, 1}, c});
    l.vertices.push_back({{x, y + h}, {0, 1}, c});
    l.indices.insert(l.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  };
  for (int w = 0; w < 200; ++w) {
    float x = float((w % 20) * 64 + 4), y = float((w / 20) * 72 + 4);
    uint32_t first = uint32_t(l.indices.size());
    const Texture2D* tex = nullptr;
    Color c{0.2f + 0.004f * float(w), 0.5f, 0.8f, 0.9f};
    float width = 0;
    if (w % 2 == 0) {  // icon
      tex = &textures[size_t(w / 2) % 4];
      quad(x, y, 40, 40, c);
      width = 40;
    } else if (w % 10 != 5 && w % 10 != 9) {  // label
      tex = &textures[4];
      for (int g = 0; g < 6; ++g) quad(x + float(g) * 9, y, 8, 14, Color::White());
      width = 54;
    } else {  // panel
      quad(x, y, 80 * 0.75f, 30, c);
      width = 60;
    }
    UIBatch batch{tex, first, uint32_t(l.indices.size()) - first};
    if (w % 7 == 0) batch.clipX = x, batch.clipY = y, batch.clipW = width * 0.5f, batch.clipH = 40;
    l.batches.push_back(batch);
  }
}

std::vector<Texture2D> WidgetTextures() {
  std::vector<Texture2D> textures(5);  // four icons and a font
  for (size_t i = 0; i < textures.size(); ++i) {
    textures[i].Resize(i < 4 ? 64 : 256, i < 4 ? 64 : 256);
    std::fill(textures[i].pixels.begin(), textures[i].pixels.end(), uint8_t(120 + 20 * i));
  }
  return textures;
}

/// The sky frame with the 200 widgets drawn over it by the renderer's user interface pass.
void BM_SkyAndUI200Widgets(benchmark::State& state) {
  SkyOnly();
  auto textures = WidgetTextures();
  FillWidgets(UIDrawList::Current(), textures);
  DrawAndPresent();  // textures packed
  TimeFrames(state, "skyui", DrawAndPresent);
  state.counters["ui_draws"] = Renderer::stats().uiBatches;
  UIDrawList::Current().Clear();
}

/// The pass's own work on the main thread: triangles cut, textures looked up, one upload, the
/// draw submitted (the drawing itself is in the frame above).
void BM_UIPassSubmit200Widgets(benchmark::State& state) {
  SkyOnly();
  auto textures = WidgetTextures();
  UIDrawList list;
  FillWidgets(list, textures);
  UIPass pass;
  std::string error;
  if (!pass.Create(false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  pass.Draw(list, 1280, 720);
  TimeFrames(
      state, "uisubmit", [&] { pass.Draw(list, 1280, 720); }, [] {}, false);
  pass.Destroy();
}

}  // namespace

BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DevScene)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StreetFightLevel0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(0)->Arg(1);
BENCHMARK(BM_SkyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkyAndUI200Widgets)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UIPassSubmit200Widgets)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
  if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!g_window.Open("RenderBench", 1280, 720, true) || !Renderer::Start(g_window)) {
    std::fprintf(stderr, "RenderBench needs an OpenGL 3.3 context: %s\n", g_window.lastError().c_str());
    return 1;
  }
  g_window.SetVSync(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  cpu_set_t cpus;
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : int(std::thread::hardware_concurrency());
  const char* lp = getenv("LP_NUM_THREADS");
  std::printf("\n%s; %d cores for this process, %s rasteriser threads\n", Renderer::glDescription().c_str(), cores,
              lp ? lp : "default");
  double bare = g_medianMs["bare"], dev = g_medianMs["dev"], sky = g_medianMs["sky"], skyui = g_medianMs["skyui"],
         submit = g_medianMs["uisubmit"];
  if (bare > 0 && dev > 0)
    std::printf("dev scene 1280x720: %.2f ms per frame (median), %.2fx the bare frame (%.2f ms)\n", dev, dev / bare, bare);
  if (bare > 0 && g_medianMs["street"] > 0)
    std::printf("street-fight level 0, largest wave, 1280x720: %.2f ms per frame (median), %.2fx the bare frame\n",
                g_medianMs["street"], g_medianMs["street"] / bare);
  if (g_medianMs["street"] > 0 && g_medianMs["street_auto"] > 0)
    std::printf("  at the scale the renderer chose (%.2f): %.2f ms per frame (median), %.2fx the full-resolution "
                "frame (%.2f ms)\n",
                g_medianMs["street_auto_scale"], g_medianMs["street_auto"], g_medianMs["street_auto"] / g_medianMs["street"],
                g_medianMs["street"]);
  if (sky > 0 && skyui > 0)
    std::printf("UI pass over 200 widgets: %+.3f ms in the frame (%.2f ms with it, %.2f ms without: %.2fx), "
                "%.3f ms of it on the main thread\n",
                skyui - sky, skyui, sky, skyui / sky, submit);
  benchmark::Shutdown();
  Renderer::Stop();
  g_window.Close();
  return 0;
}
