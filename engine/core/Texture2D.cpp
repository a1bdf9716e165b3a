/*
 * Replaces a texture's RGBA8 pixels from encoded images or with zeros, and merges edited areas
 * into one rectangle that counts only while its recorded version is current.
 */
#include "engine/core/Texture2D.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

bool Texture2D::LoadFromMemory(const uint8_t* data, size_t size, std::string& error) {
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives RGBA whatever the source holds; n receives the source's own count.
  stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
  if (!px) {
    error = std::string("cannot decode image: ") + stbi_failure_reason();
    return false;
  }
  width = w;
  height = h;
  pixels.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  ++version;
  return true;
}

bool Texture2D::LoadFromFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromMemory(bytes.data(), bytes.size(), error);
}

void Texture2D::MarkDirty(int x, int y, int w, int h) {
  if (!HasDirtyRect()) {
    // Taken before the bump below: at version 5 this stores 5 and dirtyVersion becomes 6, so a
    // copy at 5 needs only the rectangle.
    dirtySince = version;
    dirtyX0 = x, dirtyY0 = y, dirtyX1 = x + w, dirtyY1 = y + h;
  } else {
    dirtyX0 = std::min(dirtyX0, x), dirtyY0 = std::min(dirtyY0, y);
    dirtyX1 = std::max(dirtyX1, x + w), dirtyY1 = std::max(dirtyY1, y + h);
  }
  dirtyVersion = ++version;
}

void Texture2D::ClearDirty() const { dirtyX0 = dirtyY0 = dirtyX1 = dirtyY1 = 0; }

void Texture2D::Resize(int w, int h) {
  width = w;
  height = h;
  pixels.assign(size_t(w) * size_t(h) * 4, 0);
  // Moves past dirtyVersion, so a pending rectangle from the old size no longer counts.
  ++version;
}

}  // namespace engine
