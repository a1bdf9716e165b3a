/*
 * Maps asset type names to factories in a table created on first use, so registrations made during
 * static initialisation can fill it in any order.
 */
#include "engine/core/Asset.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, AssetTypes::Factory>& Factories() {
  static std::map<std::string, AssetTypes::Factory> f;
  return f;
}
}  // namespace

// Registering a name again replaces its earlier factory.
void AssetTypes::Register(const char* typeName, Factory f) { Factories()[typeName] = f; }

AssetTypes::Factory AssetTypes::Find(const std::string& typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second;
}

}  // namespace engine
