/*
 * Gathers pointer and selection flags from events, reduces them to one state and tints the target
 * graphic from it. The pointer and selection handlers leave the colour alone; it follows when
 * OnLayout next runs. Enabled objects sit in one shared list, which serves the directional search,
 * GetAll and FocusStart. A move event runs from OnMove through the finder for its direction to
 * Navigate, which marks the event used only when it has an active neighbour to select.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

REGISTER_COMPONENT(Selectable)

namespace {
// Kept in the order of enabling, which FocusStart relies on. Entries can turn null, so readers
// must check or prune them.
std::vector<Ref<Selectable>>& Enabled() {
  static std::vector<Ref<Selectable>> v;
  return v;
}

// The point of a rectangle's edge in a local direction (the centre for no direction).
Vector3 PointOnRectEdge(const RectTransform* rt, Vector3 dir) {
  if (!rt) return Vector3(0.0f);
  Rect r = rt->rect();
  Vector2 d(dir);
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  // Dividing by the larger component pushes the direction out to the border. For a 100 by 40
  // rectangle centred on its pivot, (0.6, 0.3) becomes (1, 0.5) and the point (50, 10). A zero
  // direction skips this and yields the centre.
  if (m > 0.0f) d /= m;
  return Vector3(r.center() + r.size() * d * 0.5f, 0.0f);
}
}  // namespace

void Navigation::VisitFields(FieldVisitor& v) {
  v.Field("mode", mode);
  v.Field("selectOnUp", selectOnUp);
  v.Field("selectOnDown", selectOnDown);
  v.Field("selectOnLeft", selectOnLeft);
  v.Field("selectOnRight", selectOnRight);
}

void Selectable::GetAll(std::vector<Selectable*>& out) {
  out.clear();
  auto& v = Enabled();
  std::erase_if(v, [](const Ref<Selectable>& s) { return !s; });
  for (auto& s : v) out.push_back(s.get());
}

bool Selectable::IsInteractable() const { return interactable && groupsAllow_; }

SelectionState Selectable::currentSelectionState() const {
  // The order of these tests is the priority: a selected object that is held down shows Pressed,
  // and one that is not interactable shows Disabled whatever its flags say.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Selectable::ResolvedTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnLayout(bool groupsAllowInteraction) {
  // Stored before the early returns, because IsInteractable needs it even when no tint is applied.
  groupsAllow_ = groupsAllowInteraction;
  if (transition != SelectableTransition::ColorTint) return;
  Graphic* g = ResolvedTarget();
  if (!g) return;
  Color c;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      c = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  float m = colors.colorMultiplier;
  // Capped at 1, so a multiplier above 1 brightens only up to full: 0.8 with multiplier 1.5 gives
  // 1.2 and is drawn as 1.
  g->SetTint(Color(std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)));
}

void Selectable::Select() {
  EventSystem& es = EventSystem::current();
  // While the event system reports a selection in progress, the request is dropped, not queued.
  if (!es.alreadySelecting()) es.SetSelectedGameObject(gameObject());
}

Selectable* Selectable::FindSelectable(Vector3 dir) const {
  float len = Vec3::Magnitude(dir);
  if (len <= 0.0f) return nullptr;
  dir /= len;
  const Transform* t = transform();
  // The edge point is worked out in the rectangle's local units, so the world direction is first
  // turned back by the object's rotation.
  Vector3 localDir = glm::inverse(t->rotation()) * dir;
  Vector3 from = t->TransformPoint(PointOnRectEdge(RectTransform::Find(gameObject()), localDir));
  Selectable* best = nullptr;
  float bestScore = -Mathf::Infinity;
  for (const Ref<Selectable>& ref : Enabled()) {
    Selectable* s = ref.get();
    if (!s || s == this || !s->IsInteractable() || s->navigation.mode == NavigationMode::None) continue;
    const RectTransform* rt = RectTransform::Find(s->gameObject());
    Vector3 centre = rt ? Vector3(rt->rect().center(), 0.0f) : Vector3(0.0f);
    Vector3 to = s->transform()->TransformPoint(centre) - from;
    float along = Vec3::Dot(dir, to);
    if (along <= 0.0f) continue;  // behind or beside the edge
    // This equals the cosine of the angle off the direction divided by the distance, so it favours
    // both aligned and near targets. A centre at (100, 0) scores 0.01 for a move right; one at
    // (60, 60) scores about 0.0083 and loses, but one at (40, 40) scores 0.0125 and wins. The test
    // above guarantees a non-zero distance here.
    float score = along / Vec3::SqrMagnitude(to);
    // The strict comparison gives a tie to the one enabled earlier.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnLeft.get();
  // The mode works as bits: Automatic (3) contains both Horizontal (1) and Vertical (2), while
  // Explicit (4) shares neither and is answered above. The direction turns with the object, so
  // left means its own left.
  if (int(navigation.mode) & int(NavigationMode::Horizontal))
    return FindSelectable(transform()->rotation() * Vec3::left);
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnRight.get();
  if (int(navigation.mode) & int(NavigationMode::Horizontal))
    return FindSelectable(transform()->rotation() * Vec3::right);
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnUp.get();
  if (int(navigation.mode) & int(NavigationMode::Vertical)) return FindSelectable(transform()->rotation() * Vec3::up);
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnDown.get();
  if (int(navigation.mode) & int(NavigationMode::Vertical)) return FindSelectable(transform()->rotation() * Vec3::down);
  return nullptr;
}

void Selectable::Navigate(AxisEventData& e, Selectable* to) {
  // Without an active target the event stays unused. The check matters for Explicit neighbours,
  // which do not come from the enabled list.
  if (!to || !to->isActiveAndEnabled()) return;
  e.Use();
  to->Select();
}

void Selectable::OnMove(AxisEventData& e) {
  switch (e.moveDir) {
    case MoveDirection::Left:
      Navigate(e, FindSelectableOnLeft());
      break;
    case MoveDirection::Right:
      Navigate(e, FindSelectableOnRight());
      break;
    case MoveDirection::Up:
      Navigate(e, FindSelectableOnUp());
      break;
    case MoveDirection::Down:
      Navigate(e, FindSelectableOnDown());
      break;
    case MoveDirection::None:
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable() && navigation.mode != NavigationMode::None) Select();
  // Set even when not interactable; the state still reads Disabled then, because that is tested
  // first.
  isPointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  isPointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { isPointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { isPointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

void Selectable::OnEnable() {
  Enabled().push_back(Ref<Selectable>(this));
  rect_ = RectTransform::Of(gameObject());
  rect_->slots.selectable = this;
  rect_->EnsureSynced();
}

void Selectable::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Selectable>& s) { return !s || s.get() == this; });
  // The slot is cleared only while it still points here, so another selectable that took it over
  // keeps it.
  if (RectTransform* rt = rect_.get(); rt && rt->slots.selectable == this) rt->slots.selectable = nullptr;
  // Reset so that a later enable does not start out pressed, highlighted or selected from old
  // events.
  isPointerInside_ = isPointerDown_ = hasSelection_ = false;
  if (transition == SelectableTransition::ColorTint)
    if (Graphic* g = ResolvedTarget()) g->SetTint(colors.normalColor);
}

Selectable* Selectable::FocusStart() {
  std::vector<Selectable*> all;
  GetAll(all);
  Selectable* newest = nullptr;
  for (Selectable* s : all)
    if (s->IsInteractable() && s->gameObject()->activeInHierarchy()) newest = s;
  if (!newest) return nullptr;
  Transform* panel = newest->transform()->parent();
  for (Selectable* s : all)
    if (s->IsInteractable() && s->gameObject()->activeInHierarchy() && s->transform()->parent() == panel) return s;
  return newest;
}

}  // namespace engine
