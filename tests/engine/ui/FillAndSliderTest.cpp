// The maths of image fills and of sliders: shapes, values, ranges and what a drag sets.
#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace ui_testing;

namespace {

// Sums the triangles of a fan around points[0], which is the polygon's area as long as the points
// run in order around a convex shape. Taking the absolute value of each cross product makes the
// result independent of the winding. For the unit square (0,0), (1,0), (1,1), (0,1) the two
// triangles give 0.5 + 0.5 = 1. With fewer than three points the loop never runs and the area is
// 0.
float Area(const FillShape& s) {
  float a = 0.0f;
  for (int i = 1; i + 1 < s.count; ++i) {
    Vector2 u = s.points[i] - s.points[0], v = s.points[i + 1] - s.points[0];
    a += 0.5f * std::fabs(u.x * v.y - u.y * v.x);
  }
  return a;
}

// Splits the shape into the same fan as Area and accepts the point as soon as one triangle holds
// it. An empty shape covers nothing.
bool Covers(const FillShape& s, Vector2 p) {
  // Cross product of a→b and a→q: its sign tells on which side of the edge q lies, and zero means
  // it is on the line.
  auto side = [](Vector2 a, Vector2 b, Vector2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  for (int i = 1; i + 1 < s.count; ++i) {
    Vector2 a = s.points[0], b = s.points[i], c = s.points[i + 1];
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    // A point is outside only if it lies left of one edge and right of another. Testing for mixed
    // signs accepts both windings and counts points on an edge as covered.
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// Area alone cannot tell a left bar from a right one, or clockwise from counter-clockwise, so each
// row also names a point that must be filled and one that must not.
TEST(ImageFill, ShapesCoverTheFilledShareFromTheirOrigin) {
  struct Case {
    const char* what;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Share of the unit square. It equals the amount for bars, but a pie's amount is a share of
    // the angle, so the two can differ between multiples of 45 degrees, as in the almost full row.
    float area;
    // Coordinates in the unit square with y up. For the pie eighth, 45 degrees clockwise from the
    // bottom ends at corner (0,0), so (0.3, 0.1) is below that diagonal and (0.1, 0.3) above it. A
    // full shape leaves no free point inside the square, hence its (2, 2).
    Vector2 in, out;
  } cases[] = {
      {"bar from the left", FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
      {"bar from the right", FillMethod::Horizontal, FillOrigin::Right, true, 0.3f, 0.3f, {0.8f, 0.5f}, {0.6f, 0.5f}},
      {"bar from the bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, 0.5f, {0.5f, 0.4f}, {0.5f, 0.6f}},
      {"bar from the top", FillMethod::Vertical, FillOrigin::Top, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.7f}},
      {"pie quarter clockwise from the bottom",
       FillMethod::Radial360,
       FillOrigin::Bottom360,
       true,
       0.25f,
       0.25f,
       {0.25f, 0.25f},
       {0.75f, 0.25f}},
      {"pie quarter counter-clockwise",
       FillMethod::Radial360,
       FillOrigin::Bottom360,
       false,
       0.25f,
       0.25f,
       {0.75f, 0.25f},
       {0.25f, 0.25f}},
      {"pie eighth reaches the corner",
       FillMethod::Radial360,
       FillOrigin::Bottom360,
       true,
       0.125f,
       0.125f,
       {0.3f, 0.1f},
       {0.1f, 0.3f}},
      {"pie half from the top",
       FillMethod::Radial360,
       FillOrigin::Top360,
       true,
       0.5f,
       0.5f,
       {0.75f, 0.5f},
       {0.25f, 0.5f}},
      // The last 36 degrees left open: a triangle of the bottom edge, 0.5 x 0.5 tan 36 / 2.
      {"pie almost full",
       FillMethod::Radial360,
       FillOrigin::Bottom360,
       true,
       0.9f,
       1.0f - 0.125f * std::tan(36.0f * Mathf::Deg2Rad),
       {0.9f, 0.1f},
       {0.55f, 0.05f}},
      {"corner fan half", FillMethod::Radial90, FillOrigin::BottomLeft, false, 0.5f, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
      {"half pie half", FillMethod::Radial180, FillOrigin::Bottom180, false, 0.5f, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"full", FillMethod::Radial360, FillOrigin::Left360, true, 1.0f, 1.0f, {0.01f, 0.99f}, {2.0f, 2.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FillShape s = Image::ComputeFill(k.method, k.origin, k.clockwise, k.amount);
    EXPECT_NEAR(Area(s), k.area, 1e-4f);
    EXPECT_TRUE(Covers(s, k.in));
    EXPECT_FALSE(Covers(s, k.out));
  }
  // Nothing to fill means no points at all, not a degenerate polygon.
  EXPECT_EQ(Image::ComputeFill(FillMethod::Radial360, 0, true, 0.0f).count, 0);
  EXPECT_NEAR(Area(Image::ComputeFill(FillMethod::Horizontal, 0, true, 1.7f)), 1.0f, 1e-6f);  // clamped
}

using SliderTest = UITest;

// One slider serves all the rows, so each row starts from the range, direction and value that the
// row before left behind.
TEST_F(SliderTest, ValuesStayInRangeAndMoveTheFillAndHandle) {
  GameObject* go = MakeBoxAt("Slider", canvas, {0, 0}, {400, 40});
  GameObject* fillArea = MakeBox("Fill Area", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* fill = MakeBox("Fill", fillArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* handleArea = MakeBox("Handle Area", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* handle = MakeBox("Handle", handleArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
  Slider* s = go->AddComponent<Slider>();
  s->fillRect = RectTransform::Find(fill);
  s->handleRect = RectTransform::Find(handle);
  std::vector<float> changes;
  s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  struct Case {
    float min, max;
    bool whole;
    SliderDirection dir;
    float set;
    // Expected after clamping and rounding. In 0..10 with whole numbers, 3.6 becomes 4 and
    // normalizes to 0.4. In -5..5, 2.5 normalizes to (2.5 + 5) / 10 = 0.75, which from right to
    // left fills x from 0.25 to 1.
    float value, normalized;
    Vector2 fillMin, fillMax, handleAnchor;
  } cases[] = {
      {0, 1, false, SliderDirection::LeftToRight, 0.25f, 0.25f, 0.25f, {0, 0}, {0.25f, 1}, {0.25f, 0}},
      {0, 10, true, SliderDirection::LeftToRight, 3.6f, 4.0f, 0.4f, {0, 0}, {0.4f, 1}, {0.4f, 0}},
      {-5, 5, false, SliderDirection::RightToLeft, 2.5f, 2.5f, 0.75f, {0.25f, 0}, {1, 1}, {0.25f, 0}},
      {0, 100, false, SliderDirection::BottomToTop, 150, 100, 1.0f, {0, 0}, {1, 1}, {0, 1}},
      {0, 1, false, SliderDirection::TopToBottom, 0.2f, 0.2f, 0.2f, {0, 0.8f}, {1, 1}, {0, 0.8f}},
      {10, 20, false, SliderDirection::LeftToRight, -3, 10, 0.0f, {0, 0}, {0, 1}, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.min << ".." << k.max << " set " << k.set);
    // The minimum is set while the previous row's maximum still holds: the last row sets 10 while
    // the maximum is 1. SetValue follows all the settings, so the checks see a value limited by
    // this row's own range.
    s->SetMinValue(k.min);
    s->SetMaxValue(k.max);
    s->SetWholeNumbers(k.whole);
    s->direction = k.dir;
    s->SetValue(k.set);
    Frame();
    EXPECT_NEAR(s->value(), k.value, 1e-5f);
    EXPECT_NEAR(s->normalizedValue(), k.normalized, 1e-5f);
    RectTransform* f = RectTransform::Find(fill);
    RectTransform* h = RectTransform::Find(handle);
    EXPECT_NEAR(f->anchorMin().x, k.fillMin.x, 1e-5f);
    EXPECT_NEAR(f->anchorMin().y, k.fillMin.y, 1e-5f);
    EXPECT_NEAR(f->anchorMax().x, k.fillMax.x, 1e-5f);
    EXPECT_NEAR(f->anchorMax().y, k.fillMax.y, 1e-5f);
    // 0 indexes x and 1 indexes y. Only the handle's anchor along the sliding axis is checked.
    int axis = (k.dir == SliderDirection::LeftToRight || k.dir == SliderDirection::RightToLeft) ? 0 : 1;
    EXPECT_NEAR(h->anchorMin()[axis], k.handleAnchor[axis], 1e-5f);
    // Equal anchors pin the handle to a point on this axis; if they were apart, it would stretch
    // with its area.
    EXPECT_EQ(h->anchorMin()[axis], h->anchorMax()[axis]);
  }

  // Notifications: only real changes, with the new value; narrowing the range clamps and notifies.
  s->SetMinValue(0);
  s->SetMaxValue(1);
  s->SetWholeNumbers(false);
  s->direction = SliderDirection::LeftToRight;
  s->SetValue(0.8f);
  // Drops what the table and the reset above recorded, so the counts below start from zero.
  changes.clear();
  s->SetValue(0.8f);
  EXPECT_TRUE(changes.empty());
  // The value 0.8 no longer fits under 0.5, so this call alone must report 0.5.
  s->SetMaxValue(0.5f);
  EXPECT_EQ(changes, std::vector<float>{0.5f});
  s->SetValueWithoutNotify(0.1f);
  // Still the single entry from the narrowed range: the value changes below without a call to the
  // listener.
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_NEAR(s->value(), 0.1f, 1e-6f);
}

// Only a fill is attached here, no handle, so the value has to follow from the finger's place
// along the slider.
TEST_F(SliderTest, PressingAndDraggingSetTheValueUnderTheFinger) {
  GameObject* go = MakeBoxAt("Slider", canvas, {0, 0}, {400, 40});
  GameObject* fillArea = MakeBox("Fill Area", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* fill = MakeBox("Fill", fillArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Slider* s = go->AddComponent<Slider>();
  s->fillRect = RectTransform::Find(fill);
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  Frame();
  // The slider spans x 760..1160 in window pixels at y 540.
  Touch(0, TouchPhase::Began, Vector2(760 + 300, 540));
  Frame();
  // 300 of 400 pixels gives 7.5 on the 0..10 range, which becomes 8.
  EXPECT_EQ(s->value(), 8.0f);                          // 0.75 of the way, rounded
  Touch(0, TouchPhase::Moved, Vector2(760 + 40, 540));  // drags at once: no threshold
  Frame();
  // 40 of 400 pixels is a tenth of the range.
  EXPECT_EQ(s->value(), 1.0f);
  Touch(0, TouchPhase::Moved, Vector2(200, 540));  // beyond the end
  Frame();
  EXPECT_EQ(s->value(), 0.0f);
  Touch(0, TouchPhase::Ended, Vector2(200, 540));
  Frame();
  s->interactable = false;
  // x 1100 would give 340 / 400 * 10 = 8.5 on an active slider, so a value still at 0 shows that
  // the press was ignored.
  Touch(0, TouchPhase::Began, Vector2(1100, 540));
  Frame();
  EXPECT_EQ(s->value(), 0.0f);
}

}  // namespace
