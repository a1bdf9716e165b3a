/*
 * Builds a toolbar and a preview of one mode's touch controls, and turns finger drags, sliders and
 * pad or key input into placements in the preview's TouchLayout. Show swaps the preview and clears
 * the selection; afterwards selected_ is an index into that layout's controls, and the drag,
 * slider and pad code all act on it. Moves and size changes go through TryPlace, which may refuse,
 * so the sliders and highlight are read back from the layout instead of being assumed.
 * TouchLayoutPadPick is the focusable row that switches pad movement on and off as it gains and
 * loses the focus.
 */
#include "shell/TouchLayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "shell/MenuWidgets.h"

using namespace engine;

REGISTER_COMPONENT(TouchLayoutEditor)
REGISTER_COMPONENT(TouchLayoutPadPick)

void TouchLayoutPadPick::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  // The editor's Update moves a control only between this call and EndPadMove.
  if (TouchLayoutEditor* ed = editor.get()) ed->BeginPadMove();
}

void TouchLayoutPadPick::OnDeselect(BaseEventData& e) {
  Selectable::OnDeselect(e);
  if (TouchLayoutEditor* ed = editor.get()) ed->EndPadMove();
}

// The stick moves the picked control (the editor reads it each frame), not the focus.
void TouchLayoutPadPick::OnMove(AxisEventData& e) { e.Use(); }

void TouchLayoutPadPick::OnSubmit(BaseEventData&) {
  if (TouchLayoutEditor* ed = editor.get()) ed->PickNextControl();
}

// Back returns to the toolbar (a second back there closes the editor).
void TouchLayoutPadPick::OnCancel(BaseEventData& e) {
  e.Use();
  TouchLayoutEditor* ed = editor.get();
  // Moving the focus to the toolbar deselects this row, and OnDeselect then ends the pad move and
  // stores what is unsaved.
  Button* mode = ed ? ed->button("Mode") : nullptr;
  if (mode) EventSystem::current().SetSelectedGameObject(mode->gameObject());
}

namespace {
// The toolbar's centre above the screen's centre: just below the top strip, which the banner covers.
constexpr float kBarY = 540.0f - TouchLayout::kTopStrip - 55.0f;
constexpr const char* kTouchHint = "DRAG A CONTROL TO MOVE IT  -  PAD OR KEYS: PICK THIS ROW";
constexpr const char* kPadHint = "STICK MOVES  -  LB RB OR - = SIZE  -  A NEXT CONTROL  -  B BACK";
const Vector2 kButtonSize{300.0f, 90.0f};
const Vector2 kSliderSize{520.0f, 90.0f};
}  // namespace

void TouchLayoutEditor::Awake() { Build(); }

