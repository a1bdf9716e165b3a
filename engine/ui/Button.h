#pragma once
/// A pressable widget: a click (down and up over it) or a submit while selected invokes onClick,
/// when it is interactable. onClick holds code listeners and listeners authored in content.
#include "engine/core/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  COMPONENT(Button, Selectable)
public:
  EventList<> onClick;
  FIELDS(onClick)

  /// Invokes onClick when active and interactable.
  void Press();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
};

}  // namespace engine
