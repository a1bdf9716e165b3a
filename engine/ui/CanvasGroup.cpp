/*
 * Registers the group in its rectangle's slots while enabled, and withdraws it only if the slot
 * still names this group.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::OnEnable() {
  rect_ = RectTransform::Of(gameObject());
  rect_->slots.group = this;
  rect_->EnsureSynced();
}

void CanvasGroup::OnDisable() {
  if (rect_ && rect_->slots.group == this) rect_->slots.group = nullptr;
}

}  // namespace engine