void TouchLayoutEditor::Build() {
  // Awake and Open both call Build, so the flag keeps a second call from adding a second toolbar.
  if (built_) return;
  built_ = true;
  Transform* root = transform();
  // The controls first, so the toolbar is drawn (and touched) above them.
  GameObject* holder = MenuWidgets::Box("Preview", root, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  preview_ = Ref<GameObject>(holder);
  GameObject* hint = MenuWidgets::Box("Hint", root, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, kBarY - 100.0f),
                                      Vector2(1400.0f, 70.0f));
  hint_ = Ref<Text>(MenuWidgets::Label(hint->transform(), kTouchHint, 36, Color::White()));
  // The hint row is the pad's way into the controls: it lights up while it has the focus.
  auto* pick = hint->AddComponent<TouchLayoutPadPick>();
  pick->editor = Ref<TouchLayoutEditor>(this);
  // The hint's own text is the graphic that gets tinted, so the row needs no background picture.
  pick->targetGraphic = Ref<Graphic>(hint_.get());
  pick->colors.normalColor = Color(1.0f, 1.0f, 1.0f, 0.8f);
  pick->colors.highlightedColor = pick->colors.normalColor;
  pick->colors.selectedColor = MenuWidgets::kAmber;
  pick_ = Ref<TouchLayoutPadPick>(pick);

  MenuWidgets::MakeButton("Mode", root, "", Vector2(-780.0f, kBarY), kButtonSize, 32)
      ->onClick.AddListener(this, &TouchLayoutEditor::SwitchMode);
  size_ = Ref<Slider>(MenuWidgets::MakeSlider("Size", root, "SIZE", Vector2(-330.0f, kBarY), kSliderSize, 32));
  size_->SetMinValue(TouchLayout::kMinScale);
  size_->SetMaxValue(TouchLayout::kMaxScale);
  size_->SetValueWithoutNotify(1.0f);
  size_->onValueChanged.AddListener([this](float v) {
    TouchLayout* l = layout_.get();
    // Without a picked control the slider has nothing to size and the value is ignored.
    if (!l || selected_ < 0) return;
    // The control grows or shrinks about its present centre.
    if (!l->TryPlace(selected_, l->RectOf(selected_).center(), v)) {
      // Puts the knob back to the size still in force; setting it without notifying keeps this
      // listener from calling itself.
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
  // The pick row ends the first column. Once it has the focus it uses up moves itself, so a pad
  // leaves it with back, not with the stick.
  MenuWidgets::LinkColumns(
      {{button("Mode"), size_.get(), opacity_.get(), pick_.get()}, {button("Reset")}, {button("Done")}});
}

void TouchLayoutEditor::OnCancel(BaseEventData&) { Close(); }

// Looks the button up by the object name given in Build, so renaming one there also means changing
// the callers. Gives null when there is no such child or it has no Button.
Button* TouchLayoutEditor::button(const std::string& name) const {
  Transform* t = transform()->Find(name);
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}

void TouchLayoutEditor::Open() {
  // Activation comes first, so the toolbar and preview are set up on an active object. Show then
  // makes a fresh copy of the controls at each opening, and the focus goes to the mode button so
  // that a pad can start from there.
  gameObject()->SetActive(true);
  Build();
  Show(openMode_);
  if (Button* mode = button("Mode")) EventSystem::current().SetSelectedGameObject(mode->gameObject());
}

void TouchLayoutEditor::Close() {
  // Ends the pad move while the layout is still at hand. If clearing the focus below deselects the
  // pick row, its own EndPadMove call finds padMoving_ false and returns.
  EndPadMove();
  finger_ = kNoFinger;
  GameObject* sel = EventSystem::current().currentSelectedGameObject();
  // Clears the focus only when it lies inside the editor, so a selection elsewhere is left alone.
  if (sel && sel->transform()->IsChildOf(transform())) EventSystem::current().SetSelectedGameObject(nullptr);
  gameObject()->SetActive(false);
}

void TouchLayoutEditor::SwitchMode() { Show(!openMode_); }

void TouchLayoutEditor::ResetLayout() {
  if (TouchLayout* l = layout_.get()) l->ResetToAuthored();
  // The reset can change the picked control's place and size and the opacity, so the highlight and
  // both sliders are read again.
  Refresh();
}

// Replaces the preview with the controls of the given mode. If the prefab cannot be loaded,
// layout_ and highlight_ stay empty; the other methods check for that, and the toolbar still
// works.
void TouchLayoutEditor::Show(bool openMode) {
  openMode_ = openMode;
  GameObject* holder = preview_.get();
  if (!holder) return;
  if (GameObject* old = layout_ ? layout_->gameObject() : nullptr) World::Destroy(old);
  layout_ = Ref<TouchLayout>();
  // The highlight is a child of the holder, not of the copy, so it has to be destroyed separately.
  if (GameObject* old = highlight_.get()) World::Destroy(old);
  highlight_ = Ref<GameObject>();
  // Indices belong to the old layout's controls and mean nothing in the next one; a drag in
  // progress is dropped for the same reason.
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
    // TouchLayout stays enabled because it does the placing, and the Graphics because they do the
    // drawing.
    for (Behaviour* b : parts)
      if (!dynamic_cast<TouchLayout*>(b) && !dynamic_cast<Graphic*>(b)) b->SetEnabled(false);
    if (auto* copyLayout = copy->GetComponent<TouchLayout>()) copyLayout->hideForKeysOrPad = false;
    std::vector<Graphic*> pictures;
    copy->GetComponentsInChildren(pictures, true);
    for (Graphic* g : pictures) g->raycastTarget = false;
    // Only now may the copy wake, with its input parts already off.
    holder->SetActive(true);
    layout_ = Ref<TouchLayout>(copy->GetComponent<TouchLayout>());
    if (!layout_) Debug::LogError("Touch layout editor: " + path + " has no TouchLayout");
    // The picked control's light, drawn under the controls.
    GameObject* light = MenuWidgets::Box("Picked", holder->transform(), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f),
                                         Vector2(0.0f));
    auto* img = light->AddComponent<Image>();
    img->color = Color(MenuWidgets::kAmber.r, MenuWidgets::kAmber.g, MenuWidgets::kAmber.b, 0.55f);
    img->raycastTarget = false;
    light->transform()->SetAsFirstSibling();
    light->SetActive(false);
    highlight_ = Ref<GameObject>(light);
  }
  // With the pick row focused, a control is picked at once, since the reset to -1 above would
  // leave the stick with nothing to move.
  if (padMoving_ && layout_ && selected_ < 0) PickNextControl();
  if (Text* label = MenuWidgets::LabelOf(button("Mode")))
    label->text = openMode ? "OPEN MODE" : "STREET FIGHT";
  Refresh();
}

// Brings the highlight and sliders in line with the layout. The sliders are set without notifying,
// otherwise showing a value would also place and save it.
void TouchLayoutEditor::Refresh() {
  PlaceHighlight();
  TouchLayout* l = layout_.get();
  if (opacity_) opacity_->SetValueWithoutNotify(l ? l->opacity() : 1.0f);
  if (selected_ >= 0 && (!l || size_t(selected_) >= l->controls().size())) selected_ = -1;
  if (size_) size_->SetValueWithoutNotify(l && selected_ >= 0 ? l->controls()[size_t(selected_)].scale : 1.0f);
}

// Converts a screen point to layout units counted from the rect's minimum corner, the space RectOf
// and TryPlace use. With a rect minimum of (-960, -540), the local point (0, 0) becomes (960,
// 540). On false, out is left untouched.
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
  // One finger at a time: while one holds a control, further touches are ignored.
  if (finger_ != kNoFinger || !l || !ToLayout(e.position, p)) return;
  // The topmost control under the finger (later children are drawn above).
  for (int i = int(l->controls().size()) - 1; i >= 0; --i) {
    if (!l->controls()[size_t(i)].editable || !l->RectOf(i).Contains(p)) continue;
    finger_ = e.pointerId;
    // Keeps the offset from finger to centre so the control does not jump under the finger. A
    // centre at (300, 200) touched at (290, 210) gives (10, -10), which OnDrag adds back.
    grab_ = l->RectOf(i).center() - p;
    Select(i);
    return;
  }
}

