/*
 * Keeps an on/off state that clicks and submits flip through SetIsOn, which notifies listeners.
 * The graphic does not change at that moment: OnLayout sets its tint from the state, so the next
 * layout shows it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(Toggle)

void Toggle::VisitFields(FieldVisitor& v) {
  Super::VisitFields(v);
  v.Field("graphic", graphic);
  v.Field("isOn", isOn_);
  v.Field("onValueChanged", onValueChanged);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before the call, so a listener that reads isOn() sees the new state.
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) { isOn_ = on; }

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnLayout(bool groupsAllowInteraction) {
  Selectable::OnLayout(groupsAllowInteraction);
  if (Graphic* g = graphic.get()) g->SetTint(Color(1.0f, 1.0f, 1.0f, isOn_ ? 1.0f : 0.0f));
}

}  // namespace engine
