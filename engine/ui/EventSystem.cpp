#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

// Index
// - Dispatch: sending an event to an object, or to the nearest of its parents that takes it
// - Process: one frame (navigation, fingers, mouse)
// - Press, release, move (enter and exit), drag
// - Navigation: move with repeat, submit, cancel
// - Selection and queries

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------------------------

bool Live(Component* c) {
  // Behaviours can be disabled on their own; other components count as live while their object is
  // active.
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}

// Applies the same conditions as Execute, so an object found this way has a handler that Execute
// will call.
template <class H>
bool Handles(GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  for (size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->componentAt(i);
    if (dynamic_cast<H*>(c) && Live(c)) return true;
  }
  return false;
}

/// Calls the handler on every live component of `go` that has it.
template <class H, class D>
bool Execute(GameObject* go, D& data, void (H::*fn)(D&)) {
  if (!go || !go->activeInHierarchy()) return false;
  bool any = false;
  for (size_t i = 0; i < go->componentCount(); ++i) {  // by index: a handler may add components
    Component* c = go->componentAt(i);
    // Handler interfaces do not derive from Component, so this casts across to a sibling base and
    // gives null when the component lacks it.
    H* h = dynamic_cast<H*>(c);
    if (!h || !Live(c)) continue;
    (h->*fn)(data);
    any = true;
  }
  return any;
}

/// The object itself or the nearest parent with a live handler.
template <class H>
GameObject* HandlerOf(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Handles<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Returns the object that took the event, or null if none did; a press stores it as the pressed
// object.
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* go, D& data, void (H::*fn)(D&)) {
  GameObject* h = HandlerOf<H>(go);
  if (h) Execute(h, data, fn);
  return h;
}

// Finds the lowest shared ancestor, which can be one of the two objects itself. The result is null
// for separate trees, and enter and exit walks then run up to the root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* ta = a->transform(); ta; ta = ta->parent())
    for (Transform* tb = b->transform(); tb; tb = tb->parent())
      if (ta == tb) return ta->gameObject();
  return nullptr;
}

// Apart from the list's storage everything returns to defaults, so nothing carries over from the
// pointer that last held the slot.
void ResetPointer(PointerEventData& d) {
  std::vector<Ref<GameObject>> hovered = std::move(d.hovered);  // keeps its buffer
  hovered.clear();
  d = PointerEventData{};
  d.hovered = std::move(hovered);
}

// Compares squared lengths, then picks the stronger axis, with ties going vertical. With a dead
// zone of 0.6, (0.5, 0.3) gives None because 0.34 is below 0.36, while (0.5, 0.5) gives Up.
MoveDirection DirectionOf(Vector2 v, float deadZone) {
  if (v.x * v.x + v.y * v.y < deadZone * deadZone) return MoveDirection::None;
  if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

}  // namespace

EventSystem& EventSystem::current() {
  static EventSystem es;
  return es;
}

// ---------------------------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------------------------

EventSystem::PointerSlot& EventSystem::Slot(int id) {
  // An active slot with this id wins, then a free one is reset and reused; the list grows only
  // when neither exists.
  for (PointerSlot& s : pointers_)
    if (s.inUse && s.data.pointerId == id) return s;
  for (PointerSlot& s : pointers_)
    if (!s.inUse) {
      ResetPointer(s.data);
      s.inUse = true;
      s.data.pointerId = id;
      return s;
    }
  pointers_.emplace_back();
  PointerSlot& s = pointers_.back();
  s.inUse = true;
  s.data.pointerId = id;
  return s;
}

GameObject* EventSystem::RaycastTop(Vector2 p, RaycastResult& r) {
  // Cleared before the test, so a miss leaves no earlier hit for IsPointerOverGameObject to
  // report.
  r = RaycastResult{};
  int i = UI::Raycast(p);
  if (i < 0) return nullptr;
  const UIElement& e = UI::elements()[size_t(i)];
  r.gameObject = e.graphic->gameObject();
  r.graphic = e.graphic;
  r.screenPosition = p;
  r.depth = i;
  r.sortingOrder = e.sortingOrder;
  return r.gameObject.get();
}

