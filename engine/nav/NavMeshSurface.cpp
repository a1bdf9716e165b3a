/*
 * Gathers one scene's sources and links into a build input and hands it to NavWorld, which owns
 * the resulting mesh and remembers this surface as its owner. Enabling only queues the build,
 * while disabling and destruction both tell NavWorld to let go of the surface.
 */
#include "engine/nav/NavMeshSurface.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavWorld.h"

namespace engine {

REGISTER_COMPONENT(NavMeshSurface)

NavMeshBuildSettings NavMeshSurface::settings() const {
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = maxClimb;
  s.agentSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.minRegionArea = minRegionArea;
  s.boundsCenter = boundsCenter;
  s.boundsSize = boundsSize;
  return s;
}

void NavMeshSurface::CollectInput(NavMeshBuildInput& input) const {
  Scene* scene = gameObject()->scene();
  std::vector<NavMeshSource*> sources;
  // The search is not limited to one scene, so the loops below drop what belongs to another.
  World::FindObjectsOfType(sources);
  for (NavMeshSource* s : sources)
    if (s->gameObject()->scene() == scene) s->AppendTo(input);
  std::vector<NavMeshLink*> links;
  World::FindObjectsOfType(links);
  for (NavMeshLink* l : links)
    if (l->gameObject()->scene() == scene) input.links.push_back(l->ToData());
}

bool NavMeshSurface::BuildNavMesh() {
  NavMeshBuildInput input;
  CollectInput(input);
  return NavWorld::Get().BuildAndActivate(input, settings(), this);
}

void NavMeshSurface::OnEnable() { NavWorld::Get().RequestBuild(this); }
void NavMeshSurface::OnDisable() { NavWorld::Get().SurfaceGone(this); }
// NavWorld keeps the owner as a plain pointer, so it must be told before the object goes. After
// OnDisable this second call finds no match and does nothing.
NavMeshSurface::~NavMeshSurface() { NavWorld::Get().SurfaceGone(this); }

}  // namespace engine
