#pragma once
/// The touch layout editor, opened from the settings screen: it shows a mode's touch controls
/// (a copy that does nothing but show) over the whole screen; the player drags each control to
/// a new place, sets the size of the one last touched and the controls' opacity with sliders,
/// switches between the two modes' controls, resets them to the authored layout, and is done.
/// Each move is stored when the finger lifts (TouchLayout keeps the places allowed).
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TouchLayout.h"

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

private:
  static constexpr int kNoFinger = -1000;
  void Build();
  void Show(bool openMode);
  bool ToLayout(engine::Vector2 screenPoint, engine::Vector2& out) const;
  void Select(int index);
  void Refresh();

  bool built_ = false;
  bool openMode_ = false;
  engine::Ref<engine::GameObject> preview_;
  engine::Ref<engine::TouchLayout> layout_;
  engine::Ref<engine::Slider> size_;
  engine::Ref<engine::Slider> opacity_;
  int selected_ = -1;
  int finger_ = kNoFinger;
  engine::Vector2 grab_{0.0f};  // the control's centre less the finger, layout units
};
