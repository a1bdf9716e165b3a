/*
 * Each component type gets one list, a function-local static built at the first call, so
 * registering does not depend on the order in which global objects are constructed.
 */
#include "engine/render/RenderRegistry.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

RefList<Camera>& RenderRegistry::cameras() {
  static RefList<Camera> l;
  return l;
}
RefList<MeshRenderer>& RenderRegistry::renderers() {
  static RefList<MeshRenderer> l;
  return l;
}
RefList<Light>& RenderRegistry::lights() {
  static RefList<Light> l;
  return l;
}
RefList<ParticleSystem>& RenderRegistry::particleSystems() {
  static RefList<ParticleSystem> l;
  return l;
}

}  // namespace engine
