/*
 * Builds the developer canvas under its object on waking, unless already built.
 */
#include "engine/render/DevUserInterface.h"

#include "engine/ui/DevUI.h"

namespace engine {

REGISTER_COMPONENT(DevUserInterface)

void DevUserInterface::Awake() {
  if (!canvas_) canvas_ = BuildDevUI(gameObject());
}

}  // namespace engine