void TouchLayoutEditor::OnInitializePotentialDrag(PointerEventData& e) {
  // Without the threshold the held control follows the finger from its first small movement.
  if (e.pointerId == finger_) e.useDragThreshold = false;
}

void TouchLayoutEditor::OnDrag(PointerEventData& e) {
  TouchLayout* l = layout_.get();
  Vector2 p;
  if (e.pointerId != finger_ || !l || selected_ < 0 || !ToLayout(e.position, p)) return;
  // A place the control may not take leaves it at the last one it could.
  l->TryPlace(selected_, p + grab_, l->controls()[size_t(selected_)].scale);
  PlaceHighlight();
}

// ---- the pad and keys ----

void TouchLayoutEditor::BeginPadMove() {
  padMoving_ = true;
  padMoved_ = false;
  // Set on each entry; Update clears it in the first frame with both axes at zero.
  padWaitsForRest_ = true;
  if (selected_ < 0) PickNextControl();
  SetHint();
  PlaceHighlight();
}

void TouchLayoutEditor::EndPadMove() {
  // Makes repeated calls harmless, as both OnDeselect and Close end the move.
  if (!padMoving_) return;
  padMoving_ = false;
  // Catches a move whose focus was lost before the stick came to rest, which Update has not stored
  // yet.
  if (padMoved_)
    if (TouchLayout* l = layout_.get()) l->Save();
  padMoved_ = false;
  SetHint();
}

// Steps forward through the controls, wrapping round and skipping those that are not editable.
// With 4 controls and 3 selected, step 1 gives (3 + 1) % 4 = 0; with none selected the search also
// starts at 0. The last step comes back to the current control, so a lone editable one stays
// picked.
void TouchLayoutEditor::PickNextControl() {
  TouchLayout* l = layout_.get();
  if (!l) return;
  const int n = int(l->controls().size());
  for (int step = 1; step <= n; ++step) {
    int i = ((selected_ < 0 ? -1 : selected_) + step) % n;
    if (l->controls()[size_t(i)].editable) {
      Select(i);
      return;
    }
  }
}

void TouchLayoutEditor::SetHint() {
  if (Text* t = hint_.get()) t->text = padMoving_ ? kPadHint : kTouchHint;
}

