/*
 * Finds a camera preset by a front-to-back search for the exact name, so the first of several
 * duplicates wins.
 */
#include "character/tThirdPersonCameraListData.h"

REGISTER_ASSET(Tarnell::tCamera::tThirdPersonCameraListData)

namespace Tarnell::tCamera {

int tThirdPersonCameraListData::IndexOf(std::string_view stateName) const {
  for (size_t i = 0; i < tpCameraStates.size(); ++i)
    if (tpCameraStates[i].Name == stateName) return int(i);
  return -1;
}

}  // namespace Tarnell::tCamera