void EventSystem::Process() {
  // 1. This frame's rectangles, so hit tests see what the player sees.
  UI::Layout();
  // 2. Keys and pads move the selection, submit and cancel.
  backUsed_ = false;
  if (sendNavigationEvents) ProcessNavigation();
  // 3. Every finger is its own pointer.
  for (PointerSlot& s : pointers_) s.seenThisFrame = false;
  for (const Touch& t : Input::touches()) {
    PointerSlot& slot = Slot(t.fingerId);
    slot.seenThisFrame = true;
    PointerEventData& d = slot.data;
    d.button = InputButton::Left;
    d.delta = t.phase == TouchPhase::Began ? Vector2(0.0f) : t.deltaPosition;
    d.position = t.position;
    d.scrollDelta = Vector2(0.0f);
    GameObject* over = RaycastTop(d.position, d.pointerCurrentRaycast);
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (t.phase == TouchPhase::Began) ProcessPress(d, over);
    if (released) {
      ProcessRelease(d, over, true);
      slot.inUse = false;
    } else {
      ProcessMove(d, over);
      ProcessDrag(d);
    }
  }
  // A finger that vanished without an end (input reset) is released where it was.
  for (PointerSlot& s : pointers_)
    if (s.inUse && !s.seenThisFrame && s.data.pointerId >= 0) {
      ProcessRelease(s.data, nullptr, true);
      s.inUse = false;
    }
  // 4. The mouse is pointer -1 (unless it is standing in for a finger).
  const MouseDevice& m = Input::mouse();
  if (m.present && !Input::simulateTouchWithMouse) {
    PointerEventData& d = Slot(-1).data;
    d.button = InputButton::Left;
    d.position = m.position;
    d.delta = m.delta;
    d.scrollDelta = m.scroll;
    GameObject* over = RaycastTop(d.position, d.pointerCurrentRaycast);
    if (m.down[0]) ProcessPress(d, over);
    if (m.up[0]) ProcessRelease(d, over, false);
    ProcessMove(d, over);
    ProcessDrag(d);
    if (d.IsScrolling()) ExecuteHierarchy(over, d, &IScrollHandler::OnScroll);
  }
}

