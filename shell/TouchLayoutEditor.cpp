#include "shell/TouchLayoutEditor.h"

#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "shell/MenuWidgets.h"

using namespace engine;

REGISTER_COMPONENT(TouchLayoutEditor)

namespace {
// The toolbar's centre above the screen's centre: just below the top strip, which the banner covers.
constexpr float kBarY = 540.0f - TouchLayout::kTopStrip - 55.0f;
const Vector2 kButtonSize{300.0f, 90.0f};
const Vector2 kSliderSize{520.0f, 90.0f};
}  // namespace

void TouchLayoutEditor::Awake() { Build(); }

void TouchLayoutEditor::Build() {
  if (built_) return;
  built_ = true;
  Transform* root = transform();
  // The controls first, so the toolbar is drawn (and touched) above them.
  GameObject* holder = MenuWidgets::Box("Preview", root, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  preview_ = Ref<GameObject>(holder);
  GameObject* hint = MenuWidgets::Box("Hint", root, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, kBarY - 100.0f),
                                      Vector2(1400.0f, 70.0f));
  MenuWidgets::Label(hint->transform(), "DRAG A CONTROL TO MOVE IT", 40, Color(1.0f, 1.0f, 1.0f, 0.8f));

  MenuWidgets::MakeButton("Mode", root, "", Vector2(-780.0f, kBarY), kButtonSize, 32)
      ->onClick.AddListener(this, &TouchLayoutEditor::SwitchMode);
  size_ = Ref<Slider>(MenuWidgets::MakeSlider("Size", root, "SIZE", Vector2(-330.0f, kBarY), kSliderSize, 32));
  size_->SetMinValue(TouchLayout::kMinScale);
  size_->SetMaxValue(TouchLayout::kMaxScale);
  size_->SetValueWithoutNotify(1.0f);
  size_->onValueChanged.AddListener([this](float v) {
    TouchLayout* l = layout_.get();
    if (!l || selected_ < 0) return;
    if (!l->TryPlace(selected_, l->RectOf(selected_).center(), v)) {
      size_->SetValueWithoutNotify(l->controls()[size_t(selected_)].scale);  // no room to grow
      return;
    }
    l->Save();
  });
  opacity_ = Ref<Slider>(MenuWidgets::MakeSlider("Opacity", root, "OPACITY", Vector2(200.0f, kBarY), kSliderSize, 32));
  opacity_->SetMinValue(TouchLayout::kMinOpacity);
  opacity_->SetMaxValue(1.0f);
  opacity_->SetValueWithoutNotify(1.0f);
  opacity_->onValueChanged.AddListener([this](float v) {
    if (TouchLayout* l = layout_.get()) {
      l->SetOpacity(v);
      l->Save();
    }
  });
  MenuWidgets::MakeButton("Reset", root, "RESET", Vector2(590.0f, kBarY), Vector2(200.0f, 90.0f), 32)
      ->onClick.AddListener(this, &TouchLayoutEditor::ResetLayout);
  MenuWidgets::MakeButton("Done", root, "DONE", Vector2(820.0f, kBarY), Vector2(200.0f, 90.0f), 32)
      ->onClick.AddListener(this, &TouchLayoutEditor::Close);
  MenuWidgets::LinkColumns({{button("Mode"), size_.get(), opacity_.get()}, {button("Reset")}, {button("Done")}});
}

void TouchLayoutEditor::OnCancel(BaseEventData&) { Close(); }

Button* TouchLayoutEditor::button(const std::string& name) const {
  Transform* t = transform()->Find(name);
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}

void TouchLayoutEditor::Open() {
  gameObject()->SetActive(true);
  Build();
  Show(openMode_);
  if (Button* mode = button("Mode")) EventSystem::current().SetSelectedGameObject(mode->gameObject());
}

void TouchLayoutEditor::Close() {
  finger_ = kNoFinger;
  GameObject* sel = EventSystem::current().currentSelectedGameObject();
  if (sel && sel->transform()->IsChildOf(transform())) EventSystem::current().SetSelectedGameObject(nullptr);
  gameObject()->SetActive(false);
}

