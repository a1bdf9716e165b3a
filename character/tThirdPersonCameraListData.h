#pragma once
/// A list of camera framing presets, looked up by name ("Default", "Strafing", "Crouch" ...).
#include <string>
#include <vector>

#include "character/tThirdPersonCameraState.h"
#include "engine/core/Asset.h"

namespace Tarnell::tCamera {

class tThirdPersonCameraListData : public engine::Asset {
  ASSET(tThirdPersonCameraListData, engine::Asset)
public:
  std::string Name;
  std::vector<tThirdPersonCameraState> tpCameraStates;
  FIELDS(Name, tpCameraStates)

  /// The index of the preset of that name, or -1.
  int IndexOf(std::string_view stateName) const;
};

}  // namespace Tarnell::tCamera
