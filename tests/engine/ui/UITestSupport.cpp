/*
 * Builds small UI scenes for tests and drives them frame by frame. SetUp resets the engine, input
 * and event system, sets a 1920 x 1080 screen and empties the log before it makes the canvas, so
 * the canvas belongs to the fresh world. Tap injects a touch into Input and runs a frame after
 * each phase. Probe components append what they receive to the one log behind EventLog, and
 * TakeLog hands that log over and empties it.
 */
#include "UITestSupport.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

using namespace engine;

REGISTER_COMPONENT(ui_testing::Probe)

namespace ui_testing {

std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

void Probe::Log(const char* what, const PointerEventData& e) {
  std::string w = what;
  if (!logHover && (w == "enter" || w == "exit")) return;
  EventLog().push_back(gameObject()->name + "." + w + ":" + std::to_string(e.pointerId));
}

void UITest::SetUp() {
  Engine::Reset();
  Input::Reset();
  EventSystem::current().Reset();
  Screen::SetSize(1920, 1080);
  EventLog().clear();
  canvas = MakeCanvas();
}

GameObject* UITest::MakeCanvas(const char* name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  RectTransform::Of(go);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return go;
}

GameObject* UITest::MakeBox(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  go->AddComponent<Image>();
  return go;
}

GameObject* UITest::MakeBoxAt(const char* name, GameObject* parent, Vector2 centre, Vector2 size) {
  // With anchors and pivot all at 0.5, the position is the offset of the box's middle from its
  // parent's middle.
  return MakeBox(name, parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), centre, size);
}

void UITest::Frame() { Engine::Frame(1.0f / 60.0f); }

Vector2 UITest::PointOf(GameObject* go) {
  Vector2 p;
  // A failed lookup marks the test as failed but does not stop it.
  EXPECT_TRUE(EventSystem::ScreenPointOf(go, p)) << go->name;
  return p;
}

void UITest::Touch(int finger, TouchPhase phase, Vector2 p) { Input::InjectTouch(finger, phase, p); }

void UITest::Tap(GameObject* go, int finger) {
  // The point is read once, so the release lands where the press did even if the box moves in
  // between.
  Vector2 p = PointOf(go);
  Touch(finger, TouchPhase::Began, p);
  Frame();
  Touch(finger, TouchPhase::Ended, p);
  Frame();
}

std::vector<std::string> UITest::TakeLog() {
  // EventLog returns a reference, so the entries are copied before the clear.
  std::vector<std::string> v = EventLog();
  EventLog().clear();
  return v;
}

}  // namespace ui_testing