void TouchLayoutEditor::SwitchMode() { Show(!openMode_); }

void TouchLayoutEditor::ResetLayout() {
  if (TouchLayout* l = layout_.get()) l->ResetToAuthored();
  Refresh();
}

void TouchLayoutEditor::Show(bool openMode) {
  openMode_ = openMode;
  GameObject* holder = preview_.get();
  if (!holder) return;
  if (GameObject* old = layout_ ? layout_->gameObject() : nullptr) World::Destroy(old);
  layout_ = Ref<TouchLayout>();
  selected_ = -1;
  finger_ = kNoFinger;
  const std::string& path = openMode ? openModeControls : streetFightControls;
  std::string error;
  GameObject* original = Assets::LoadPrefab(path, error);
  if (!original) {
    Debug::LogError("Touch layout editor: " + error);
  } else {
    // A copy that only shows: its input parts switched off before they wake, its pictures
    // letting the finger through to the editor.
    holder->SetActive(false);
    GameObject* copy = Instantiate(original, holder->transform());
    std::vector<Behaviour*> parts;
    copy->GetComponentsInChildren(parts, true);
    for (Behaviour* b : parts)
      if (!dynamic_cast<TouchLayout*>(b) && !dynamic_cast<Graphic*>(b)) b->SetEnabled(false);
    if (auto* copyLayout = copy->GetComponent<TouchLayout>()) copyLayout->hideForKeysOrPad = false;
    std::vector<Graphic*> pictures;
    copy->GetComponentsInChildren(pictures, true);
    for (Graphic* g : pictures) g->raycastTarget = false;
    holder->SetActive(true);
    layout_ = Ref<TouchLayout>(copy->GetComponent<TouchLayout>());
    if (!layout_) Debug::LogError("Touch layout editor: " + path + " has no TouchLayout");
  }
  if (Text* label = MenuWidgets::LabelOf(button("Mode")))
    label->text = openMode ? "OPEN MODE" : "STREET FIGHT";
  Refresh();
}

void TouchLayoutEditor::Refresh() {
  TouchLayout* l = layout_.get();
  if (opacity_) opacity_->SetValueWithoutNotify(l ? l->opacity() : 1.0f);
  if (selected_ >= 0 && (!l || size_t(selected_) >= l->controls().size())) selected_ = -1;
  if (size_) size_->SetValueWithoutNotify(l && selected_ >= 0 ? l->controls()[size_t(selected_)].scale : 1.0f);
}

bool TouchLayoutEditor::ToLayout(Vector2 screenPoint, Vector2& out) const {
  const RectTransform* rt = layout_ ? RectTransform::Find(layout_->gameObject()) : nullptr;
  Vector2 local;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, local)) return false;
  out = local - rt->rect().min();
  return true;
}

void TouchLayoutEditor::Select(int index) {
  selected_ = index;
  Refresh();
}

void TouchLayoutEditor::OnPointerDown(PointerEventData& e) {
  TouchLayout* l = layout_.get();
  Vector2 p;
  if (finger_ != kNoFinger || !l || !ToLayout(e.position, p)) return;
  // The topmost control under the finger (later children are drawn above).
  for (int i = int(l->controls().size()) - 1; i >= 0; --i) {
    if (!l->controls()[size_t(i)].editable || !l->RectOf(i).Contains(p)) continue;
    finger_ = e.pointerId;
    grab_ = l->RectOf(i).center() - p;
    Select(i);
    return;
  }
}

void TouchLayoutEditor::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.pointerId == finger_) e.useDragThreshold = false;
}

void TouchLayoutEditor::OnDrag(PointerEventData& e) {
  TouchLayout* l = layout_.get();
  Vector2 p;
  if (e.pointerId != finger_ || !l || selected_ < 0 || !ToLayout(e.position, p)) return;
  // A place the control may not take leaves it at the last one it could.
  l->TryPlace(selected_, p + grab_, l->controls()[size_t(selected_)].scale);
}

void TouchLayoutEditor::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != finger_) return;
  finger_ = kNoFinger;
  if (TouchLayout* l = layout_.get()) l->Save();
}
