#pragma once
/// A straight connection between two points of the navigation mesh that the mesh itself does not
/// join (a jump down, a gap), added when the mesh is built. Agents cross it by moving straight.
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshLink : public Component {
  COMPONENT(NavMeshLink, Component)
public:
  Vector3 startPoint{0.0f, 0.0f, -2.5f};  ///< m, in the object's space
  Vector3 endPoint{0.0f, 0.0f, 2.5f};     ///< m, in the object's space
  float width = 0.0f;                     ///< m
  bool bidirectional = true;
  int area = NavMesh::kJumpArea;          ///< 0..15

  FIELDS(startPoint, endPoint, width, bidirectional, area)

  /// The link in world space.
  NavMeshLinkData ToData() const;
};

}  // namespace engine
