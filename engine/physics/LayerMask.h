#pragma once
/// The 32 named layers every scene object belongs to, and a set of them as a bit mask.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

struct LayerMask {
  /// One bit per layer (bit i: layer i).
  int value = 0;

  LayerMask() = default;
  LayerMask(int v) : value(v) {}
  operator int() const { return value; }
  RECORD_FIELDS(value)

  /// Number of layers.
  static constexpr int kCount = 32;

  /// The layer with that name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  /// The name of a layer ("" for unnamed layers and indices out of range).
  static const std::string& LayerToName(int layer);
  /// Names a layer (0..31); the built-in ones (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
  /// 4 "Water", 5 "UI") may be renamed too. Out-of-range indices are refused with an error.
  static void SetLayerName(int layer, std::string name);
  /// The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  /// Back to the built-in names only (tests, fresh runs).
  static void ResetNames();
};

}  // namespace engine
