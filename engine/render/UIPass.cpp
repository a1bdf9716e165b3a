/*
 * Draws a user interface draw list in few GL calls by packing small textures into one shared
 * atlas. Draw first has Resolve place or refresh the texture of each batch, which may grow or
 * restart the atlas, and only then computes texture coordinates, since both events change where
 * texels lie. It next clips triangles on the CPU, so a change of clip rectangle does not break a
 * run, and finally uploads one vertex and one index buffer. Entries remember the size, version and
 * pixel pointer of their last upload, and the atlas generation tells whether a packed position
 * still holds. Create must succeed before Draw, and everything here needs the GL context current.
 */
#include "engine/render/UIPass.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstring>

#include "engine/core/Texture2D.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {
constexpr uint32_t kEvictAfterFrames = 600;
constexpr size_t kKeptScratch = 256 * 256 * 4;  // bytes of upload scratch kept between uploads

void SetFilter(GLint f) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Position, texture coordinates and colour move together, so a cut edge keeps its picture and
// gradient in place.
UIVertex Mix(const UIVertex& a, const UIVertex& b, float t) {
  return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t, Color::Lerp(a.color, b.color, t)};
}
}  // namespace

bool UIPass::Create(bool es, std::string& error) {
  if (!program_.Build("ui", Shaders::uiVertex, Shaders::uiFragment, es, error)) return false;
  uProjection_ = program_.Uniform("uProjection");
  uTexture_ = program_.Uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the index buffer binding as well as the attributes, so both buffers
  // are bound while it is current. The locations 0, 1 and 2 below are those in the vertex shader.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  auto attrib = [](GLuint i, GLint n, size_t offset) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(UIVertex), (void*)offset);
  };
  attrib(0, 2, offsetof(UIVertex, position));
  attrib(1, 2, offsetof(UIVertex, uv));
  attrib(2, 4, offsetof(UIVertex, color));
  glBindVertexArray(0);
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas starts low and grows as the screens fill it: the driver keeps (and clears) every
  // texel of it in memory, 16 MB at its largest.
  atlasHeight_ = kAtlasFirstHeight;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, atlasHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetFilter(GL_LINEAR);
  textures_.reserve(64);
  batchEntries_.reserve(256);
  vertices_.reserve(4096);
  indices_.reserve(8192);
  runs_.reserve(64);
  // Needs the atlas texture to exist already, because it uploads the white patch.
  ResetAtlas();
  return true;
}

void UIPass::Destroy() {
  for (auto& [tex, e] : textures_)
    if (e.ownTexture) glDeleteTextures(1, &e.ownTexture);
  textures_.clear();
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  atlas_ = vbo_ = ibo_ = vao_ = 0;
  program_.Destroy();
}

// ---- the atlas ----

void UIPass::ResetAtlas() {
  // A new generation makes every packed entry stale at once: Resolve packs each again when it is
  // next used. The texture and its height are kept.
  ++atlasGeneration_;
  shelfX_ = shelfY_ = shelfH_ = 0;
  // A white patch for batches without a texture.
  white_ = Entry{};
  // Batches without a texture can then share a run with textured ones, as white times the vertex
  // colour is that colour.
  white_.width = white_.height = 2;
  Pack(2, 2, white_.x, white_.y);
  white_.atlasGeneration = atlasGeneration_;
  const uint8_t white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  UploadPacked(white_, white);
}

bool UIPass::Pack(int w, int h, int& x, int& y) {
  // Shelves, left to right; a texture takes its size plus a border texel on each side.
  int cw = w + 2, ch = h + 2;
  // The white patch takes a 4x4 cell from (0,0) and gets x = y = 1. If a 100x50 texture follows
  // and fits the row, it gets x = 5, y = 1, and the shelf is then 52 high with its next cell at
  // 106. A cell that does not fit starts a new shelf below the tallest one so far; space left on
  // the old shelf stays unused until a reset.
  if (shelfX_ + cw > kAtlasSize) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  // Checked before growing, because extra height cannot help a cell wider than the atlas.
  if (cw > kAtlasSize) return false;
  while (shelfY_ + ch > atlasHeight_)
    if (!GrowAtlas()) return false;
  x = shelfX_ + 1;
  y = shelfY_ + 1;
  shelfX_ += cw;
  shelfH_ = std::max(shelfH_, ch);
  return true;
}

