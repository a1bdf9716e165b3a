#pragma once
/// Draws the user interface's draw list over the frame: window pixels with the origin at the
/// top left, alpha blended, in the list's order.
///
/// Few draws, whatever the list: the batches' textures live together in one atlas texture (each
/// uploaded the first time a batch uses it, and again when its `version` changes; a one-texel
/// copy of its edge around it keeps filtering from reaching its neighbours), and clip rectangles
/// cut the triangles on the CPU, so consecutive batches merge into one draw. Only textures too
/// big for the atlas, or with nearest filtering, get a texture (and a draw) of their own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/ShaderProgram.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Texture2D;

class UIPass {
public:
  bool Create(bool es, std::string& error);
  void Destroy();
  /// Draws the list on a `width` x `height` pixel target; returns the number of draws.
  int Draw(const UIDrawList& list, int width, int height);
  /// Textures known to the pass (in the atlas or on their own).
  size_t textureCount() const { return textures_.size(); }
  /// Texels down the atlas has now.
  int atlasHeight() const { return atlasHeight_; }

  static constexpr int kAtlasSize = 2048;      ///< texels across, and the most texels down
  static constexpr int kAtlasFirstHeight = 512;  ///< texels down to begin with
  static constexpr int kAtlasGrowth = 256;       ///< texels down added when it is full
  static constexpr int kLargestPacked = 1024;  ///< bigger textures get their own
  /// Added to the u coordinate of distance-field batches; the shader takes it off and draws the
  /// outline sharp at any size.
  static constexpr float kDistanceFieldShift = 2.0f;

private:
  struct Entry {
    uint32_t ownTexture = 0;  ///< 0: in the atlas
    int x = 0, y = 0;         ///< atlas texels of the texture's first texel
    uint32_t atlasGeneration = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
    const uint8_t* pixels = nullptr;
    uint32_t lastUsed = 0;
  };
  struct Run {
    uint32_t texture;
    size_t first, count;
  };
  /// The entry of a batch's texture, uploaded if needed; nullptr when the atlas is full.
  Entry* Resolve(const Texture2D* t);
  /// Puts a texture in its own GL texture.
  void UploadOwn(Entry& e, const Texture2D& t, bool linear);
  /// Writes a texture and its one-texel border of edge copies into the atlas.
  void UploadPacked(const Entry& e, const uint8_t* pixels);
  /// Uploads only the texture's changed rectangle.
  void UploadRect(const Entry& e, const Texture2D& t);
  bool Pack(int w, int h, int& x, int& y);
  /// Doubles the atlas's height, keeping what it holds where it is; false at the largest.
  bool GrowAtlas();
  void ResetAtlas();
  void Evict();
  /// Appends the part of triangle (a, b, c) inside the clip rectangle.
  void ClipTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, float x0, float y0, float x1, float y1);

  ShaderProgram program_;
  int uProjection_ = -1, uTexture_ = -1;
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
  uint32_t frame_ = 0, atlasGeneration_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int atlasHeight_ = kAtlasFirstHeight;
  Entry white_;
  std::unordered_map<const Texture2D*, Entry> textures_;
  std::vector<Entry*> batchEntries_;
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Run> runs_;
  std::vector<uint8_t> padded_;
};

}  // namespace engine
