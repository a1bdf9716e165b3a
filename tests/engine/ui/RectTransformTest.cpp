// Rectangles placed by anchors on a canvas scaled to the window, and hit tests against them.
#include "UITestSupport.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace ui_testing;

namespace {

using RectTransformTest = UITest;

TEST_F(RectTransformTest, TheCanvasScalesTheReferenceResolutionToTheWindow) {
  Canvas* c = canvas->GetComponent<Canvas>();
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f},
      {1280, 720, 0.5f, 2.0f / 3.0f},
      {3840, 2160, 0.5f, 2.0f},
      {2400, 1080, 0.5f, std::sqrt(1.25f)},  // wider than the reference: between the two fits
      {2400, 1080, 0.0f, 1.25f},             // match the width
      {2400, 1080, 1.0f, 1.0f},              // match the height
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    c->matchWidthOrHeight = k.match;
    EXPECT_NEAR(c->ComputeScaleFactor(k.w, k.h), k.scale, 1e-5f);
  }
  c->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  c->scaleFactor = 1.5f;
  EXPECT_EQ(c->ComputeScaleFactor(800, 600), 1.5f);
}

TEST_F(RectTransformTest, AnchoredBoxesAreHitWhereTheyAreDrawnAtTwoWindowSizes) {
  // Canvas units; expected screen rectangles are these times the scale, origin bottom left.
  GameObject* corner = MakeBox("Corner", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100});
  GameObject* topRight = MakeBox("TopRight", canvas, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100});
  GameObject* bar = MakeBox("Bar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80});
  GameObject* inner = MakeBox("Inner", topRight, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0});  // lower-left quarter

  struct Size {
    int w, h;
  } sizes[] = {{1920, 1080}, {1280, 720}};
  for (const Size& sz : sizes) {
    Screen::SetSize(sz.w, sz.h);
    UI::Layout();
    float s = canvas->GetComponent<Canvas>()->scaleFactor;
    float W = float(sz.w), H = float(sz.h);
    struct Case {
      GameObject* go;
      Rect expected;  // screen pixels
      Vector2 probe;  // where to hit it, as a share of the rectangle (away from its child)
    } cases[] = {
        {corner, Rect(100 * s, 50 * s, 200 * s, 100 * s), {0.5f, 0.5f}},
        {topRight, Rect(W - 120 * s, H - 120 * s, 100 * s, 100 * s), {0.75f, 0.75f}},
        {bar, Rect(20 * s, 10 * s, W - 40 * s, 80 * s), {0.5f, 0.5f}},
        {inner, Rect(W - 120 * s, H - 120 * s, 50 * s, 50 * s), {0.5f, 0.5f}},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << " " << k.go->name);
      RectTransform* rt = RectTransform::Find(k.go);
      Rect got = rt->screenRect();
      EXPECT_NEAR(got.x, k.expected.x, 0.01f);
      EXPECT_NEAR(got.y, k.expected.y, 0.01f);
      EXPECT_NEAR(got.width, k.expected.width, 0.01f);
      EXPECT_NEAR(got.height, k.expected.height, 0.01f);
      Vector2 inside = k.expected.position() + k.expected.size() * k.probe;
      Vector2 outsideLeft(k.expected.x - 2, inside.y), outsideAbove(inside.x, k.expected.yMax() + 2);
      EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, inside));
      EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, outsideLeft));
      EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, outsideAbove));
      // The event system's raycast finds the same object there (the child above its parent).
      int hit = UI::Raycast(inside);
      ASSERT_GE(hit, 0);
      EXPECT_EQ(UI::elements()[size_t(hit)].graphic->gameObject(), k.go);
    }
  }
}

TEST_F(RectTransformTest, ATransformMovedByCodeIsReadBackAsTheAnchoredPosition) {
  GameObject* area = MakeBox("Area", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {200, 200});
  GameObject* knob = MakeBoxAt("Knob", area, {0, 0}, {50, 50});
  UI::Layout();
  RectTransform* k = RectTransform::Find(knob);
  EXPECT_EQ(knob->transform()->position(), Vector3(300, 300, 0));
  // A joystick moves its knob to a pointer's world point, then reads the anchored position.
  knob->transform()->SetPosition(Vector3(340, 270, 0));
  EXPECT_EQ(k->anchoredPosition(), Vector2(40, -30));
  k->SetAnchoredPosition(Vector2(10, 0));
  EXPECT_EQ(knob->transform()->position(), Vector3(310, 300, 0));
  // A new window size keeps anchored positions: the area stays 300 units from the corner.
  Screen::SetSize(1280, 720);
  UI::Layout();
  EXPECT_NEAR(area->transform()->position().x, 200.0f, 1e-3f);
  EXPECT_EQ(k->anchoredPosition(), Vector2(10, 0));
  EXPECT_NEAR(knob->transform()->position().x, 200.0f + 10.0f * 2.0f / 3.0f, 1e-3f);
}

TEST_F(RectTransformTest, OffsetsAndSizesFollowTheAnchorsSpan) {
  GameObject* panel = MakeBox("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -60});
  RectTransform* rt = RectTransform::Find(panel);
  EXPECT_EQ(rt->rect().size(), Vector2(1820, 1020));
  EXPECT_EQ(rt->offsetMin(), Vector2(50, 30));
  EXPECT_EQ(rt->offsetMax(), Vector2(-50, -30));
  rt->SetOffsetMin(Vector2(0, 0));
  EXPECT_EQ(rt->rect().size(), Vector2(1870, 1050));
  EXPECT_EQ(rt->offsetMax(), Vector2(-50, -30));
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 500);
  EXPECT_EQ(rt->rect().width, 500.0f);
}

}  // namespace