void TouchLayoutEditor::PlaceHighlight() {
  GameObject* light = highlight_.get();
  TouchLayout* l = layout_.get();
  if (!light) return;
  const RectTransform* lrt = l ? RectTransform::Find(l->gameObject()) : nullptr;
  RectTransform* hrt = RectTransform::Find(light);
  const RectTransform* holder = light->transform()->parent() ? RectTransform::Find(light->transform()->parent()->gameObject()) : nullptr;
  // Tests the index itself, because Refresh calls this before it drops an index that is out of
  // range.
  if (!lrt || !hrt || !holder || selected_ < 0 || size_t(selected_) >= l->controls().size()) {
    light->SetActive(false);
    return;
  }
  Rect r = l->RectOf(selected_);
  // Adding the rect's minimum undoes the shift made in ToLayout; going through world space then
  // carries the point from the copy's space to the holder's.
  Vector3 world = lrt->transform()->TransformPoint(Vector3(lrt->rect().min() + r.center(), 0.0f));
  Vector3 local = holder->transform()->InverseTransformPoint(world);
  // The light is anchored at the holder's centre, so its position is counted from there.
  hrt->SetAnchoredPosition(Vector2(local) - holder->rect().center());
  // Larger than the control so that a rim shows around it: 200 by 200 becomes 224 by 224.
  hrt->SetSizeDelta(r.size() + Vector2(24.0f));
  light->SetActive(true);
}

void TouchLayoutEditor::Update() {
  TouchLayout* l = layout_.get();
  if (!padMoving_ || !l || selected_ < 0) return;
  // The strongest of stick, keys and d-pad, on real time (the editor opens over a paused level).
  Vector2 move(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
  float dx = Input::GetAxisRaw("D-Pad Horizontal"), dy = Input::GetAxisRaw("D-Pad Vertical");
  // Each axis is chosen by magnitude on its own, so two devices held together do not add up to a
  // faster move.
  if (std::fabs(dx) > std::fabs(move.x)) move.x = dx;
  if (std::fabs(dy) > std::fabs(move.y)) move.y = dy;
  const float scale = l->controls()[size_t(selected_)].scale;
  const Vector2 centre = l->RectOf(selected_).center();
  // The press that brought the focus here moves nothing: the stick first comes back to rest.
  if (move.x == 0.0f && move.y == 0.0f) padWaitsForRest_ = false;
  if (padWaitsForRest_) {
  } else if (move.x != 0.0f || move.y != 0.0f) {
    // At full push a 0.02 s frame moves the control 700 * 0.02 = 14 units.
    Vector2 step = move * (kPadSpeed * Time::unscaledDeltaTime);
    // Against an edge or another control it slides along it, as far as it is allowed.
    if (l->TryPlace(selected_, centre + step, scale) || l->TryPlace(selected_, centre + Vector2(step.x, 0.0f), scale) ||
        l->TryPlace(selected_, centre + Vector2(0.0f, step.y), scale))
      padMoved_ = true;
  } else if (padMoved_) {
    // Storing here rather than in the branch above means one save per push instead of one per
    // frame.
    l->Save();  // the stick came back to rest
    padMoved_ = false;
  }
  float grow = 0.0f;
  if (Input::GetButtonDown("RB") || Input::GetKeyDown(KeyCode::Equals) || Input::GetKeyDown(KeyCode::KeypadPlus))
    grow += kPadSizeStep;
  if (Input::GetButtonDown("LB") || Input::GetKeyDown(KeyCode::Minus) || Input::GetKeyDown(KeyCode::KeypadMinus))
    grow -= kPadSizeStep;
  // Pressing both directions in the same frame cancels out to zero and changes nothing.
  if (grow != 0.0f) {
    // Scale and centre are read again because the move above may have shifted the control. The
    // clamp lets a last, shorter step reach the limit exactly.
    float next = std::clamp(l->controls()[size_t(selected_)].scale + grow, TouchLayout::kMinScale, TouchLayout::kMaxScale);
    if (l->TryPlace(selected_, l->RectOf(selected_).center(), next)) l->Save();  // no room to grow: it stays
    Refresh();
  }
  PlaceHighlight();
}

void TouchLayoutEditor::OnPointerUp(PointerEventData& e) {
  // Only the finger that took hold of the control can release and store it.
  if (e.pointerId != finger_) return;
  finger_ = kNoFinger;
  if (TouchLayout* l = layout_.get()) l->Save();
}
