#pragma once
/// The touch layout editor, opened from the settings screen: it shows a mode's touch controls
/// (a copy that does nothing but show) over the whole screen; the player drags each control to
/// a new place, sets the size of the one last touched and the controls' opacity with sliders,
/// switches between the two modes' controls, resets them to the authored layout, and is done.
/// Each move is stored when the finger lifts (TouchLayout keeps the places allowed).
///
/// With a pad or keys: the row under the toolbar (the hint, below the opacity slider) picks a
/// control; while it has the focus the stick, d-pad or arrows move the picked control, the
/// shoulder buttons (LB, RB) or - and = shrink and grow it, confirm picks the next control and
/// back returns to the toolbar. The same places are allowed as for a finger, and each move is
/// stored when the stick comes back to rest.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchLayout.h"

class TouchLayoutEditor;

/// The editor's row that picks a control for the pad and keys (see above): selecting it starts
/// the pad move, a confirm picks the next control, back leaves it; moves go to the control.
class TouchLayoutPadPick : public engine::Selectable, public engine::ISubmitHandler, public engine::ICancelHandler {
  COMPONENT(TouchLayoutPadPick, engine::Selectable)
public:
  engine::Ref<TouchLayoutEditor> editor;
  void OnSelect(engine::BaseEventData& e) override;
  void OnDeselect(engine::BaseEventData& e) override;
  void OnMove(engine::AxisEventData& e) override;
  void OnSubmit(engine::BaseEventData& e) override;
  void OnCancel(engine::BaseEventData& e) override;
};

class TouchLayoutEditor : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IInitializePotentialDragHandler,
                          public engine::IDragHandler,
                          public engine::IPointerUpHandler,
                          public engine::ICancelHandler {
  COMPONENT(TouchLayoutEditor, engine::Behaviour)
public:
  std::string streetFightControls = "prefabs/streetfight/Controls.json";
  std::string openModeControls = "prefabs/character/TouchControls.json";
  FIELDS(streetFightControls, openModeControls)

  /// Shows the editor with the controls of the mode shown last (the street fight's at first).
  void Open();
  /// Stores the layout and hides the editor.
  void Close();
  void SwitchMode();
  void ResetLayout();
  OPERATIONS(Open, Close, SwitchMode, ResetLayout)

public:

  void Awake() override;
  /// The pad or keys move and size the picked control (see above).
  void Update() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnInitializePotentialDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  /// Back (Escape, pad B) closes the editor.
  void OnCancel(engine::BaseEventData& e) override;

  /// The controls shown, for tests.
  engine::TouchLayout* layout() const { return layout_.get(); }
  /// The control last touched (-1: none).
  int selected() const { return selected_; }
  engine::Slider* sizeSlider() const { return size_.get(); }
  engine::Slider* opacitySlider() const { return opacity_.get(); }
  engine::Button* button(const std::string& name) const;
  /// The row that picks a control for the pad and keys.
  TouchLayoutPadPick* padPick() const { return pick_.get(); }
  /// The pad or keys move the picked control now.
  bool padMoving() const { return padMoving_; }

  // ---- the pad pick row's calls ----
  void BeginPadMove();
  void EndPadMove();
  void PickNextControl();
  /// Layout units a control moves per second with the stick pushed all the way.
  static constexpr float kPadSpeed = 700.0f;
  /// Size step of one shoulder press.
  static constexpr float kPadSizeStep = 0.1f;

private:
  static constexpr int kNoFinger = -1000;
  void Build();
  void Show(bool openMode);
  bool ToLayout(engine::Vector2 screenPoint, engine::Vector2& out) const;
  void Select(int index);
  void Refresh();
  void PlaceHighlight();
  void SetHint();

  bool built_ = false;
  bool openMode_ = false;
  engine::Ref<engine::GameObject> preview_;
  engine::Ref<engine::TouchLayout> layout_;
  engine::Ref<engine::Slider> size_;
  engine::Ref<engine::Slider> opacity_;
  engine::Ref<TouchLayoutPadPick> pick_;
  engine::Ref<engine::Text> hint_;
  engine::Ref<engine::GameObject> highlight_;
  bool padMoving_ = false;
  bool padMoved_ = false;         // moved since it was last stored
  bool padWaitsForRest_ = false;  // the stick has not been at rest since the pick row took the focus
  int selected_ = -1;
  int finger_ = kNoFinger;
  engine::Vector2 grab_{0.0f};  // the control's centre less the finger, layout units
};
