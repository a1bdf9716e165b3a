#pragma once
// A canvas, boxes placed by anchors, taps and drags through the real touch path, and a probe
// that writes every pointer event it gets into a shared log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace ui_testing {

std::vector<std::string>& EventLog();

/// Logs "<object>.<event>:<pointer id>" for every pointer event.
class Probe : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerClickHandler,
              public engine::IPointerEnterHandler,
              public engine::IPointerExitHandler,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler {
  COMPONENT(Probe, engine::Behaviour)
public:
  void OnPointerDown(engine::PointerEventData& e) override { Log("down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { Log("up", e); }
  void OnPointerClick(engine::PointerEventData& e) override { Log("click", e); }
  void OnPointerEnter(engine::PointerEventData& e) override { Log("enter", e); }
  void OnPointerExit(engine::PointerEventData& e) override { Log("exit", e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Log("beginDrag", e); }
  void OnDrag(engine::PointerEventData& e) override { Log("drag", e); }
  void OnEndDrag(engine::PointerEventData& e) override { Log("endDrag", e); }
  bool logHover = false;  ///< enter and exit are noisy; tests that need them switch them on

private:
  void Log(const char* what, const engine::PointerEventData& e);
};

class UITest : public ::testing::Test {
protected:
  void SetUp() override;

  /// A canvas at the root of the scene.
  static engine::GameObject* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0);
  /// A box with an Image: anchors, pivot, anchored position and size in canvas units.
  static engine::GameObject* MakeBox(const char* name, engine::GameObject* parent, engine::Vector2 anchorMin,
                                     engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                     engine::Vector2 size);
  /// A 100 x 100 box centred at a position of the canvas (units from its centre).
  static engine::GameObject* MakeBoxAt(const char* name, engine::GameObject* parent, engine::Vector2 centre,
                                       engine::Vector2 size = engine::Vector2(100.0f));
  static void Frame();
  /// Window pixels (origin top left) of the centre of a UI object.
  static engine::Vector2 PointOf(engine::GameObject* go);
  static void Touch(int finger, engine::TouchPhase phase, engine::Vector2 windowPoint);
  /// Finger down on a frame and up on the next.
  static void Tap(engine::GameObject* go, int finger = 0);
  static std::vector<std::string> TakeLog();

  engine::GameObject* canvas = nullptr;
};

}  // namespace ui_testing
