/*
 * Turns content paths and resource names into shared assets and prefab templates, kept in one
 * process-wide cache. A resource name first resolves to a content path, which Assets::Load or
 * Assets::LoadPrefab then answers from the cache or reads from disk. References inside a JSON
 * asset go back through those same two calls, so loading is recursive, and lists of the paths in
 * progress turn a cycle into an error. A failed load leaves no entry and is tried again on the
 * next request, while a resource name that matched no file is remembered as such.
 */
#include "engine/content/Assets.h"

#include <algorithm>
#include <map>

#include "engine/content/Content.h"
#include "engine/content/JsonFields.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {

struct Cache {
  std::map<std::string, std::shared_ptr<Asset>> assets;
  // An entry can outlast its object, so readers test the Ref before using it.
  std::map<std::string, Ref<GameObject>> templates;
  std::map<std::string, Assets::Loader> loaders;
  std::vector<std::string> loading;  // JSON assets being read: a cycle is a fault
  std::vector<std::string> building;  // templates being built: the same
  // Resource name -> content path ("" for none): a game asking by name each hit touches no disk.
  std::map<std::string, std::string, std::less<>> resourcePaths;
  std::string resourceRoot;  // the content root those paths were found under
};
Cache& C() {
  static Cache c;
  return c;
}

// Keeps the dot and the letter case, and Load compares exactly, so ".PNG" is not taken for a
// texture. "resources/v1.2/readme" gives "" because its last dot comes before its last slash.
std::string Extension(const std::string& p) {
  size_t dot = p.rfind('.');
  size_t slash = p.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return p.substr(dot);
}

// Cuts at the last dot: "resources/Hit.v2.json" becomes "Hit.v2".
std::string BaseName(const std::string& p) {
  size_t slash = p.rfind('/');
  std::string n = slash == std::string::npos ? p : p.substr(slash + 1);
  size_t dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

std::shared_ptr<Asset> LoadJsonAsset(const std::string& path, std::string& error) {
  json doc;
  if (!Content::LoadJson(path, doc, error)) return nullptr;
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    error = "content/" + path + ": / expected an asset {\"type\": ..., fields...}";
    return nullptr;
  }
  std::string type = doc["type"].get<std::string>();
  AssetTypes::Factory f = AssetTypes::Find(type);
  if (!f) {
    error = "content/" + path + ": / " + type + ": unknown asset type";
    return nullptr;
  }
  std::shared_ptr<Asset> a = f();
  // Set before the fields are read, so path and name are already in place when OnLoaded runs.
  a->path = path;
  a->name = BaseName(path);
  json fields = json::object();
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "type" && it.key() != "comment") fields[it.key()] = *it;
  RefResolver r;
  // Nested references use the shared cache: an asset named by two others is read once, and a
  // reference back to a file still loading is caught there.
  r.asset = [](const std::string& p, std::string& e) { return Assets::Load(p, e); };
  r.prefab = [](const std::string& p, std::string& e) -> Object* { return Assets::LoadPrefab(p, e); };
  JsonReader reader(fields, type, r);
  a->VisitFields(reader);
  std::string err;
  if (!reader.Finish(err)) {
    error = "content/" + path + ": / " + err;
    return nullptr;
  }
  // Runs once the fields are filled in; a false result drops the asset before Load can cache it.
  if (!a->OnLoaded(err)) {
    error = "content/" + path + ": / " + type + ": " + err;
    return nullptr;
  }
  return a;
}

std::shared_ptr<Asset> LoadTexture(const std::string& path, std::string& error) {
  auto t = std::make_shared<Texture2D>();
  if (!t->LoadFromFile(Content::PathOf(path), error)) {
    error = "content/" + path + ": " + error;
    return nullptr;
  }
  t->path = path;
  t->name = BaseName(path);
  return t;
}

}  // namespace

// A later call for the same extension replaces the loader. Load tests .json, .png and .jpg first,
// so a loader registered for one of those is not asked.
void Assets::RegisterLoader(const std::string& extension, Loader loader) { C().loaders[extension] = loader; }

