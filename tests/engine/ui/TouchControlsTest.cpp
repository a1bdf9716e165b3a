// The touch stick, look pad and buttons through the real touch path: what each writes to the
// virtual axes and buttons, with several fingers at once.
#include "UITestSupport.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchLookPad.h"
#include "engine/ui/TouchStick.h"

using namespace engine;
using namespace ui_testing;

namespace {

class TouchControlsTest : public UITest {
protected:
  /// The left half: a stick area with a 300-unit ring (rest centre 300, 300 from the lower left)
  /// and its knob. The right half: a look pad with a jump button above it.
  void SetUp() override {
    UITest::SetUp();
    area = MakeBox("StickArea", canvas, {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ring = MakeBox("Ring", area, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {300, 300});
    ring->GetComponent<Image>()->raycastTarget = false;
    knob = MakeBox("Knob", ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    knob->GetComponent<Image>()->raycastTarget = false;
    stick = area->AddComponent<TouchStick>();
    stick->background = RectTransform::Find(ring);
    stick->handle = RectTransform::Find(knob);
    stick->radius = 100;

    pad = MakeBox("LookPad", canvas, {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->AddComponent<TouchLookPad>();
    jump = MakeBox("Jump", canvas, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-200, 200}, {160, 160})->AddComponent<TouchButton>();
    jump->buttonName = "X";
    Frame();
  }
  /// Window pixels (top left origin) of a canvas point given from the lower left, at 1920x1080.
  static Vector2 At(float x, float y) {
    return {x * float(Screen::width) / 1920.0f, float(Screen::height) - y * float(Screen::height) / 1080.0f};
  }
  static Vector2 Axes(const char* h, const char* v) { return {VirtualInput::GetAxis(h), VirtualInput::GetAxis(v)}; }
  static Vector2 Move() { return Axes("Horizontal", "Vertical"); }
  static Vector2 Look() { return Axes("Mouse X", "Mouse Y"); }
  Vector2 RingCentre() const {
    Vector3 c[4];
    RectTransform::Find(ring)->GetWorldCorners(c);
    Vector2 px = Vector2((c[0] + c[2]) * 0.5f);
    return px * (1920.0f / float(Screen::width));
  }

  GameObject *area = nullptr, *ring = nullptr, *knob = nullptr;
  TouchStick* stick = nullptr;
  TouchLookPad* pad = nullptr;
  TouchButton* jump = nullptr;
};

void ExpectNear(Vector2 got, Vector2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(TouchControlsTest, StickLookPadAndButtonWorkWithThreeFingersAtOnce) {
  Touch(0, TouchPhase::Began, At(300, 300));  // the ring's centre: no push
  Touch(1, TouchPhase::Began, At(1300, 600));
  Touch(2, TouchPhase::Began, PointOf(jump->gameObject()));
  Frame();
  ExpectNear(Move(), {0, 0}, "a thumb on the centre");
  EXPECT_TRUE(VirtualInput::GetButtonDown("X"));

  Touch(0, TouchPhase::Moved, At(350, 300));   // half the radius to the right
  Touch(1, TouchPhase::Moved, At(1340, 580));  // 40 right, 20 down
  Frame();
  ExpectNear(Move(), {0.5f, 0}, "half a push right");
  ExpectNear(Look(), {4, -2}, "the drag, as a mouse reads");
  EXPECT_TRUE(VirtualInput::GetButton("X"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("X"));

  Frame();  // nobody moves: the stick holds, the look stops, the button stays held
  ExpectNear(Move(), {0.5f, 0}, "held");
  ExpectNear(Look(), {0, 0}, "a resting finger does not look");
  EXPECT_TRUE(VirtualInput::GetButton("X"));

  Touch(2, TouchPhase::Ended, PointOf(jump->gameObject()));
  Touch(0, TouchPhase::Moved, At(300, 500));  // far up: clamped to the radius
  Frame();
  ExpectNear(Move(), {0, 1}, "a full push up");
  EXPECT_TRUE(VirtualInput::GetButtonUp("X"));
  EXPECT_NEAR(RectTransform::Find(knob)->anchoredPosition().y, 100.0f, 1e-3f) << "the knob stops at the radius";

  Touch(0, TouchPhase::Ended, At(300, 500));
  Touch(1, TouchPhase::Ended, At(1340, 580));
  Frame();
  ExpectNear(Move(), {0, 0}, "released");
  ExpectNear(RectTransform::Find(knob)->anchoredPosition(), {0, 0}, "the knob goes home");
}

TEST_F(TouchControlsTest, AFloatingStickCentresWhereTheThumbLands) {
  stick->floating = true;
  Touch(0, TouchPhase::Began, At(600, 500));  // well away from the ring's rest
  Frame();
  ExpectNear(Move(), {0, 0}, "the landing point is no push");
  ExpectNear(RingCentre(), {600, 500}, "the ring comes under the thumb");
  Touch(0, TouchPhase::Moved, At(600, 430));
  Frame();
  ExpectNear(Move(), {0, -0.7f}, "pushed down from where it landed");
  // A second finger on the stick's area does not move the ring or steer.
  Touch(1, TouchPhase::Began, At(200, 200));
  Touch(1, TouchPhase::Moved, At(250, 200));
  Frame();
  ExpectNear(Move(), {0, -0.7f}, "the first thumb still steers");
  ExpectNear(RingCentre(), {600, 500}, "the ring stays");
  stick->followPastRim = true;
  Touch(0, TouchPhase::Moved, At(600, 300));  // 200 below where it landed: past the rim
  Frame();
  ExpectNear(RingCentre(), {600, 400}, "the ring follows, the thumb on its rim");
  ExpectNear(Move(), {0, -1}, "a full push");
  Touch(1, TouchPhase::Ended, At(250, 200));
  Touch(0, TouchPhase::Ended, At(600, 430));
  Frame();
  ExpectNear(Move(), {0, 0}, "released");
  ExpectNear(RingCentre(), {300, 300}, "the ring goes back to rest");
  // At the screen's corner the ring stays whole on screen and the thumb pushes from its centre.
  Touch(0, TouchPhase::Began, At(50, 100));
  Frame();
  ExpectNear(RingCentre(), {150, 150}, "the ring inside the area");
  ExpectNear(Move(), {-0.8944f, -0.4472f}, "pushed from the centre towards the thumb");
  Touch(0, TouchPhase::Ended, At(50, 100));
  Frame();
}

TEST_F(TouchControlsTest, LookPadDeltasAreCanvasUnitsOnAnyScreenSize) {
  Screen::SetSize(960, 540);  // half the reference: a drag of half the pixels is the same turn
  Frame();
  Touch(3, TouchPhase::Began, At(1500, 500));
  Frame();
  Touch(3, TouchPhase::Moved, At(1530, 500));
  Frame();
  ExpectNear(Look(), {3, 0}, "30 canvas units right");
  pad->invertY = true;
  Touch(3, TouchPhase::Moved, At(1530, 560));
  Frame();
  ExpectNear(Look(), {0, -6}, "60 up, inverted");
  // A finger landing on the button above the pad presses it and does not look.
  Touch(4, TouchPhase::Began, PointOf(jump->gameObject()));
  Frame();
  Touch(4, TouchPhase::Moved, PointOf(jump->gameObject()) + Vector2(40, 0));
  Frame();
  ExpectNear(Look(), {0, 0}, "the button's finger");
  EXPECT_TRUE(VirtualInput::GetButton("X"));
}

TEST_F(TouchControlsTest, ButtonsHoldUntilTheLastFingerLiftsAndReleaseWhenSwitchedOff) {
  jump->axisName = "RT";
  Vector2 p = PointOf(jump->gameObject());
  Touch(0, TouchPhase::Began, p);
  Frame();
  Touch(1, TouchPhase::Began, p + Vector2(20, 0));
  Frame();
  EXPECT_TRUE(VirtualInput::GetButton("X"));
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("RT"), 1.0f);
  EXPECT_LT(jump->transform()->localScale().x, 1.0f) << "pressed in under the thumb";
  Touch(0, TouchPhase::Ended, p);
  Frame();
  EXPECT_TRUE(VirtualInput::GetButton("X")) << "one finger is still on it";
  EXPECT_FALSE(VirtualInput::GetButtonUp("X"));
  Touch(1, TouchPhase::Ended, p + Vector2(20, 0));
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonUp("X"));
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("RT"), 0.0f);
  EXPECT_FLOAT_EQ(jump->transform()->localScale().x, 1.0f);

  // Controls switched off under the fingers leave nothing held or pushed.
  Touch(0, TouchPhase::Began, p);
  Touch(1, TouchPhase::Began, At(380, 300));
  Frame();
  ASSERT_TRUE(VirtualInput::GetButton("X"));
  ASSERT_GT(Move().x, 0.5f);
  canvas->SetActive(false);
  Frame();
  EXPECT_FALSE(VirtualInput::GetButton("X"));
  ExpectNear(Move(), {0, 0}, "the stick let go");
  EXPECT_FLOAT_EQ(jump->transform()->localScale().x, 1.0f);
}

}  // namespace
