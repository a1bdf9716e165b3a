#pragma once
/// What the event system hands to user-interface handlers: a pointer (a finger or the mouse),
/// a navigation move, or a plain selection, submit or cancel.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

/// The topmost raycast target under a point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;
  Vector2 screenPosition{0.0f};
  int depth = 0;         ///< place in the draw order; higher is drawn later (on top)
  int sortingOrder = 0;  ///< of its canvas
  bool isValid() const { return bool(gameObject); }
};

struct BaseEventData {
  bool used = false;
  void Use() { used = true; }
};

/// A navigation move from keys, the d-pad or a stick.
struct AxisEventData : BaseEventData {
  Vector2 moveVector{0.0f};
  MoveDirection moveDir = MoveDirection::None;
};

/// One pointer: pointer id -1 is the mouse; fingers use their finger id (0, 1, ...).
struct PointerEventData : BaseEventData {
  int pointerId = -1;
  Vector2 position{0.0f};       ///< screen pixels, origin bottom left
  Vector2 delta{0.0f};          ///< since the previous frame
  Vector2 pressPosition{0.0f};  ///< where the press began
  Vector2 scrollDelta{0.0f};
  InputButton button = InputButton::Left;
  float clickTime = 0.0f;  ///< unscaled time of the last press
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  /// A drag starts only after the pointer moved the event system's threshold; a handler of
  /// OnInitializePotentialDrag may clear it to drag at once.
  bool useDragThreshold = true;

  Ref<GameObject> pointerEnter;     ///< the object the pointer is over
  Ref<GameObject> pointerPress;     ///< the object that took the press (receives the up)
  Ref<GameObject> rawPointerPress;  ///< the object under the press, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;  ///< the object being dragged (stays with this pointer)
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
  bool IsScrolling() const { return scrollDelta.x != 0.0f || scrollDelta.y != 0.0f; }
};

}  // namespace engine
