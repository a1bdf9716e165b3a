#pragma once
/// Handler interfaces of the user interface's events. A component takes an event by deriving
/// from the interface as well as from its component base:
///
///   class UIButton : public engine::Behaviour, public engine::IPointerDownHandler,
///                    public engine::IPointerUpHandler { ... };
///
/// Pointer events go to the topmost raycast target under the pointer, or the nearest of its
/// parents with a handler; every enabled handler on that object gets it.
#include "engine/ui/PointerEventData.h"

namespace engine {

#define BR_UI_HANDLER(Name, Method, Data)     \
  class Name {                                \
  public:                                     \
    virtual ~Name() = default;                \
    virtual void Method(Data& eventData) = 0; \
  };

/// The pointer went down over it (or a child without a handler).
BR_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
/// The pointer that went down over it came up, wherever it is now.
BR_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
/// Down and up over the same object.
BR_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
BR_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
BR_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
/// A drag may start (before the threshold); may clear eventData.useDragThreshold.
BR_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
BR_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
/// Each frame the pointer moves while dragging; stays with the pointer that began it.
BR_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
BR_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
/// A drag ended over it.
BR_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
/// The mouse wheel turned over it.
BR_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
/// It became the selected object / stopped being it.
BR_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
BR_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
/// Submit (Return, Space, pad A) while it is selected.
BR_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
/// Cancel (Escape, pad B) while it is selected.
BR_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
/// A navigation move while it is selected.
BR_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)

#undef BR_UI_HANDLER

}  // namespace engine
