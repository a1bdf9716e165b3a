#pragma once
/// Base of the widgets a player can press or select (Button, Slider, Toggle): interactable flag,
/// a colour tint per state (normal, highlighted, pressed, selected, disabled) on its target
/// graphic, and navigation to a neighbour up, down, left or right, either found by geometry
/// (Automatic, Horizontal, Vertical) or named (Explicit).
#include "engine/core/Reflect.h"
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable;

enum class SelectableTransition { None = 0, ColorTint = 1 };
ENUM_NAMES(SelectableTransition, None, ColorTint)

/// Tint colours per state.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
  Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 0.5f};
  float colorMultiplier = 1.0f;
  RECORD_FIELDS(normalColor, highlightedColor, pressedColor, selectedColor, disabledColor, colorMultiplier)
};

enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
ENUM_NAMES(NavigationMode, None, Horizontal, Vertical, Automatic, Explicit)

/// How a selectable finds its neighbours.
struct Navigation {
  NavigationMode mode = NavigationMode::Automatic;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;
  void VisitFields(FieldVisitor& v);
};

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  COMPONENT(Selectable, Behaviour)
public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  Navigation navigation;
  Ref<Graphic> targetGraphic;  ///< tinted graphic; none: the Graphic on this object
  FIELDS(interactable, transition, colors, navigation, targetGraphic)

  /// Interactable, and no canvas group above it switches interaction off.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  /// Makes this the event system's selected object.
  void Select();

  /// The neighbour in a direction by the navigation mode; nullptr when there is none.
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;
  /// The best interactable selectable in a world direction: from the point of this rectangle's
  /// edge in that direction, the one whose centre lies most along it and nearest.
  Selectable* FindSelectable(Vector3 worldDirection) const;
  /// Every enabled selectable, in the order they were enabled.
  static void GetAll(std::vector<Selectable*>& out);
  /// Where pad or key focus starts when nothing is selected: the first interactable selectable
  /// among the siblings of the one enabled last (the panel opened last); nullptr when none.
  static Selectable* FocusStart();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

  /// Called by each layout pass before its children are laid out, with whether the canvas
  /// groups above allow interaction; applies the state's tint.
  virtual void OnLayout(bool groupsAllowInteraction);

  void OnEnable() override;
  void OnDisable() override;

protected:
  Graphic* ResolvedTarget() const;
  void Navigate(AxisEventData& e, Selectable* to);
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;
  bool groupsAllow_ = true;
  Ref<RectTransform> rect_;
};

}  // namespace engine
