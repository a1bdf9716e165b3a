#pragma once
/// Draws a mesh at its object's world pose with a simple material: a colour, lit or unlit,
/// opaque or transparent (alpha from the colour), and an emission colour added on top.
/// Characters are primitives on their bones, so the object's world matrix is all it needs.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Behaviour {
  COMPONENT(MeshRenderer, Behaviour)
public:
  /// A primitive by name: "box", "sphere", "capsule", "cylinder", "plane", "quad"; ignored when
  /// `sharedMesh` is set.
  std::string mesh = "box";
  std::shared_ptr<Mesh> sharedMesh;
  Color color = Color::White();  ///< alpha counts when transparent
  bool lit = true;               ///< false: the colour as is, no light or shadow
  bool transparent = false;      ///< blended over what is behind, drawn after opaque things
  Color emission = Color::Black();
  bool castShadows = true;
  bool receiveShadows = true;
  FIELDS(mesh, sharedMesh, color, lit, transparent, emission, castShadows, receiveShadows)

  /// The mesh drawn (nullptr for an unknown primitive name).
  const Mesh* resolvedMesh();
  /// World-space box around the mesh.
  Bounds bounds();
  /// Inside the main camera's view volume at the last frame's render step.
  bool isVisible() const { return visible_; }

  void OnEnable() override;
  void OnDisable() override;

  /// Sets isVisible of every enabled renderer from the main camera (runs at the frame's render
  /// step, with or without a window, so headless runs see the same).
  static void UpdateVisibility();

private:
  friend class Renderer;
  bool visible_ = false;
  std::string resolvedName_;
  const Mesh* primitive_ = nullptr;
};

}  // namespace engine
