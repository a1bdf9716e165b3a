#pragma once
/// An on/off widget: a click or submit flips it; its graphic (a check mark) shows only while on.
/// onValueChanged gets the new state on every change.
#include "engine/core/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  COMPONENT(Toggle, Selectable)
public:
  Ref<Graphic> graphic;  ///< shown while on
  EventList<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void VisitFields(FieldVisitor& v) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnLayout(bool groupsAllowInteraction) override;

private:
  bool isOn_ = true;
};

}  // namespace engine
