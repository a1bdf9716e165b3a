/*
 * Puts this mask in its object's RectTransform slot while enabled; disabling clears the slot only
 * if it still holds this mask.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(RectMask2D)

void RectMask2D::OnEnable() {
  rect_ = RectTransform::Of(gameObject());
  rect_->slots.mask = this;
  rect_->EnsureSynced();
}

void RectMask2D::OnDisable() {
  if (rect_ && rect_->slots.mask == this) rect_->slots.mask = nullptr;
}

}  // namespace engine
