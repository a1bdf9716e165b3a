#pragma once
/// Built navigation meshes kept on disk, one file per input hash (geometry, links and settings),
/// so loading a level built before costs a file read. A file that is short, damaged or written by
/// another format is reported and ignored (the caller rebuilds and writes it again); files are
/// written whole under a temporary name, then renamed, so a crash never leaves half a file.
/// Safe to call from any thread: it touches nothing but the folder.
#include <cstdint>
#include <string>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshCache {
public:
  /// The file for a hash inside `folder`.
  static std::string PathFor(const std::string& folder, uint64_t hash);
  /// Reads the mesh for `hash`; false when there is none or it cannot be trusted (then `problem`
  /// says why, and a damaged file is removed).
  static bool Load(const std::string& folder, uint64_t hash, NavMeshBuildResult& out, std::string& problem);
  /// Writes the mesh (creating the folder); false with the reason on failure.
  static bool Save(const std::string& folder, const NavMeshBuildResult& mesh, std::string& problem);
  static void Remove(const std::string& folder, uint64_t hash);
};

}  // namespace engine
