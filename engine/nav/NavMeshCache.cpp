/*
 * Stores each built mesh as a raw header followed by the mesh bytes, in a file named after the
 * input hash. Load checks the header, then the length and checksum of the data, and deletes a file
 * that fails so that the next build can replace it. Save writes the same layout beside the target
 * and renames it into place.
 */
#include "engine/nav/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

namespace engine {
namespace {

constexpr char kMagic[8] = {'B', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;  // bump when the builder's output changes for the same input
// Checked before the buffer is resized, so a corrupt size field cannot demand a huge allocation.
constexpr uint64_t kLargest = 256ull << 20;

// Written and read as plain memory, so a change to any field, including those of
// NavMeshBuildSettings, changes the file layout and needs a new kFormat.
struct Header {
  char magic[8];
  uint32_t format;
  int32_t polygonCount;
  uint64_t hash;
  uint64_t size;
  uint64_t checksum;
  NavMeshBuildSettings settings;
};
static_assert(std::is_trivially_copyable_v<Header>);

uint64_t Checksum(const std::vector<unsigned char>& data) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char b : data) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

std::string NavMeshCache::PathFor(const std::string& folder, uint64_t hash) {
  // Zero-padded to 16 hex digits; with the extension and terminator that is 25 of the 32 bytes.
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(hash));
  return (std::filesystem::path(folder) / name).string();
}

bool NavMeshCache::Load(const std::string& folder, uint64_t hash, NavMeshBuildResult& out, std::string& problem) {
  problem.clear();
  const std::string path = PathFor(folder, hash);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;  // not built before: nothing to say
  Header h{};
  bool ok = bool(in.read(reinterpret_cast<char*>(&h), sizeof h));
  if (ok && (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat)) {
    problem = path + " was written by another version; rebuilding";
    ok = false;
  } else if (ok && (h.hash != hash || h.size == 0 || h.size > kLargest)) {
    ok = false;
  }
  if (ok) {
    out.data.resize(size_t(h.size));
    // Reaching EOF right after the data rules out trailing bytes.
    ok = bool(in.read(reinterpret_cast<char*>(out.data.data()), std::streamsize(h.size))) && in.peek() == EOF &&
         Checksum(out.data) == h.checksum;
  }
  if (!ok) {
    if (problem.empty()) problem = path + " is damaged; rebuilding";
    in.close();
    Remove(folder, hash);
    out.data.clear();
    return false;
  }
  out.hash = h.hash;
  out.polygonCount = h.polygonCount;
  out.settings = h.settings;
  return true;
}

bool NavMeshCache::Save(const std::string& folder, const NavMeshBuildResult& mesh, std::string& problem) {
  std::error_code ec;
  // An error here is not tested; a missing folder shows up as a failed write below.
  std::filesystem::create_directories(folder, ec);
  const std::string path = PathFor(folder, mesh.hash), temp = path + ".tmp";
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = kFormat;
  h.polygonCount = mesh.polygonCount;
  h.hash = mesh.hash;
  h.size = mesh.data.size();
  h.checksum = Checksum(mesh.data);
  h.settings = mesh.settings;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(mesh.data.data()), std::streamsize(mesh.data.size()));
    // Flushing first brings buffered write errors to light before the stream is tested.
    out.flush();
    if (!out) {
      problem = "cannot write " + temp;
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is built before the next call overwrites ec.
    problem = "cannot write " + path + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void NavMeshCache::Remove(const std::string& folder, uint64_t hash) {
  std::error_code ec;
  std::filesystem::remove(PathFor(folder, hash), ec);
}

}  // namespace engine