void EventSystem::Reset() {
  selected_ = nullptr;
  backUsed_ = false;
  selecting_ = false;
  pointers_.clear();
  consecutiveMoves_ = 0;
  previousActionTime_ = -1e30f;
  lastMoveVector_ = Vector2(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Press, release, move, drag
// ---------------------------------------------------------------------------------------------

void EventSystem::ProcessPress(PointerEventData& d, GameObject* over) {
  d.eligibleForClick = true;
  d.delta = Vector2(0.0f);
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  // Pressing something that is not the selection (or nothing) deselects.
  if (HandlerOf<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);
  // A finger can press without having hovered first, so enter events are sent here, ahead of the
  // down event.
  if (d.pointerEnter.get() != over) HandleEnterExit(d, over);

  GameObject* pressed = ExecuteHierarchy(over, d, &IPointerDownHandler::OnPointerDown);
  // If nothing takes the down event, the nearest click handler still becomes the pressed object,
  // so that the release can match it.
  if (!pressed) pressed = HandlerOf<IPointerClickHandler>(over);
  float now = Time::unscaledTime;
  // Unscaled time keeps this independent of the game's time scale. Presses on the same object at
  // 1.0 and 1.2 seconds count 2; at 1.0 and 1.5 the count restarts at 1.
  if (pressed && pressed == d.lastPress.get() && now - d.clickTime < 0.3f)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = over;
  d.pointerDrag = HandlerOf<IDragHandler>(over);
  // The threshold flag was set back to true above, so a handler that clears it here affects this
  // press alone.
  if (GameObject* drag = d.pointerDrag.get())
    Execute(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::ProcessRelease(PointerEventData& d, GameObject* over, bool exitAfter) {
  GameObject* pressed = d.pointerPress.get();
  Execute(pressed, d, &IPointerUpHandler::OnPointerUp);
  // A click needs the nearest click handler under the release point to be the pressed object.
  // Releasing elsewhere sends the up event but no click.
  GameObject* clickHandler = HandlerOf<IPointerClickHandler>(over);
  if (pressed && pressed == clickHandler && d.eligibleForClick)
    Execute(pressed, d, &IPointerClickHandler::OnPointerClick);
  else if (d.pointerDrag && d.dragging)
    ExecuteHierarchy(over, d, &IDropHandler::OnDrop);
  d.eligibleForClick = false;
  // Kept past the release so that the next press can tell whether it repeats this one.
  d.lastPress = d.pointerPress;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  // The dragging flag and drag target are cleared only after this call, so the handler still sees
  // both.
  if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging) Execute(drag, d, &IEndDragHandler::OnEndDrag);
  d.dragging = false;
  d.pointerDrag = nullptr;
  // A finger leaves everything when it lifts; the mouse stays over what it is over.
  HandleEnterExit(d, exitAfter ? nullptr : over);
}

void EventSystem::ProcessMove(PointerEventData& d, GameObject* over) { HandleEnterExit(d, over); }

void EventSystem::ProcessDrag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.get();
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    // Measured from the press position, so slow movement adds up over frames. With a threshold of
    // 10, an offset of (6, 8) gives 100 >= 100 and starts the drag.
    Vector2 moved = d.position - d.pressPosition;
    float t = float(pixelDragThreshold);
    if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= t * t) {
      Execute(drag, d, &IBeginDragHandler::OnBeginDrag);
      d.dragging = true;
    }
  }
  // The frame that begins a drag passes this test, so OnBeginDrag is followed at once by OnDrag.
  if (!d.dragging) return;
  // Dragging something other than what took the press releases the press.
  if (GameObject* pressed = d.pointerPress.get(); pressed && pressed != drag) {
    // Clearing the press afterwards prevents a second up event at release, and clearing
    // eligibility cancels the click.
    Execute(pressed, d, &IPointerUpHandler::OnPointerUp);
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  Execute(drag, d, &IDragHandler::OnDrag);
}

void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* target) {
  GameObject* current = d.pointerEnter.get();
  // With either side missing there is no shared ancestor to stop at, so everything hovered is
  // exited. This also covers an entered object whose Ref has gone null while its parents are still
  // in the list.
  if (!target || !current) {
    for (size_t i = 0; i < d.hovered.size(); ++i) Execute(d.hovered[i].get(), d, &IPointerExitHandler::OnPointerExit);
    d.hovered.clear();
    if (!target) {
      d.pointerEnter = nullptr;
      return;
    }
    current = nullptr;
  }
  if (current == target) return;
  // Ancestors shared by both objects get no event: moving from Panel/A to Panel/B exits A and
  // enters B, while Panel stays hovered.
  GameObject* common = CommonRoot(current, target);
  if (current) {
    for (Transform* t = current->transform(); t; t = t->parent()) {
      GameObject* go = t->gameObject();
      if (go == common) break;
      Execute(go, d, &IPointerExitHandler::OnPointerExit);
      std::erase_if(d.hovered, [go](const Ref<GameObject>& h) { return h.get() == go; });
    }
  }
  d.pointerEnter = target;
  // Enter events run from the target upwards, and each object is recorded so that a later exit can
  // reach it.
  for (Transform* t = target->transform(); t && t->gameObject() != common; t = t->parent()) {
    Execute(t->gameObject(), d, &IPointerEnterHandler::OnPointerEnter);
    d.hovered.push_back(Ref<GameObject>(t->gameObject()));
  }
}

// ---------------------------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------------------------

