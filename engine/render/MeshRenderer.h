#pragma once
/// Draws a mesh at its object's world pose with a simple material: a colour, lit or unlit,
/// opaque or transparent (alpha from the colour), and an emission colour added on top.
/// Characters are primitives on their bones, so the object's world matrix is all it needs.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

/// A primitive's name that counts its writes, so that a renderer re-resolves it only after one.
class MeshName {
public:
  MeshName(const char* name) : name_(name) {}
  MeshName& operator=(const char* name) { return Set(name); }
  MeshName& operator=(const std::string& name) { return Set(name); }
  operator const std::string&() const { return name_; }
  const std::string& str() const { return name_; }
  bool operator==(const char* other) const { return name_ == other; }
  uint32_t version() const { return version_; }

private:
  MeshName& Set(std::string_view name) {
    name_ = name;
    ++version_;
    return *this;
  }
  std::string name_;
  uint32_t version_ = 1;
};

class MeshRenderer : public Behaviour {
  COMPONENT(MeshRenderer, Behaviour)
public:
  /// A primitive by name: "box", "sphere", "capsule", "cylinder", "plane", "quad"; ignored when
  /// `sharedMesh` is set.
  MeshName mesh = "box";
  std::shared_ptr<Mesh> sharedMesh;
  Color color = Color::White();  ///< alpha counts when transparent
  bool lit = true;               ///< false: the colour as is, no light or shadow
  bool transparent = false;      ///< blended over what is behind, drawn after opaque things
  Color emission = Color::Black();
  bool castShadows = true;
  bool receiveShadows = true;
  void VisitFields(FieldVisitor& v) override;

  /// The mesh drawn (nullptr for an unknown primitive name).
  const Mesh* resolvedMesh();
  /// World-space box around the mesh (kept until the pose or the mesh changes).
  Bounds bounds();
  /// Inside the main camera's view volume (worked out when asked, once a frame, so runs without
  /// a window answer the same and pay only when someone asks).
  bool isVisible();

  void OnEnable() override;
  void OnDisable() override;

private:
  const Mesh* primitive_ = nullptr;
  uint32_t resolvedName_ = 0;  // the name's version primitive_ was resolved from
  // Cached world bounds and what they were made from.
  Bounds bounds_;
  const Mesh* boundsMesh_ = nullptr;
  uint32_t boundsMeshVersion_ = 0, boundsPose_ = 0;
  bool boundsValid_ = false;
  bool visible_ = false;
  int visibleFrame_ = -1;
};

}  // namespace engine
