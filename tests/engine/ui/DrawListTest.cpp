// What the frame's UI draw list holds: quads in window pixels, batches by texture and clip,
// alpha from canvas groups, fills as fans, state tints, and the developer UI end to end.
#include "UITestSupport.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DevUI.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDrawList.h"

using namespace engine;
using namespace ui_testing;

namespace {

using DrawListTest = UITest;

const UIDrawList& Drawn() {
  Engine::Frame(1.0f / 60.0f);
  return UIDrawList::Current();
}

TEST_F(DrawListTest, AnImageIsOneQuadInWindowPixelsFromTheTopLeft) {
  GameObject* box = MakeBox("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100});
  box->GetComponent<Image>()->color = Color(1, 0, 0, 1);
  Screen::SetSize(960, 540);  // half the reference: everything at half size
  const UIDrawList& dl = Drawn();
  ASSERT_EQ(dl.vertices.size(), 4u);
  ASSERT_EQ(dl.batches.size(), 1u);
  EXPECT_EQ(dl.batches[0].texture, nullptr);
  EXPECT_EQ(dl.batches[0].indexCount, 6u);
  EXPECT_EQ(dl.vertices[0].position, Vector2(50, 540 - 25));   // lower left
  EXPECT_EQ(dl.vertices[2].position, Vector2(150, 540 - 75));  // upper right
  EXPECT_EQ(dl.vertices[1].uv, Vector2(0, 0));                 // upper left of the sprite
  EXPECT_EQ(dl.vertices[0].color, Color(1, 0, 0, 1));
}

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject* outer = MakeBoxAt("Outer", canvas, {0, 0}, {400, 400});
  GameObject* inner = MakeBoxAt("Inner", outer, {0, 0}, {100, 100});
  inner->GetComponent<Image>()->color = Color(1, 1, 1, 0.8f);
  CanvasGroup* a = outer->AddComponent<CanvasGroup>();
  CanvasGroup* b = inner->AddComponent<CanvasGroup>();
  a->alpha = 0.5f;
  b->alpha = 0.5f;
  const UIDrawList& dl = Drawn();
  ASSERT_EQ(dl.vertices.size(), 8u);
  EXPECT_FLOAT_EQ(dl.vertices[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(dl.vertices[4].color.a, 0.8f * 0.25f);
  b->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(Drawn().vertices[4].color.a, 0.8f * 0.5f);
  a->alpha = 0.0f;  // invisible graphics are not drawn (the inner one ignores its parent)
  EXPECT_EQ(Drawn().vertices.size(), 4u);
}

TEST_F(DrawListTest, BatchesBreakOnlyWhereTheTextureOrClipChanges) {
  auto sprite = std::make_shared<Texture2D>();
  sprite->Resize(4, 4);
  MakeBoxAt("Plain", canvas, {-300, 0});
  MakeBoxAt("Sprite1", canvas, {-100, 0})->GetComponent<Image>()->sprite = sprite;
  MakeBoxAt("Sprite2", canvas, {100, 0})->GetComponent<Image>()->sprite = sprite;
  GameObject* label = MakeBox("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {300, 60});
  label->GetComponent<Image>()->SetEnabled(false);
  Text* t = label->AddComponent<Text>();  // one graphic per object: the image is switched off first
  t->text = "OK";
  const UIDrawList& dl = Drawn();
  ASSERT_EQ(dl.batches.size(), 3u);
  EXPECT_EQ(dl.batches[0].texture, nullptr);
  EXPECT_EQ(dl.batches[1].texture, sprite.get());
  EXPECT_EQ(dl.batches[1].indexCount, 12u);
  EXPECT_EQ(dl.batches[2].texture, t->resolvedFont()->atlas());
  EXPECT_EQ(dl.batches[2].indexCount, 12u);  // two glyphs
  EXPECT_EQ(dl.batches[2].firstIndex, 18u);
}

TEST_F(DrawListTest, FillsAreFansAndMasksClipAndCull) {
  GameObject* pie = MakeBoxAt("Pie", canvas, {0, 0}, {200, 200});
  Image* img = pie->GetComponent<Image>();
  img->imageType = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillAmount = 0.25f;
  const UIDrawList& dl = Drawn();
  EXPECT_EQ(dl.vertices.size(), 4u);  // centre, start, the corner passed, end
  EXPECT_EQ(dl.indices.size(), 6u);
  EXPECT_EQ(dl.vertices[0].position, Vector2(960, 540));
  img->fillAmount = 0.0f;
  EXPECT_TRUE(Drawn().vertices.empty());

  GameObject* window = MakeBox("Window", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 200});
  window->AddComponent<RectMask2D>();
  MakeBox("Seen", window, {0, 0}, {0, 0}, {0, 0}, {250, 0}, {100, 50});    // half inside
  MakeBox("Hidden", window, {0, 0}, {0, 0}, {0, 0}, {400, 0}, {100, 50});  // wholly outside
  const UIDrawList& clipped = Drawn();
  EXPECT_EQ(clipped.vertices.size(), 8u);  // the window and the half-seen child
  ASSERT_EQ(clipped.batches.size(), 1u);   // both drawn with the window's clip
  const UIBatch& b = clipped.batches[0];
  EXPECT_EQ(b.clipX, 100.0f);
  EXPECT_EQ(b.clipY, 1080.0f - 300.0f);
  EXPECT_EQ(b.clipW, 300.0f);
  EXPECT_EQ(b.clipH, 200.0f);
  // Outside its mask a graphic takes no pointer either.
  Vector2 p;
  ASSERT_TRUE(EventSystem::ScreenPointOf(GameObject::Find("Canvas/Window/Seen"), p));
  EXPECT_GE(UI::Raycast(Vector2(p.x - 30, 1080 - p.y)), 0);
  EXPECT_EQ(UI::Raycast(Vector2(p.x + 30, 1080 - p.y)), -1);
}

TEST_F(DrawListTest, SelectablesTintTheirGraphicByState) {
  GameObject* go = MakeBoxAt("Button", canvas, {0, 0}, {200, 100});
  Button* b = go->AddComponent<Button>();
  b->colors.highlightedColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
  EXPECT_EQ(Drawn().vertices[0].color, Color(1, 1, 1, 1));
  Input::InjectMouseMove(PointOf(go));
  Frame();
  EXPECT_EQ(Drawn().vertices[0].color, Color(0.5f, 0.5f, 1.0f, 1.0f));
  b->interactable = false;
  EXPECT_EQ(Drawn().vertices[0].color, b->colors.disabledColor);
}

TEST_F(DrawListTest, TheDeveloperUiDrawsAndItsButtonAnswersATap) {
  GameObject* dev = BuildDevUI();
  ASSERT_NE(dev, nullptr);
  const UIDrawList& dl = Drawn();
  EXPECT_FALSE(dl.vertices.empty());
  bool text = false, disc = false;
  for (const UIBatch& b : dl.batches) {
    text = text || (b.texture && b.texture->name == "FontAtlas");
    disc = disc || (b.texture && b.texture->name == "DevDisc");
  }
  EXPECT_TRUE(text);
  EXPECT_TRUE(disc);
  LogCapture log;
  Tap(GameObject::Find("DevCanvas/Button"));
  EXPECT_EQ(log.Count(LogLevel::Info, "Dev button pressed"), 1);
  // Its slider answers a drag of its own.
  Slider* slider = GameObject::Find("DevCanvas/Slider")->GetComponent<Slider>();
  EXPECT_NEAR(slider->value(), 0.6f, 1e-6f);
  Vector2 p = PointOf(GameObject::Find("DevCanvas/Slider"));
  Touch(1, TouchPhase::Began, p);
  Frame();
  EXPECT_NEAR(slider->value(), 0.5f, 0.01f);
}

}  // namespace
