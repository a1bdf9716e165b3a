/*
 * Appends vertices and indices to a draw list and groups them into batches. SetTexture and SetClip
 * only record state; the next Triangle or Quad opens a batch through Current if the state changed,
 * so state that nothing is drawn with leaves no batch.
 */
#include "engine/ui/UIMeshWriter.h"

namespace engine {

void UIMeshWriter::SetTexture(const Texture2D* texture) {
  if (texture == texture_) return;
  texture_ = texture;
  stateChanged_ = true;
}

void UIMeshWriter::SetClip(const Rect* clip) {
  bool clipped = clip != nullptr;
  if (clipped == clipped_ && (!clipped || *clip == clip_)) return;
  clipped_ = clipped;
  if (clip) clip_ = *clip;
  stateChanged_ = true;
}

UIBatch& UIMeshWriter::Current() {
  if (stateChanged_ || list_.batches.empty()) {
    stateChanged_ = false;
    UIBatch b;
    b.texture = texture_;
    b.firstIndex = uint32_t(list_.indices.size());
    if (clipped_) {
      b.clipX = clip_.x;
      // The top edge becomes the origin: a clip at y 100 with height 50 on a screen 600 high gives
      // 450.
      b.clipY = screenHeight_ - (clip_.y + clip_.height);
      b.clipW = clip_.width;
      b.clipH = clip_.height;
    }
    // An empty batch with another state is replaced instead of kept.
    if (!list_.batches.empty() && list_.batches.back().indexCount == 0)
      list_.batches.back() = b;
    else
      list_.batches.push_back(b);
  }
  return list_.batches.back();
}

uint32_t UIMeshWriter::Vertex(Vector2 p, Vector2 uv, const Color& color) {
  list_.vertices.push_back(UIVertex{Vector2(p.x, screenHeight_ - p.y), uv, color});
  return uint32_t(list_.vertices.size() - 1);
}

void UIMeshWriter::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  // Must come before the indices are added, because a new batch takes the current index count as
  // its firstIndex.
  UIBatch& batch = Current();
  list_.indices.push_back(a);
  list_.indices.push_back(b);
  list_.indices.push_back(c);
  batch.indexCount += 3;
}

void UIMeshWriter::Quad(const Vector2 p[4], const Vector2 uv[4], const Color& color) {
  UIBatch& batch = Current();
  uint32_t base = uint32_t(list_.vertices.size());
  for (int i = 0; i < 4; ++i) list_.vertices.push_back(UIVertex{Vector2(p[i].x, screenHeight_ - p[i].y), uv[i], color});
  // Two triangles share the diagonal from lower left to upper right.
  const uint32_t idx[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
  list_.indices.insert(list_.indices.end(), idx, idx + 6);
  batch.indexCount += 6;
}

}  // namespace engine