// Replaces the atlas by a taller one with the same contents. Entries store positions in texels, so
// they stay valid, but atlas_ and atlasHeight_ change: take neither into a run or a coordinate
// before all textures are resolved.
bool UIPass::GrowAtlas() {
  if (atlasHeight_ >= kAtlasSize) return false;
  int height = std::min(atlasHeight_ + kAtlasGrowth, kAtlasSize);
  // Growth can happen in the middle of a frame, so the caller's framebuffer bindings are put back
  // afterwards.
  GLint drawFbo = 0, readFbo = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
  GLuint grown = 0, fbo = 0;
  glGenTextures(1, &grown);
  glBindTexture(GL_TEXTURE_2D, grown);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetFilter(GL_LINEAR);
  // What is packed keeps its texels: copied across on the GL side, so nothing is uploaded again.
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(fbo));
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_, 0);
  bool copied = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (copied) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Copies into the new texture, which is still the bound one. Rows below the old height hold
    // undefined texels until something is packed there.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kAtlasSize, atlasHeight_);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
  glDeleteFramebuffers(1, &fbo);
  if (!copied) {  // no way to carry the texels over: it stays as it is, and counts as full
    glDeleteTextures(1, &grown);
    return false;
  }
  glDeleteTextures(1, &atlas_);
  atlas_ = grown;
  atlasHeight_ = height;
  return true;
}

// Writes the texture with its edge texels repeated once around it. Linear filtering at the edge
// would otherwise blend in a neighbour, since clamping only works at the border of the whole
// atlas. For a height of 2, the four padded rows read source rows 0, 0, 1 and 1; the first and
// last texel of each row are doubled the same way.
void UIPass::UploadPacked(const Entry& e, const uint8_t* pixels) {
  int w = e.width, h = e.height, pw = w + 2, ph = h + 2;
  padded_.resize(size_t(pw) * size_t(ph) * 4);
  for (int y = 0; y < ph; ++y) {
    int sy = std::clamp(y - 1, 0, h - 1);
    uint8_t* dst = &padded_[size_t(y) * size_t(pw) * 4];
    const uint8_t* src = pixels + size_t(sy) * size_t(w) * 4;
    std::memcpy(dst + 4, src, size_t(w) * 4);
    std::memcpy(dst, src, 4);
    std::memcpy(dst + size_t(pw - 1) * 4, src + size_t(w - 1) * 4, 4);
  }
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, e.x - 1, e.y - 1, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded_.data());
  // Swapping with an empty vector releases the memory, which clear() would not. A 254x254 texture,
  // 256x256 with its border, is the largest square that keeps the buffer.
  if (padded_.size() > kKeptScratch) std::vector<uint8_t>().swap(padded_);  // big uploads are rare: give it back
}

