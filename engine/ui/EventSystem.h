#pragma once
/// Turns pointers, keys and pads into user-interface events, once per frame.
///
/// Pointers: every finger is its own pointer (id = finger id) and the mouse is pointer -1, so a
/// joystick and a button can be held at once. A press goes to the topmost raycast target under
/// the pointer (later siblings and higher canvas sortingOrder on top; canvas groups that do not
/// block raycasts are skipped) or the nearest parent with a handler; the up goes to the object
/// that took the press, wherever the pointer is; a click needs the up over the same object; a
/// drag stays with its pointer and its object. Enter and exit follow each pointer.
///
/// Navigation: one selected object; arrows, WASD, the d-pad and the left stick move the
/// selection ("Horizontal", "Vertical", "D-Pad ..." with repeat), Submit (Return, Space, pad A)
/// and Cancel (Escape, pad B) go to it.
///
/// `Process` runs inside Input::NewFrame (SceneActivation point), after the frame's input is
/// published and before Start and Update.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem {
public:
  /// The event system of the running game.
  static EventSystem& current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Deselects the old object and selects the new one (nullptr: none).
  void SetSelectedGameObject(GameObject* go);
  bool alreadySelecting() const { return selecting_; }

  /// True when this frame's back (cancel) press was used by the interface (a screen closed by
  /// it). Game code that also listens to the back key then leaves it alone.
  bool backUsedThisFrame() const { return backUsed_; }
  /// True when the pointer (-1: the mouse) is over a raycast target this frame.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  /// Every raycast target under a screen point (pixels, origin bottom left), topmost first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
  /// The centre of a user-interface object's rectangle in window pixels (origin top left), for
  /// tapping it through the real touch path. False when it has no rectangle or is not active.
  static bool ScreenPointOf(GameObject* uiObject, Vector2& outWindowPixelsTopLeft);
  /// The state of a pointer this frame, or nullptr.
  const PointerEventData* pointer(int pointerId) const;

  // ---- settings ----
  int pixelDragThreshold = 10;  ///< pixels a pointer moves before a drag starts
  bool sendNavigationEvents = true;
  float inputActionsPerSecond = 10;  ///< repeat rate of a held move
  float repeatDelay = 0.5f;          ///< seconds before a held move repeats
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string submitButton = "Submit";
  std::string cancelButton = "Cancel";

  /// One frame: navigation, then every finger, then the mouse.
  void Process();
  /// Forgets the pointers and the selection.
  void Reset();

private:
  struct PointerSlot {
    bool inUse = false;
    bool seenThisFrame = false;
    PointerEventData data;
  };
  PointerSlot& Slot(int id);
  GameObject* RaycastTop(Vector2 p, RaycastResult& result);
  void ProcessPress(PointerEventData& d, GameObject* over);
  void ProcessRelease(PointerEventData& d, GameObject* over, bool exitAfter);
  void ProcessMove(PointerEventData& d, GameObject* over);
  void ProcessDrag(PointerEventData& d);
  void HandleEnterExit(PointerEventData& d, GameObject* target);
  void ProcessNavigation();

  Ref<GameObject> selected_;
  bool selecting_ = false;
  bool backUsed_ = false;
  std::vector<PointerSlot> pointers_;
  // navigation repeat
  int consecutiveMoves_ = 0;
  float previousActionTime_ = -1e30f;
  Vector2 lastMoveVector_{0.0f};
};

}  // namespace engine
