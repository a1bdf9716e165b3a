/*
 * Registers each light while it is enabled and picks the first active one in the registry's live
 * list as sun.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

REGISTER_COMPONENT(Light)

Light* Light::sun() {
  for (auto& r : RenderRegistry::lights().Live())
    if (r->isActiveAndEnabled()) return r.get();
  return nullptr;
}

void Light::OnEnable() { RenderRegistry::lights().Add(this); }
void Light::OnDisable() { RenderRegistry::lights().Remove(this); }

}  // namespace engine
