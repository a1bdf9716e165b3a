/*
 * Works out which mesh an object draws, its world bounds and whether the main camera sees it.
 * isVisible rests on bounds, and both rest on resolvedMesh; name lookup, bounds and visibility are
 * cached separately. Enabling and disabling add and remove the component in the renderer registry.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::VisitFields(FieldVisitor& v) {
  Behaviour::VisitFields(v);
  std::string name = mesh;
  v.Field("mesh", name);
  if (name != mesh.str()) mesh = name;
  v.Field("sharedMesh", sharedMesh);
  v.Field("color", color);
  v.Field("lit", lit);
  v.Field("transparent", transparent);
  v.Field("emission", emission);
  v.Field("castShadows", castShadows);
  v.Field("receiveShadows", receiveShadows);
}

const Mesh* MeshRenderer::resolvedMesh() {
  if (sharedMesh) return sharedMesh.get();
  if (mesh.version() != resolvedName_) {
    // Recorded even when the lookup fails, so an unknown name warns once and not on each call.
    resolvedName_ = mesh.version();
    primitive_ = Mesh::Primitive(mesh.str()).get();  // primitives live for the whole run
    if (!primitive_)
      Debug::LogWarning("MeshRenderer on " + gameObject()->path() + ": unknown mesh \"" + mesh.str() +
                        "\" (box, sphere, capsule, cylinder, plane or quad)");
  }
  return primitive_;
}

Bounds MeshRenderer::bounds() {
  const Mesh* m = resolvedMesh();
  uint32_t pose = transform()->poseVersion();
  uint32_t meshVersion = m ? m->version() : 0;
  // The pointer is compared as well as the version, since two different meshes can both be at
  // version 1.
  if (boundsValid_ && pose == boundsPose_ && m == boundsMesh_ && meshVersion == boundsMeshVersion_) return bounds_;
  const Matrix4x4& world = transform()->localToWorldMatrix();
  bounds_ = m ? m->bounds().Transformed(world) : Bounds(Vector3(world[3]), Vector3(0.0f));
  boundsValid_ = true;
  boundsPose_ = pose;
  boundsMesh_ = m;
  boundsMeshVersion_ = meshVersion;
  return bounds_;
}

bool MeshRenderer::isVisible() {
  // The first call in a frame settles the answer; later changes show from the next frame.
  if (visibleFrame_ == Time::frameCount) return visible_;
  visibleFrame_ = Time::frameCount;
  Camera* cam = Camera::main();
  // The cam test must come first, as the rest dereferences it. Layer 5 tests mask value 32, and &
  // 31 keeps the shift within 0..31.
  visible_ = cam && isActiveAndEnabled() && (cam->cullingMask & (1 << (gameObject()->layer & 31))) && resolvedMesh() &&
             Frustum(cam->viewProjectionMatrix()).Intersects(bounds());
  return visible_;
}

void MeshRenderer::OnEnable() { RenderRegistry::renderers().Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry::renderers().Remove(this); }

}  // namespace engine
