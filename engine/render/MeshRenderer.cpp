/*
 * Finds the mesh each renderer draws and, through a hook added during static initialization,
 * updates visibility at every render step. Enabled renderers sit in the shared registry, and
 * UpdateVisibility tests that list against the main camera's layers and frustum.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer)

namespace {
[[maybe_unused]] const bool g_visibilityHook = [] {
  Engine::AddHook(FrameHook::Render, &MeshRenderer::UpdateVisibility);
  return true;
}();
}  // namespace

const Mesh* MeshRenderer::resolvedMesh() {
  if (sharedMesh) return sharedMesh.get();
  // Remembering the last name limits the lookup, and the warning for an unknown name, to once per
  // change.
  if (mesh != resolvedName_) {
    resolvedName_ = mesh;
    primitive_ = Mesh::Primitive(mesh).get();  // primitives live for the whole run
    if (!primitive_)
      Debug::LogWarning("MeshRenderer on " + gameObject()->path() + ": unknown mesh \"" + mesh +
                        "\" (box, sphere, capsule, cylinder, plane or quad)");
  }
  return primitive_;
}

Bounds MeshRenderer::bounds() {
  const Mesh* m = resolvedMesh();
  const Matrix4x4& world = transform()->localToWorldMatrix();
  // Without a mesh the box shrinks to a point at the object's world position.
  if (!m) return Bounds(Vector3(world[3]), Vector3(0.0f));
  return m->bounds().Transformed(world);
}

void MeshRenderer::OnEnable() { RenderRegistry::renderers().Add(this); }
void MeshRenderer::OnDisable() {
  // UpdateVisibility visits only registered renderers, so a flag left set here would go stale.
  visible_ = false;
  RenderRegistry::renderers().Remove(this);
}

void MeshRenderer::UpdateVisibility() {
  auto& list = RenderRegistry::renderers().Live();
  Camera* cam = Camera::main();
  if (!cam) {
    for (auto& r : list) r->visible_ = false;
    return;
  }
  Frustum f(cam->viewProjectionMatrix());
  int mask = cam->cullingMask;
  for (auto& r : list) {
    MeshRenderer* mr = r.get();
    // Masking the layer with 31 keeps the shift within an int; layer 3 tests bit value 8.
    mr->visible_ = mr->isActiveAndEnabled() && (mask & (1 << (mr->gameObject()->layer & 31))) &&
                   mr->resolvedMesh() && f.Intersects(mr->bounds());
  }
}

}  // namespace engine
