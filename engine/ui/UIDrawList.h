#pragma once
/// What the user interface hands the renderer each frame: textured, coloured triangles in window
/// pixels (origin top left), batched by texture, drawn in order above the 3D scene. Images, fills
/// and text glyphs are all quads here; a null texture means plain colour.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

struct UIVertex {
  Vector2 position;  ///< window pixels, origin top left
  Vector2 uv;        ///< 0..1, v down
  Color color;       ///< multiplied with the texture
};

struct UIBatch {
  const Texture2D* texture = nullptr;  ///< nullptr: colour only
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  /// Scissor rectangle in window pixels; width 0 means none.
  float clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

struct UIDrawList {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UIBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  /// The list the UI fills and the renderer draws this frame.
  static UIDrawList& Current();
};

}  // namespace engine
