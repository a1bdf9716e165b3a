// Text cost where it used to hitch: the first frame that shows the main menu (headless, as the
// scripted runs play it, and with its draw list built, as a window draws it: every glyph laid out
// and baked), against the menu's next frame in the same run; and one label shown at 40 sizes in
// turn, frame by frame: after the first frame no new size may bake anything, so each later frame
// costs about what a size already seen costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct MenuTimes {
  double load = 0, first = 0, second = 0;
};

// Loads the main menu and times its first two frames.
bool MainMenu(bool drawList, MenuTimes& out) {
  Engine::Reset();
  Assets::Clear();
  SceneManager::deterministic = true;
  UI::buildDrawList = drawList;
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  std::string error;
  auto t0 = Clock::now();
  if (!SceneManager::LoadSceneNow("MainMenu", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  auto t1 = Clock::now();
  Engine::Frame(1.0f / 60.0f);
  auto t2 = Clock::now();
  Engine::Frame(1.0f / 60.0f);
  auto t3 = Clock::now();
  out = {Ms(t0, t1), Ms(t1, t2), Ms(t2, t3)};
  UI::buildDrawList = true;
  return true;
}

}  // namespace

int main() {
  // 1. The main menu's first frame. A fresh process pays the font's first glyphs here too.
  MenuTimes headless, drawn;
  if (!MainMenu(false, headless) || !MainMenu(true, drawn)) return 1;
  std::printf("main menu, headless: first frame %.2f ms (goal <= 50), next frame %.2f ms: %.1fx; scene load %.1f ms\n",
              headless.first, headless.second, headless.first / std::max(headless.second, 1e-3), headless.load);
  std::printf("main menu, draw list built: first frame %.2f ms, next frame %.2f ms: %.1fx\n", drawn.first, drawn.second,
              drawn.first / std::max(drawn.second, 1e-3));

  // 2. One label at 40 sizes, a new size each frame, then the last size again as the baseline.
  Engine::Reset();
  Screen::SetSize(1920, 1080);
  GameObject* canvas = GameObject::Create("Canvas");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  GameObject* label = GameObject::Create("Label");
  label->transform()->SetParent(canvas->transform(), false);
  RectTransform* rt = RectTransform::Of(label);
  rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
  rt->SetSizeDelta({1800, 1000});
  Text* text = label->AddComponent<Text>();
  text->text = "BRAWLER  PLAY  +100 COINS  EXIT  Rate us  More  Level 3  Wave 2/3  0123456789 $";
  text->horizontalOverflow = HorizontalWrapMode::Wrap;
  std::vector<double> ms;
  for (int i = 0; i < 40; ++i) {
    text->fontSize = 10 + 3 * i;
    auto t0 = Clock::now();
    Engine::Frame(1.0f / 60.0f);
    ms.push_back(Ms(t0, Clock::now()));
  }
  std::vector<double> same;
  for (int i = 0; i < 40; ++i) {
    auto t0 = Clock::now();
    Engine::Frame(1.0f / 60.0f);
    same.push_back(Ms(t0, Clock::now()));
  }
  double worst = *std::max_element(ms.begin() + 1, ms.end());
  std::sort(same.begin(), same.end());
  double steady = same[same.size() / 2];
  std::printf("40 text sizes, one per frame: first frame %.2f ms, worst later frame %.3f ms (goal <= 2), "
              "a size already seen %.3f ms: worst / seen = %.2fx; %zu glyphs baked in all\n",
              ms[0], worst, steady, worst / std::max(steady, 1e-6), text->resolvedFont()->bakedGlyphs());
  return 0;
}
