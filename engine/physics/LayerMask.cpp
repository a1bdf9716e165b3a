/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::kCount>& Names() {
  // Built on first use, so it is ready even for calls made during static initialisation. Layers 3
  // and 6 to 31 start unnamed.
  static std::array<std::string, LayerMask::kCount> names = [] {
    std::array<std::string, LayerMask::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match layer 3.
  if (name.empty()) return -1;
  auto& n = Names();
  // If two layers share a name, the lowest index wins.
  for (int i = 0; i < kCount; ++i)
    if (n[size_t(i)] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return Names()[size_t(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    Debug::LogError("Layer index " + std::to_string(layer) + " is out of range; layers are 0 to 31");
    return;
  }
  Names()[size_t(layer)] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    // The unsigned 1 lets layer 31 reach the top bit. "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) mask |= int(1u << l);
  }
  return mask;
}

void LayerMask::ResetNames() {
  auto& n = Names();
  for (auto& s : n) s.clear();
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

}  // namespace engine
