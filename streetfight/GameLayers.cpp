/*
 * Pairs the layer numbers with their names and gives the scene loader a lookup that resolves names
 * through LayerMask.
 */
#include "streetfight/GameLayers.h"

#include "engine/content/SceneLoader.h"
#include "engine/physics/LayerMask.h"

using namespace engine;

void GameLayers::Register() {
  LayerMask::SetLayerName(Player, "Player");
  LayerMask::SetLayerName(Enemy, "Enemy");
  LayerMask::SetLayerName(DestroyableObject, "DestroyableObject");
  LayerMask::SetLayerName(Environment, "Environment");
  SceneLoader::layerFromName = [](const std::string& name) { return LayerMask::NameToLayer(name); };
}

namespace {
// Initializing this constant is what runs Register, so no explicit call is needed.
[[maybe_unused]] const bool g_registered = [] {
  GameLayers::Register();
  return true;
}();
}  // namespace