std::shared_ptr<Asset> Assets::Load(const std::string& path, std::string& error) {
  Cache& c = C();
  if (auto it = c.assets.find(path); it != c.assets.end()) return it->second;
  if (!Content::IsInside(path, error)) return nullptr;
  std::string ext = Extension(path);
  std::shared_ptr<Asset> a;
  if (ext == ".json") {
    // A path stays listed while its references are being resolved. If A refers to B and B to A,
    // the list is [A, B] when A is asked for again; without this check the recursion would not
    // end.
    for (auto& l : c.loading)
      if (l == path) {
        error = "content/" + path + ": assets refer to each other in a cycle";
        return nullptr;
      }
    c.loading.push_back(path);
    a = LoadJsonAsset(path, error);
    c.loading.pop_back();
  } else if (ext == ".png" || ext == ".jpg") {
    a = LoadTexture(path, error);
  } else if (auto l = c.loaders.find(ext); l != c.loaders.end()) {
    a = l->second(path, error);
    if (a) {
      a->path = path;
      a->name = BaseName(path);
    }
  } else {
    error = "content/" + path + ": no loader for \"" + ext + "\" files";
  }
  // Stored after loading has finished, so a partly read asset is not handed out.
  if (a) c.assets[path] = a;
  return a;
}

GameObject* Assets::LoadPrefab(const std::string& path, std::string& error) {
  Cache& c = C();
  if (auto it = c.templates.find(path); it != c.templates.end() && it->second) return it->second.get();
  if (std::find(c.building.begin(), c.building.end(), path) != c.building.end()) {
    // With a and b being built and a requested again, the message ends in "a -> b -> a".
    std::string chain;
    for (const std::string& b : c.building) chain += b + " -> ";
    error = "content/" + path + ": templates refer to each other in a cycle: " + chain + path;
    return nullptr;
  }
  c.building.push_back(path);
  GameObject* t = SceneLoader::BuildTemplate(path, error);
  c.building.pop_back();
  if (t) c.templates[path] = Ref<GameObject>(t);
  return t;
}

// Assets still held elsewhere live on, since just the cache's share is dropped. Templates are
// world objects and have to be deleted explicitly. Registered loaders stay.
void Assets::Clear() {
  Cache& c = C();
  c.assets.clear();
  for (auto& [p, t] : c.templates)
    if (GameObject* go = t.get()) World::DeleteTreeSilently(go);
  c.templates.clear();
  c.resourcePaths.clear();
}

namespace {
const std::string& ResourcePath(std::string_view name) {
  Cache& c = C();
  // Paths found under one root say nothing about another. The root is kept as a copy because
  // Content::root() returns a reference to the very string SetRoot overwrites.
  if (c.resourceRoot != Content::root()) {
    c.resourcePaths.clear();
    c.resourceRoot = Content::root();
  }
  if (auto it = c.resourcePaths.find(name); it != c.resourcePaths.end()) return it->second;
  // The order decides when several files share a name: "Hit" with both Hit.json and Hit.png
  // resolves to the JSON file.
  static const char* exts[] = {".json", ".png", ".wav", ".jpg"};
  std::string found;
  for (const char* e : exts) {
    std::string p = "resources/" + std::string(name) + e;
    if (Content::Exists(p)) {
      found = p;
      break;
    }
  }
  // Misses are stored too, so a file added later is not seen until the paths are cleared. Map
  // entries do not move on insertion, which keeps the returned reference good while nested loads
  // add more names.
  return c.resourcePaths.emplace(std::string(name), std::move(found)).first->second;
}
}  // namespace

const std::string& Resources::Find(std::string_view name) { return ResourcePath(name); }

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view name) {
  const std::string& p = ResourcePath(name);
  // A missing resource returns quietly; a file that exists but fails to load is logged.
  if (p.empty()) return nullptr;
  std::string error;
  auto a = Assets::Load(p, error);
  if (!a) Debug::LogError(error);
  return a;
}

GameObject* Resources::LoadPrefab(std::string_view name) {
  // Looked up through the resource names already seen, so a prefab fetched again (an enemy
  // switched on with its wave) costs no path building or file check.
  const std::string& p = ResourcePath(name);
  // Covers names with no file as well as names that resolved to a texture or sound; neither is
  // logged.
  if (!p.ends_with(".json")) return nullptr;
  std::string error;
  GameObject* go = Assets::LoadPrefab(p, error);
  if (!go) Debug::LogError(error);
  return go;
}

}  // namespace engine
