/*
 * Ties a graphic to its RectTransform: enabling claims the rectangle's graphic slot, and disabling
 * clears it only if this graphic still holds it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(Graphic)

RectTransform* Graphic::rectTransform() {
  if (!rect_) rect_ = RectTransform::Of(gameObject());
  return rect_.get();
}

void Graphic::OnEnable() {
  RectTransform* rt = rectTransform();
  rt->slots.graphic = this;
  rt->EnsureSynced();
}

void Graphic::OnDisable() {
  if (RectTransform* rt = rect_.get(); rt && rt->slots.graphic == this) rt->slots.graphic = nullptr;
}

}  // namespace engine
