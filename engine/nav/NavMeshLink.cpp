/*
 * Turns a link's two object-space points into world space through the object's transform, giving
 * the build a self-contained copy.
 */
#include "engine/nav/NavMeshLink.h"

#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(NavMeshLink)

NavMeshLinkData NavMeshLink::ToData() const {
  NavMeshLinkData d;
  d.startPosition = transform()->TransformPoint(startPoint);
  d.endPosition = transform()->TransformPoint(endPoint);
  d.width = width;
  d.bidirectional = bidirectional;
  d.area = area;
  return d;
}

}  // namespace engine