// Filtering is a property of the GL texture, so one that wants nearest sampling cannot live in the
// linear atlas.
void UIPass::UploadOwn(Entry& e, const Texture2D& t, bool linear) {
  if (!e.ownTexture) glGenTextures(1, &e.ownTexture);
  glBindTexture(GL_TEXTURE_2D, e.ownTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
  SetFilter(linear ? GL_LINEAR : GL_NEAREST);
}

// Returns where a texture's texels now are, uploading as little as it can: nothing, the changed
// rectangle, or all of it. Null means the atlas is full, and the caller decides whether to restart
// it.
UIPass::Entry* UIPass::Resolve(const Texture2D* t) {
  // Missing or too short pixel data falls back to the white patch, so no upload reads past the end
  // of the pixels.
  if (!t || t->width <= 0 || t->height <= 0 || t->pixels.size() < size_t(t->width) * size_t(t->height) * 4)
    return &white_;
  // Draw holds on to the returned pointers while later textures are inserted, so the container
  // must keep its elements in place.
  Entry& e = textures_[t];
  e.lastUsed = frame_;
  bool ownWanted = !t->linearFilter || t->width > kLargestPacked || t->height > kLargestPacked;
  // An entry is placed when it is in the kind of storage it now wants and, for a packed one, was
  // packed since the last reset.
  bool placed = e.ownTexture ? ownWanted : (!ownWanted && e.atlasGeneration == atlasGeneration_);
  bool sameSize = e.width == t->width && e.height == t->height;
  if (placed && sameSize && e.version == t->version && e.pixels == t->pixels.data()) return &e;
  // The rectangle is enough only if it started from the version uploaded here; an older copy would
  // miss earlier changes.
  if (placed && sameSize && e.pixels == t->pixels.data() && t->HasDirtyRect() && e.version == t->dirtySince) {
    UploadRect(e, *t);  // only what changed since our copy (glyphs added to a font atlas)
    e.version = t->version;
    t->ClearDirty();
    return &e;
  }

  if (ownWanted) {
    UploadOwn(e, *t, t->linearFilter);
  } else {
    if (e.ownTexture) glDeleteTextures(1, &e.ownTexture);
    e.ownTexture = 0;
    // With the size unchanged the old cell is written over. A new size takes a new cell, and the
    // old one is lost until the next reset.
    if (!placed || !sameSize) {
      if (!Pack(t->width, t->height, e.x, e.y)) {
        // Drops the half-filled entry; e is dangling from here on.
        textures_.erase(t);
        return nullptr;
      }
      e.atlasGeneration = atlasGeneration_;
    }
    e.width = t->width;
    e.height = t->height;
    UploadPacked(e, t->pixels.data());
  }
  e.version = t->version;
  e.width = t->width;
  e.height = t->height;
  e.pixels = t->pixels.data();
  t->ClearDirty();
  return &e;
}

void UIPass::UploadRect(const Entry& e, const Texture2D& t) {
  int x0 = std::max(t.dirtyX0, 0), y0 = std::max(t.dirtyY0, 0);
  int x1 = std::min(t.dirtyX1, t.width), y1 = std::min(t.dirtyY1, t.height);
  // In the atlas, a change touching the edge must also renew the repeated border, so the whole
  // texture goes up again.
  if (!e.ownTexture && (x0 == 0 || y0 == 0 || x1 == t.width || y1 == t.height)) {
    UploadPacked(e, t.pixels.data());  // the border copies of the edge change too
    return;
  }
  glBindTexture(GL_TEXTURE_2D, e.ownTexture ? e.ownTexture : atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The source rows are as wide as the whole texture, not the rectangle, so GL must be told the
  // stride. It is set back to 0 below because the other uploads pass tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width);
  const uint8_t* first = t.pixels.data() + (size_t(y0) * size_t(t.width) + size_t(x0)) * 4;
  // For a texture packed at (5,1), a change from (10,4) to (20,12) lands at (15,5), 10 by 8
  // texels.
  int dx = e.ownTexture ? 0 : e.x, dy = e.ownTexture ? 0 : e.y;
  glTexSubImage2D(GL_TEXTURE_2D, 0, dx + x0, dy + y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, first);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void UIPass::Evict() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Draw checks this on every 120th frame, so a texture last used in frame 1 goes in frame 720:
    // at frame 600 its age is only 599. Cells of evicted packed textures are not reused before the
    // next reset.
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.ownTexture) glDeleteTextures(1, &it->second.ownTexture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- clipping ----

void UIPass::ClipTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c, float x0, float y0, float x1,
                          float y1) {
  // Sutherland-Hodgman against the four sides; a triangle becomes at most a heptagon.
  UIVertex bufA[9], bufB[9];
  UIVertex* in = bufA;
  UIVertex* out = bufB;
  int n = 3;
  in[0] = a, in[1] = b, in[2] = c;
  for (int side = 0; side < 4 && n > 0; ++side) {
    auto dist = [side, x0, y0, x1, y1](const UIVertex& v) {
      switch (side) {
        case 0: return v.position.x - x0;
        case 1: return x1 - v.position.x;
        case 2: return v.position.y - y0;
        default: return y1 - v.position.y;
      }
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const UIVertex& p = in[i];
      const UIVertex& q = in[(i + 1) % n];
      float dp = dist(p), dq = dist(q);
      if (dp >= 0) out[m++] = p;
      // The edge crosses the side, so one distance is negative and the other is not, and dp - dq
      // cannot be zero. With dp = 3 and dq = -1 the cut lies at t = 0.75 from p.
      if ((dp >= 0) != (dq >= 0)) out[m++] = Mix(p, q, dp / (dp - dq));
    }
    std::swap(in, out);
    n = m;
  }
  if (n < 3) return;
  // New corners go behind the list's own vertices, whose slots other triangles may still use.
  uint32_t base = uint32_t(vertices_.size());
  for (int i = 0; i < n; ++i) vertices_.push_back(in[i]);
  // A fan around the first corner; four corners give (0,1,2) and (0,2,3). This works because
  // clipping a triangle to a rectangle leaves a convex shape.
  for (int i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {base, base + uint32_t(i), base + uint32_t(i) + 1});
}

// ---- the pass ----

int UIPass::Draw(const UIDrawList& list, int width, int height) {
  ++frame_;
  // Eviction runs before any entry is resolved, so it cannot remove one this frame points to.
  // Empty lists still count as frames, so unused textures age meanwhile.
  if (frame_ % 120 == 0) Evict();
  if (list.batches.empty() || list.indices.empty() || list.vertices.empty()) return 0;

  // 1. Every batch's texture in place; a full atlas starts over once, then overflows to
  //    textures of their own.
  batchEntries_.clear();
  bool restarted = false;
  for (size_t i = 0; i < list.batches.size(); ++i) {
    const Texture2D* t = list.batches[i].texture;
    Entry* e = Resolve(t);
    if (!e && !restarted) {
      restarted = true;
      ResetAtlas();
      batchEntries_.clear();
      // The loop's ++i wraps this to 0, so all batches are resolved again at their new positions.
      // Only textures in this list are repacked, which sheds those of earlier screens.
      i = size_t(-1);
      continue;
    }
    if (!e) {
      // Resolve has erased the entry, so this makes a fresh one. Only linear textures ask for
      // atlas space, hence the linear filter.
      e = &textures_[t];
      *e = Entry{};
      UploadOwn(*e, *t, true);
      e->version = t->version, e->width = t->width, e->height = t->height, e->pixels = t->pixels.data();
      e->lastUsed = frame_;
    }
    batchEntries_.push_back(e);
  }

  // 2. Vertices with texture coordinates in the texture they are drawn from, clipped
  //    triangles cut to their rectangle; indices in batch order, cut into runs of batches on
  //    the same texture.
  size_t n = list.vertices.size();
  vertices_.resize(n);
  indices_.clear();
  runs_.clear();
  // Taken after the loop above, because growing the atlas changes its height.
  const Vector2 inv(1.0f / float(kAtlasSize), 1.0f / float(atlasHeight_));
  for (size_t i = 0; i < list.batches.size(); ++i) {
    const UIBatch& b = list.batches[i];
    // Skips empty batches and those reaching past the index list; the sum is done in size_t so it
    // cannot wrap at 32 bits.
    if (b.indexCount == 0 || size_t(b.firstIndex) + b.indexCount > list.indices.size()) continue;
    const Entry* e = batchEntries_[i];
    Vector2 uvMin(0.0f), uvSize(1.0f);
    if (!e->ownTexture) {
      uvMin = Vector2(float(e->x), float(e->y)) * inv;
      uvSize = Vector2(float(e->width), float(e->height)) * inv;
    }
    // Distance-field texels are told apart by texture coordinates moved 2 to the right.
    if (b.texture && b.texture->distanceField) uvMin.x += kDistanceFieldShift;
    uint32_t tex = e->ownTexture ? e->ownTexture : atlas_;
    if (runs_.empty() || runs_.back().texture != tex) runs_.push_back({tex, indices_.size(), 0});
    // A width of zero or less means no clipping, while a negative height counts as zero.
    bool clip = b.clipW > 0;
    float x0 = b.clipX, y0 = b.clipY, x1 = b.clipX + b.clipW, y1 = b.clipY + std::max(0.0f, b.clipH);
    for (uint32_t k = b.firstIndex, end = b.firstIndex + b.indexCount; k + 3 <= end; k += 3) {
      uint32_t tri[3] = {list.indices[k], list.indices[k + 1], list.indices[k + 2]};
      if (tri[0] >= n || tri[1] >= n || tri[2] >= n) continue;
      UIVertex v[3];
      for (int j = 0; j < 3; ++j) {
        const UIVertex& src = list.vertices[tri[j]];
        v[j] = {src.position, uvMin + src.uv * uvSize, src.color};
      }
      bool inside = true;
      if (clip) {
        int outside[4] = {0, 0, 0, 0};
        for (const UIVertex& p : v) {
          outside[0] += p.position.x < x0;
          outside[1] += p.position.x > x1;
          outside[2] += p.position.y < y0;
          outside[3] += p.position.y > y1;
        }
        // All three corners beyond one side means nothing is visible. Triangles that miss the
        // rectangle diagonally pass this test and come out empty from ClipTriangle.
        if (outside[0] == 3 || outside[1] == 3 || outside[2] == 3 || outside[3] == 3) continue;
        inside = outside[0] + outside[1] + outside[2] + outside[3] == 0;
      }
      if (inside) {
        for (int j = 0; j < 3; ++j) {
          // Whole triangles keep their original indices, so corners they share are uploaded once.
          // Slots no kept triangle uses hold old values, but no index refers to them.
          vertices_[tri[j]] = v[j];
          indices_.push_back(tri[j]);
        }
      } else {
        ClipTriangle(v[0], v[1], v[2], x0, y0, x1, y1);
      }
    }
    runs_.back().count = indices_.size() - runs_.back().first;
  }
  if (indices_.empty()) return 0;

  // 3. One upload, one draw per run.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that drawing over an opaque target leaves it opaque: 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  // Swapping bottom and top puts the origin at the upper left: in an 800x600 window (0,0) maps to
  // (-1,1) and (800,600) to (1,-1).
  Matrix4x4 proj = glm::ortho(0.0f, float(width), float(height), 0.0f, -1.0f, 1.0f);
  glUniformMatrix4fv(uProjection_, 1, GL_FALSE, glm::value_ptr(proj));
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(UIVertex)), vertices_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STREAM_DRAW);
  int draws = 0;
  for (const Run& r : runs_) {
    if (r.count == 0) continue;
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT, (void*)(r.first * sizeof(uint32_t)));
    ++draws;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Depth writes must be on again, or a later depth clear would do nothing. Depth testing and
  // culling are left off, so a following pass has to enable what it needs.
  glDepthMask(GL_TRUE);
  return draws;
}

}  // namespace engine
