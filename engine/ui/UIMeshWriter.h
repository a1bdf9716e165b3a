#pragma once
/// Writes user-interface triangles into a UIDrawList: takes screen points (pixels, origin bottom
/// left), turns them into window pixels (origin top left) and starts a new batch only when the
/// texture or the clip rectangle changes.
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class UIMeshWriter {
public:
  UIMeshWriter(UIDrawList& list, float screenHeight) : list_(list), screenHeight_(screenHeight) {}

  /// Texture of what follows (nullptr: colour only); graphics set it in Populate.
  void SetTexture(const Texture2D* texture);
  /// Clip rectangle of what follows, screen pixels (nullptr: none); set by the layout's masks.
  void SetClip(const Rect* clip);
  /// A quad: lower left, upper left, upper right, lower right.
  void Quad(const Vector2 p[4], const Vector2 uv[4], const Color& color);
  /// Adds a vertex and returns its index (for fans and custom meshes).
  uint32_t Vertex(Vector2 screenPoint, Vector2 uv, const Color& color);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);

  UIDrawList& list() { return list_; }

private:
  UIBatch& Current();
  UIDrawList& list_;
  float screenHeight_;
  const Texture2D* texture_ = nullptr;
  Rect clip_;
  bool clipped_ = false;
  bool stateChanged_ = true;
};

}  // namespace engine
