/*
 * Creates UI rows from code, with Box as the base for the other makers: it makes the object,
 * parents it and places it. Label, MakeButton and MakeSlider then add components and child boxes
 * to it. LabelOf depends on the child name "Text" that Label gives. LinkColumns runs last, once
 * the rows exist, and writes the focus links straight into them.
 */
#include "shell/MenuWidgets.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

GameObject* MenuWidgets::Box(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 at,
                             Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(Vector2(0.5f));
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return go;
}

Text* MenuWidgets::Label(Transform* parent, const std::string& text, int size, Color colour) {
  // Anchors from 0 to 1 with a zero size delta stretch the label over its whole parent.
  GameObject* go = Box("Text", parent, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = colour;
  t->alignment = TextAnchor::MiddleCenter;
  t->fontStyle = FontStyle::Bold;
  // Presses pass through the text to the graphic behind it, so a label does not block its button.
  t->raycastTarget = false;
  return t;
}

Button* MenuWidgets::MakeButton(const char* name, Transform* parent, const std::string& label, Vector2 at,
                                Vector2 size, int fontSize) {
  GameObject* go = Box(name, parent, Vector2(0.5f), Vector2(0.5f), at, size);
  go->AddComponent<Image>()->color = kAmber;
  auto* b = go->AddComponent<Button>();
  // The pad's selection shows as a light row.
  b->colors.selectedColor = Color(1.0f, 0.93f, 0.75f, 1.0f);
  // Pointer hover and pad selection share one colour, so both look the same.
  b->colors.highlightedColor = b->colors.selectedColor;
  Label(go->transform(), label, fontSize, kInk);
  return b;
}

Slider* MenuWidgets::MakeSlider(const char* name, Transform* parent, const char* caption, Vector2 at, Vector2 size,
                                int fontSize) {
  GameObject* row = Box(name, parent, Vector2(0.5f), Vector2(0.5f), at, size);
  row->AddComponent<Image>()->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
  // For a 640-wide row the caption takes 217.6 and the bar 640 - 217.6 - 40 = 382.4, which leaves
  // 20 units free on each side of the bar.
  const float captionWidth = size.x * 0.34f;
  GameObject* cap = Box("Caption", row->transform(), Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f),
                        Vector2(captionWidth * 0.5f, 0.0f), Vector2(captionWidth, size.y));
  Label(cap->transform(), caption, fontSize, Color::White());
  const float barWidth = size.x - captionWidth - 40.0f;
  GameObject* bar = Box("Bar", row->transform(), Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f),
                        Vector2(captionWidth + 20.0f + barWidth * 0.5f, 0.0f), Vector2(barWidth, 28.0f));
  bar->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.35f);
  GameObject* fill = Box("Fill", bar->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  fill->AddComponent<Image>()->color = kAmber;
  fill->GetComponent<Image>()->raycastTarget = false;
  // The anchors span the bar's height, so the 40 is added to the bar's 28 and the handle stands 68
  // units tall.
  GameObject* handle = Box("Handle", bar->transform(), Vector2(0.0f), Vector2(0.0f, 1.0f), Vector2(0.0f),
                           Vector2(44.0f, 40.0f));
  handle->AddComponent<Image>()->color = Color::White();
  auto* s = row->AddComponent<Slider>();
  s->fillRect = Ref<RectTransform>(RectTransform::Find(fill));
  s->handleRect = Ref<RectTransform>(RectTransform::Find(handle));
  // The selection colours tint the handle, not the invisible row image.
  s->targetGraphic = Ref<Graphic>(handle->GetComponent<Image>());
  s->colors.selectedColor = kAmber;
  s->colors.highlightedColor = kAmber;
  return s;
}

Text* MenuWidgets::LabelOf(Component* button) {
  if (!button) return nullptr;
  // A missing button or child gives nullptr, so a failed lookup can be passed straight in.
  Transform* t = button->transform()->Find("Text");
  return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

void MenuWidgets::LinkColumns(const std::vector<std::vector<Selectable*>>& columns) {
  // Clamps to the column's last row: row 4 asked of a two-row column gives row 1. An empty column
  // gives no link.
  auto at = [&](size_t c, size_t row) -> Selectable* {
    const auto& col = columns[c];
    return col.empty() ? nullptr : col[std::min(row, col.size() - 1)];
  };
  for (size_t c = 0; c < columns.size(); ++c) {
    const auto& col = columns[c];
    for (size_t r = 0; r < col.size(); ++r) {
      // Each entry is dereferenced here, so the columns must hold no null pointers.
      Navigation& n = col[r]->navigation;
      n.mode = NavigationMode::Explicit;
      // The first and last rows get no link outwards, so focus does not wrap around.
      n.selectOnUp = Ref<Selectable>(r > 0 ? col[r - 1] : nullptr);
      n.selectOnDown = Ref<Selectable>(r + 1 < col.size() ? col[r + 1] : nullptr);
      // The cast gives null for anything but a slider, so buttons and vertical sliders do get side
      // links.
      const auto* slider = dynamic_cast<Slider*>(col[r]);
      bool keepsSides = slider && (slider->direction == SliderDirection::LeftToRight ||
                                   slider->direction == SliderDirection::RightToLeft);
      n.selectOnLeft = Ref<Selectable>(!keepsSides && c > 0 ? at(c - 1, r) : nullptr);
      n.selectOnRight = Ref<Selectable>(!keepsSides && c + 1 < columns.size() ? at(c + 1, r) : nullptr);
    }
  }
}