void EventSystem::ProcessNavigation() {
  GameObject* sel = selected_.get();
  if (!sel || !sel->activeInHierarchy()) {
    // Nothing selected (a panel just opened, or a touch player picks up a pad): the first
    // press of a direction or submit only shows where the focus starts.
    bool pressed = Input::GetAxisRaw(horizontalAxis) != 0.0f || Input::GetAxisRaw(verticalAxis) != 0.0f ||
                   Input::GetAxisRaw("D-Pad Horizontal") != 0.0f || Input::GetAxisRaw("D-Pad Vertical") != 0.0f ||
                   Input::GetButtonDown(submitButton) || Input::GetButtonDown(cancelButton);
    if (!pressed) return;
    if (Selectable* start = Selectable::FocusStart()) {
      SetSelectedGameObject(start->gameObject());
      previousActionTime_ = Time::unscaledTime;
      consecutiveMoves_ = 1;
      // Back still means back: the screen the focus starts on may close.
      BaseEventData e;
      if (Input::GetButtonDown(cancelButton))
        backUsed_ = ExecuteHierarchy(start->gameObject(), e, &ICancelHandler::OnCancel) != nullptr;
    }
    return;
  }
  // Move: the strongest of keys and stick ("Horizontal"/"Vertical") and the d-pad.
  Vector2 move(Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis));
  float dx = Input::GetAxisRaw("D-Pad Horizontal"), dy = Input::GetAxisRaw("D-Pad Vertical");
  if (std::fabs(dx) > std::fabs(move.x)) move.x = dx;
  if (std::fabs(dy) > std::fabs(move.y)) move.y = dy;
  bool used = false;
  float now = Time::unscaledTime;
  if (move.x == 0.0f && move.y == 0.0f) {
    consecutiveMoves_ = 0;
  } else {
    bool similar = glm::dot(move, lastMoveVector_) > 0.0f;
    // The same direction held repeats after repeatDelay, then at inputActionsPerSecond.
    bool wait = (similar && consecutiveMoves_ == 1)
                    ? now <= previousActionTime_ + repeatDelay
                    : now <= previousActionTime_ + 1.0f / std::max(1e-3f, inputActionsPerSecond);
    if (!wait) {
      AxisEventData e;
      e.moveVector = move;
      e.moveDir = DirectionOf(move, 0.6f);
      if (e.moveDir != MoveDirection::None) {
        Execute(sel, e, &IMoveHandler::OnMove);
        if (!similar) consecutiveMoves_ = 0;
        ++consecutiveMoves_;
        previousActionTime_ = now;
        lastMoveVector_ = move;
        used = e.used;
      } else {
        consecutiveMoves_ = 0;
      }
    }
  }
  if (used) return;
  // Submit and cancel go to the selection (which a move may just have changed).
  sel = selected_.get();
  BaseEventData e;
  if (Input::GetButtonDown(submitButton)) Execute(sel, e, &ISubmitHandler::OnSubmit);
  // Cancel goes up to the panel that handles it (a screen's "back").
  if (Input::GetButtonDown(cancelButton)) backUsed_ = ExecuteHierarchy(sel, e, &ICancelHandler::OnCancel) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Selection and queries
// ---------------------------------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // Select and deselect handlers run inside this call, so a nested selection from one of them is
  // refused and logged.
  if (selecting_) {
    Debug::LogError("Attempting to select an object while another selection is being made.");
    return;
  }
  if (go == selected_.get()) return;
  selecting_ = true;
  BaseEventData e;
  // The old object is still the selection while it is told, and the new one already is when
  // OnSelect runs.
  Execute(selected_.get(), e, &IDeselectHandler::OnDeselect);
  selected_ = go;
  Execute(go, e, &ISelectHandler::OnSelect);
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = pointer(pointerId);
  return d && d->pointerCurrentRaycast.isValid();
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  // Only slots in use count, so a lifted finger's leftover data is not returned.
  for (const PointerSlot& s : pointers_)
    if (s.inUse && s.data.pointerId == pointerId) return &s.data;
  return nullptr;
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& out) {
  UI::Layout();
  out.clear();
  const auto& els = UI::elements();
  // Later elements lie on top, so walking backwards lists the topmost hit first. Testing before
  // the decrement ends the loop at zero without wrapping the unsigned index.
  for (size_t i = els.size(); i-- > 0;) {
    const UIElement& e = els[i];
    if (!e.raycastable || !UI::Covers(e, p)) continue;
    RaycastResult r;
    r.gameObject = e.graphic->gameObject();
    r.graphic = e.graphic;
    r.screenPosition = p;
    r.depth = int(i);
    r.sortingOrder = e.sortingOrder;
    out.push_back(r);
  }
}

bool EventSystem::ScreenPointOf(GameObject* go, Vector2& out) {
  if (!go || !go->activeInHierarchy()) return false;
  RectTransform* rt = RectTransform::Find(go);
  if (!rt) return false;
  UI::Layout();  // rectangles of this frame, even for objects made since the last one
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Opposite corners average to the rectangle's centre, wherever its pivot is.
  Vector3 centre = (c[0] + c[2]) * 0.5f;
  // World y runs up from the bottom while the result counts from the top. On a 1920x1080 screen
  // the developer button's centre (1700, 115) becomes (1700, 965).
  out = Vector2(centre.x, float(Screen::height) - centre.y);
  return true;
}

}  // namespace engine
