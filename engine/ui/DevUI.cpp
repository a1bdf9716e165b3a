/*
 * Builds a small object tree in code, with local helpers that create a placed node and attach an
 * image or a text to it. The canvas comes first, and each widget is then built from parent to
 * child, because a node is placed relative to the parent it is given. Slider parts are created
 * before the Slider component that refers to them. The stick and knob discs share one generated
 * texture.
 */
#include "engine/ui/DevUI.h"

#include <cmath>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A white disc with a soft one-pixel edge.
std::shared_ptr<Texture2D> Disc() {
  // Filled on the first call and handed out again afterwards, so the pixel loop runs once.
  static std::shared_ptr<Texture2D> tex;
  if (tex) return tex;
  tex = std::make_shared<Texture2D>();
  tex->name = "DevDisc";
  const int n = 128;
  tex->Resize(n, n);
  float r = n * 0.5f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The 0.5 measures from pixel centres. At x 0, y 63 the distance is about 63.5, so alpha is
      // about 0.5 and is stored as 127; a corner pixel lies beyond the radius and gets 0.
      float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);
      uint8_t* p = &tex->pixels[size_t(y * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(std::lround(a * 255.0f));
    }
  ++tex->version;
  return tex;
}

GameObject* Node(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                 Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

// Without a sprite argument the image has only its colour. The component is returned so that
// callers can adjust it further, as the knob does.
Image* AddImage(GameObject* go, Color c, std::shared_ptr<Texture2D> sprite = nullptr) {
  Image* img = go->AddComponent<Image>();
  img->color = c;
  img->sprite = std::move(sprite);
  return img;
}

Text* AddText(GameObject* go, const char* s, int size, TextAnchor align, bool bold) {
  Text* t = go->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = align;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->color = Color::White();
  // Text stays out of raycasts, so a pointer over the button's caption hits the button's own
  // image.
  t->raycastTarget = false;
  return t;
}

}  // namespace

GameObject* BuildDevUI(GameObject* canvasParent) {
  const Vector2 centre(0.5f), zero(0.0f), one(1.0f);
  GameObject* canvas = GameObject::Create("DevCanvas");
  if (canvasParent) canvas->transform()->SetParent(canvasParent->transform(), false);
  RectTransform::Of(canvas);
  // The canvas keeps its default 1920x1080 reference, and the sizes and offsets below are in those
  // units.
  canvas->AddComponent<Canvas>();

  // Anchors and pivot share the upper-left corner, so the position is the gap from it: 40 to the
  // right and, with y pointing up, 30 down.
  GameObject* label = Node("Label", canvas, {0, 1}, {0, 1}, {0, 1}, {40, -30}, {900, 70});
  AddText(label, "Brawler developer scene", 48, TextAnchor::UpperLeft, true);

  GameObject* slider = Node("Slider", canvas, {1, 1}, {1, 1}, {1, 1}, {-60, -50}, {500, 40});
  GameObject* back = Node("Background", slider, zero, one, centre, {0, 0}, {0, 0});
  AddImage(back, Color(0.25f, 0.25f, 0.28f, 1.0f));
  // With anchors at opposite corners the size is a difference from the parent's: (-20, -16) inside
  // 500 x 40 leaves 480 x 24.
  GameObject* fillArea = Node("Fill Area", slider, zero, one, centre, {0, 0}, {-20, -16});
  GameObject* fill = Node("Fill", fillArea, zero, one, centre, {0, 0}, {0, 0});
  AddImage(fill, Color(1.0f, 0.6f, 0.1f, 1.0f));
  GameObject* handleArea = Node("Handle Slide Area", slider, zero, one, centre, {0, 0}, {-20, 0});
  GameObject* handle = Node("Handle", handleArea, zero, one, centre, {0, 0}, {30, 20});
  Image* handleImage = AddImage(handle, Color::White());
  Slider* s = slider->AddComponent<Slider>();
  s->fillRect = RectTransform::Find(fill);
  s->handleRect = RectTransform::Find(handle);
  s->targetGraphic = handleImage;
  s->SetValueWithoutNotify(0.6f);

  GameObject* button = Node("Button", canvas, {1, 0}, {1, 0}, {1, 0}, {-60, 60}, {320, 110});
  // This image gives the pointer something to hit; the Button on the same object then takes the
  // click.
  AddImage(button, Color(0.2f, 0.45f, 0.9f, 1.0f));
  Button* b = button->AddComponent<Button>();
  b->onClick.AddListener([] { Debug::Log("Dev button pressed"); });
  GameObject* caption = Node("Text", button, zero, one, centre, {0, 0}, {0, 0});
  AddText(caption, "Press", 40, TextAnchor::MiddleCenter, true);

  GameObject* stick = Node("Joystick", canvas, zero, zero, centre, {260, 260}, {300, 300});
  AddImage(stick, Color(1.0f, 1.0f, 1.0f, 0.45f), Disc());
  GameObject* knob = Node("Knob", stick, centre, centre, centre, {0, 0}, {120, 120});
  // The knob takes no raycasts, so a pointer over it reaches the larger disc behind.
  AddImage(knob, Color(1.0f, 1.0f, 1.0f, 0.85f), Disc())->raycastTarget = false;
  return canvas;
}

}  // namespace engine
