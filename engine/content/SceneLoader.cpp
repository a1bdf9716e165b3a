/*
 * Turns scene and prefab JSON into object trees, and copies live trees for Instantiate. Loading
 * runs in stages: parsing reads the file and the prefabs it instances without creating objects,
 * building creates the objects and queues their field values, and only when the whole tree stands
 * are the values read in, so a reference may name an object that comes later. Activate then
 * refreshes the finished roots. The first fault stops a build and discards what it made. Copying
 * follows the same plan: mirror the tree first, then copy the fields with references turned
 * towards the new parts.
 */
#include "engine/content/SceneLoader.h"

#include "engine/content/FieldCopier.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/FieldCopier.h"
#include "engine/content/JsonFields.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

// Asked before the built-in names; may stay null. A negative answer means it does not know the
// name.
int (*SceneLoader::layerFromName)(const std::string& name) = nullptr;

namespace {

int BuiltinLayer(const std::string& n) {
  static const std::pair<const char*, int> names[] = {
      {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
  for (auto& [name, index] : names)
    if (n == name) return index;
  return -1;
}

// A prefab instance in a file: which prefab, and the path of the object that instances it.
struct PrefabUse {
  std::string prefab;
  std::string objPath;
};

void CollectPrefabs(const json& o, const std::string& parentPath, std::vector<PrefabUse>& out) {
  if (!o.is_object()) return;
  std::string path = parentPath;
  auto p = o.find("prefab");
  if (!o.contains("objects")) {  // a scene's root holds objects and has no path of its own
    auto n = o.find("name");
    std::string name = n != o.end() && n->is_string() ? n->get<std::string>() : "GameObject";
    if ((n == o.end() || !n->is_string()) && p != o.end() && p->is_string()) {  // named after its prefab
      // "props/Crate.json" gives "Crate". Without a slash rfind returns npos, and npos + 1 wraps
      // to 0, so the whole string is kept; without a dot substr runs to the end.
      name = p->get<std::string>().substr(p->get<std::string>().rfind('/') + 1);
      name = name.substr(0, name.rfind('.'));
    }
    path += "/" + name;
  }
  if (p != o.end() && p->is_string()) out.push_back({p->get<std::string>(), path});
  for (const char* key : {"children", "objects"}) {
    auto c = o.find(key);
    if (c != o.end() && c->is_array())
      for (const json& ch : *c) CollectPrefabs(ch, path, out);
  }
}

std::string Chain(const std::vector<std::string>& chain, const std::string& last) {
  std::string s;
  for (const std::string& c : chain) s += c + " -> ";
  return s + last;
}

// Reads every prefab `root` (the content of `file`) instances, and theirs, into `prefabs`.
// `chain` holds the prefab files being read around this one: meeting one again is a cycle.
bool ParsePrefabs(const json& root, const std::string& file, std::map<std::string, json>& prefabs, std::string& error,
                  std::vector<std::string>& chain) {
  std::vector<PrefabUse> wanted;
  CollectPrefabs(root, "", wanted);
  for (const PrefabUse& use : wanted) {
    const std::string& p = use.prefab;
    // Must come before the lookup below: a prefab is stored before its own prefabs are read, so
    // the lookup would skip over a cycle. If A instances B and B instances A, the message ends in
    // "A -> B -> A".
    if (std::find(chain.begin(), chain.end(), p) != chain.end()) {
      error = "content/" + file + ": " + use.objPath + " prefab: prefabs instance each other in a cycle: " + Chain(chain, p);
      return false;
    }
    if (prefabs.count(p)) continue;  // read before, with everything under it
    json doc;
    std::string err;
    if (!Content::LoadJson(p, doc, err)) {
      error = "content/" + file + ": " + use.objPath + " prefab: " + err;
      return false;
    }
    json& kept = prefabs[p] = std::move(doc);
    chain.push_back(p);
    bool ok = ParsePrefabs(kept, p, prefabs, error, chain);
    chain.pop_back();
    if (!ok) {
      error = "content/" + file + ": " + use.objPath + " prefab: " + error;  // who instanced it, outwards
      return false;
    }
  }
  return true;
}

// One file's ids: a scene, or one prefab instance.
struct Scope {
  std::string file;
  // Values are game objects or components; Lookup handles both. Each prefab instance has its own
  // map, so two instances of one prefab can repeat its ids.
  std::unordered_map<std::string, Object*> ids;
};

struct Pending {
  Component* comp;
  json fields;  // field values (type/id/enabled removed)
  Scope* scope;
  std::string file;
  std::string objPath;
};

// Build creates objects and queues their field values; ApplyPending fills them in once the last
// root is built. Callers check `error` rather than the returned pointers, because a faulty Build
// can still hand back a partial tree. The prefab map is held by reference and must outlive the
// builder.
class Builder {
public:
  Builder(const std::map<std::string, json>& prefabs, Scene* scene) : prefabs_(prefabs), scene_(scene) {}

  GameObject* Build(const json& o, Transform* parent, Scope& scope, const std::string& parentPath, int depth = 0);
  bool ApplyPending();
  void Discard(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) World::DeleteTreeSilently(r);
  }
  std::string error;
  std::vector<std::unique_ptr<Scope>> scopes;

private:
  bool Fail(const std::string& file, const std::string& path, const std::string& what) {
    if (error.empty()) error = "content/" + file + ": " + (path.empty() ? "/" : path) + " " + what;
    return false;
  }
  bool ApplyObjectKeys(GameObject* go, const json& o, Scope& scope, const std::string& path, bool instance);
  bool AddComponents(GameObject* go, const json& comps, Scope& scope, const std::string& path);
  // Prefabs absent from the parsed set are read here, with those they instance, into `extra_`.
  // Build works on the returned pointer while nested instances may add entries, which std::map
  // allows without moving existing ones.
  const json* PrefabDoc(const std::string& p, std::string& err) {
    auto it = prefabs_.find(p);
    if (it != prefabs_.end()) return &it->second;
    json doc;
    if (!Content::LoadJson(p, doc, err)) return nullptr;
    extra_[p] = std::move(doc);
    std::map<std::string, json> more;
    std::vector<std::string> chain = {p};
    if (!ParsePrefabs(extra_[p], p, more, err, chain)) return nullptr;
    for (auto& [k, v] : more) extra_.emplace(k, std::move(v));
    return &extra_[p];
  }

  const std::map<std::string, json>& prefabs_;
  std::map<std::string, json> extra_;
  Scene* scene_;
  std::vector<Pending> pending_;
  struct Override {
    Component* comp;
    std::string field;
    json value;
    Scope* scope;
    std::string file, objPath;
  };
  // Applied after all of pending_, so an override beats the prefab's own value. An inner instance
  // queues its overrides before the one around it, so with several on one field the outermost
  // wins.
  std::vector<Override> overrides_;
};

// Applies an object's own keys, on a new object or (`instance`) on top of a built prefab root,
// where absent keys leave the prefab's values. Names, components, children and overrides are let
// through here and handled by Build.
bool Builder::ApplyObjectKeys(GameObject* go, const json& o, Scope& scope, const std::string& path, bool instance) {
  static const char* allowed[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "prefab", "overrides", "comment"};
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok |= it.key() == a;
    if (!ok) return Fail(scope.file, path, "\"" + it.key() + "\": unknown object key");
    if (!instance && (it.key() == "overrides")) return Fail(scope.file, path, "\"overrides\" needs a \"prefab\"");
  }
  if (auto it = o.find("tag"); it != o.end()) {
    if (!it->is_string()) return Fail(scope.file, path, "tag: expected string");
    go->tag = it->get<std::string>();
  }
  if (auto it = o.find("layer"); it != o.end()) {
    if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) {
      go->layer = it->get<int>();
    } else if (it->is_string()) {
      std::string n = it->get<std::string>();
      int l = SceneLoader::layerFromName ? SceneLoader::layerFromName(n) : -1;
      if (l < 0) l = BuiltinLayer(n);
      if (l < 0) return Fail(scope.file, path, "layer: unknown layer \"" + n + "\"");
      go->layer = l;
    } else {
      return Fail(scope.file, path, "layer: expected 0..31 or a layer name");
    }
  }
  if (auto it = o.find("active"); it != o.end()) {
    if (!it->is_boolean()) return Fail(scope.file, path, "active: expected true or false");
    go->SetActive(it->get<bool>());
  }
  // No callbacks are needed, since vectors and quaternions hold no references. It must outlive the
  // readers, which keep a reference to it.
  RefResolver none;
  auto pose = [&](const char* key, auto& value) -> bool {
    auto it = o.find(key);
    if (it == o.end()) return true;
    json wrap = json::object();
    wrap[key] = *it;
    JsonReader r(wrap, "", none);
    r.Field(key, value);
    std::string err;
    // With an empty owner the message starts with a dot, as in ".position: expected ..."; substr
    // drops it.
    if (!r.Finish(err)) return Fail(scope.file, path, err.substr(1));
    return true;
  };
  Transform* t = go->transform();
  // Starting from the current pose lets a prefab instance move without restating its rotation or
  // scale.
  Vector3 p = t->localPosition(), s = t->localScale();
  Quaternion q = t->localRotation();
  if (!pose("position", p) || !pose("rotation", q) || !pose("scale", s)) return false;
  t->SetLocalPosition(p);
  t->SetLocalRotation(q);
  t->SetLocalScale(s);
  // The id goes to the scope of the file that names it, so a prefab's root can have one id inside
  // the prefab and another in the file that instances it.
  if (auto it = o.find("id"); it != o.end()) {
    if (!it->is_string()) return Fail(scope.file, path, "id: expected string");
    if (!scope.ids.emplace(it->get<std::string>(), go).second)
      return Fail(scope.file, path, "id \"" + it->get<std::string>() + "\" is used twice");
  }
  return true;
}

// Adds components at once but only queues their fields, because these may refer to objects not
// built yet. `id` and `enabled` are dealt with here and kept from the reader, which would report
// them as unknown keys.
bool Builder::AddComponents(GameObject* go, const json& comps, Scope& scope, const std::string& path) {
  if (!comps.is_array()) return Fail(scope.file, path, "components: expected an array");
  for (const json& c : comps) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return Fail(scope.file, path, "components: each needs a \"type\"");
    std::string type = c["type"].get<std::string>();
    Component* comp = nullptr;
    // The object already has its Transform, so this entry configures that one instead of adding a
    // second.
    if (type == "Transform") {
      comp = go->transform();
    } else {
      const ComponentType* t = ComponentType::Find(type);
      if (!t) return Fail(scope.file, path, type + ": unknown component type");
      if (!t->create) return Fail(scope.file, path, type + ": is abstract and cannot be added");
      comp = go->AddComponent(*t);
    }
    json fields = json::object();
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || k == "comment") continue;
      if (k == "id") {
        if (!it->is_string()) return Fail(scope.file, path, type + ".id: expected string");
        if (!scope.ids.emplace(it->get<std::string>(), comp).second)
          return Fail(scope.file, path, "id \"" + it->get<std::string>() + "\" is used twice");
        continue;
      }
      if (k == "enabled") {
        auto* b = dynamic_cast<Behaviour*>(comp);
        if (!it->is_boolean() || !b) return Fail(scope.file, path, type + ".enabled: expected true or false on a behaviour");
        b->SetEnabled(it->get<bool>());
        continue;
      }
      fields[k] = *it;
    }
    pending_.push_back({comp, std::move(fields), &scope, scope.file, path});
  }
  return true;
}

// Creates the object `o` describes, with its subtree, under `parent` (null for a root). It returns
// null if nothing was created and a partial object after a later fault, so that the caller can
// discard it through its root.
GameObject* Builder::Build(const json& o, Transform* parent, Scope& scope, const std::string& parentPath, int depth) {
  if (!error.empty()) return nullptr;
  // Each prefab instance costs an extra level, because its root is built by a nested call: an
  // instance at depth 3 builds the prefab's root at 4 and that root's children at 5.
  if (depth > 64) {
    Fail(scope.file, parentPath, "objects nest more than 64 deep");
    return nullptr;
  }
  if (!o.is_object()) {
    Fail(scope.file, parentPath, "expected an object");
    return nullptr;
  }
  GameObject* go = nullptr;
  std::string path;
  auto nameOf = [&](const json& j, const std::string& fallback) {
    auto n = j.find("name");
    return n != j.end() && n->is_string() ? n->get<std::string>() : fallback;
  };
  if (auto pf = o.find("prefab"); pf != o.end()) {
    if (!pf->is_string()) {
      Fail(scope.file, parentPath, "prefab: expected a path");
      return nullptr;
    }
    std::string err;
    const json* doc = PrefabDoc(pf->get<std::string>(), err);
    if (!doc) {
      Fail(scope.file, parentPath, "prefab: " + err);
      return nullptr;
    }
    scopes.push_back(std::make_unique<Scope>());
    Scope& inner = *scopes.back();
    inner.file = pf->get<std::string>();
    go = Build(*doc, parent, inner, parentPath, depth + 1);
    if (!go) return nullptr;
    if (o.contains("name")) go->name = nameOf(o, go->name);
    path = parentPath + "/" + go->name;
    if (!ApplyObjectKeys(go, o, scope, path, true)) return go;
    if (auto ov = o.find("overrides"); ov != o.end()) {
      if (!ov->is_object()) {
        Fail(scope.file, path, "overrides: expected {\"Child/Path\": {\"Component.field\": value}}");
        return go;
      }
      // Runs before this instance's own "components" and "children" are added, so overrides reach
      // only what the prefab brought. An empty key means the prefab's root.
      for (auto it = ov->begin(); it != ov->end(); ++it) {
        Transform* target = it.key().empty() ? go->transform() : go->transform()->Find(it.key());
        if (!target) {
          Fail(scope.file, path, "overrides: no child \"" + it.key() + "\"");
          return go;
        }
        if (!it->is_object()) {
          Fail(scope.file, path, "overrides." + it.key() + ": expected {\"Component.field\": value}");
          return go;
        }
        std::string tpath = it.key().empty() ? path : path + "/" + it.key();
        for (auto f = it->begin(); f != it->end(); ++f) {
          // Splits at the first dot: "Health.max" is field "max" of component "Health".
          size_t dot = f.key().find('.');
          if (dot == std::string::npos) {
            Fail(scope.file, tpath, "\"" + f.key() + "\": expected Component.field");
            return go;
          }
          std::string cname = f.key().substr(0, dot);
          Component* c = target->gameObject()->GetComponent(cname);
          if (!c) {
            Fail(scope.file, tpath, cname + ": no such component to override");
            return go;
          }
          // The outer scope goes along, so a reference in the value is looked up among the ids of
          // the file that wrote the override, not the prefab's.
          overrides_.push_back({c, f.key().substr(dot + 1), *f, &scope, scope.file, tpath});
        }
      }
    }
  } else {
    go = GameObject::Create(nameOf(o, "GameObject"), scene_);
    if (parent) go->transform()->SetParent(parent, false);
    path = parentPath + "/" + go->name;
    if (!ApplyObjectKeys(go, o, scope, path, false)) return go;
  }
  if (auto c = o.find("components"); c != o.end())
    if (!AddComponents(go, *c, scope, path)) return go;
  if (auto ch = o.find("children"); ch != o.end()) {
    if (!ch->is_array()) {
      Fail(scope.file, path, "children: expected an array");
      return go;
    }
    for (const json& c : *ch)
      if (!Build(c, go->transform(), scope, path, depth + 1)) break;
  }
  return go;
}

// Resolves "door/Hinge/Pin" as the object with id "door" and then the path "Hinge/Pin" below it. A
// bare id may yield a component, while a path yields a game object. If the id belongs to a
// component, the path starts at its owner. Null when a step fails.
Object* Lookup(Scope& scope, const std::string& key) {
  size_t slash = key.find('/');
  auto it = scope.ids.find(slash == std::string::npos ? key : key.substr(0, slash));
  if (it == scope.ids.end()) return nullptr;
  if (slash == std::string::npos) return it->second;
  GameObject* go = dynamic_cast<GameObject*>(it->second);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(it->second)) go = c->gameObject();
  if (!go) return nullptr;
  Transform* t = go->transform()->Find(key.substr(slash + 1));
  return t ? t->gameObject() : nullptr;
}

// Captures the scope by pointer, so the scope must outlive the resolver. The token callbacks stay
// empty: they serve copies, not files.
RefResolver MakeResolver(Scope* scope) {
  RefResolver r;
  r.object = [scope](const std::string& id) { return Lookup(*scope, id); };
  r.prefab = [](const std::string& path, std::string& err) -> Object* { return Assets::LoadPrefab(path, err); };
  r.asset = [](const std::string& path, std::string& err) { return Assets::Load(path, err); };
  return r;
}

bool Builder::ApplyPending() {
  for (Pending& p : pending_) {
    if (!error.empty()) return false;
    RefResolver r = MakeResolver(p.scope);
    JsonReader reader(p.fields, p.comp->type().name, r);
    p.comp->VisitFields(reader);
    std::string err;
    if (!reader.Finish(err)) return Fail(p.file, p.objPath, err);
  }
  for (Override& o : overrides_) {
    RefResolver r = MakeResolver(o.scope);
    // The object holds one field, and the reader leaves fields it lacks unchanged, so the other
    // values read above remain.
    json wrap = json::object();
    wrap[o.field] = o.value;
    JsonReader reader(wrap, o.comp->type().name, r);
    o.comp->VisitFields(reader);
    std::string err;
    if (!reader.Finish(err)) return Fail(o.file, o.objPath, err);
  }
  return error.empty();
}

}  // namespace

bool SceneLoader::Parse(const std::string& relativePath, SceneDoc& doc, std::string& error) {
  std::string text;
  if (!Content::ReadFile(relativePath, text, error)) return false;
  return ParseText(relativePath, text, doc, error);
}

bool SceneLoader::ParseText(const std::string& relativePath, const std::string& text, SceneDoc& doc,
                            std::string& error) {
  doc.path = relativePath;
  if (!Content::ParseJson(relativePath, text, doc.root, error)) return false;
  if (!doc.root.is_object() || !doc.root.contains("objects") || !doc.root["objects"].is_array()) {
    error = "content/" + relativePath + ": / expected a scene {\"objects\": [...]}";
    return false;
  }
  std::vector<std::string> chain;
  return ParsePrefabs(doc.root, relativePath, doc.prefabs, error, chain);
}

// `roots` should come in empty: on a build fault everything in it is deleted and it is cleared. On
// success its objects still need Activate.
bool SceneLoader::Build(const SceneDoc& doc, Scene* scene, std::vector<GameObject*>& roots, std::string& error) {
  World::Suspend hold;
  Builder b(doc.prefabs, scene);
  b.scopes.push_back(std::make_unique<Scope>());
  Scope& top = *b.scopes.back();
  top.file = doc.path;
  // Checked before the first object exists, so this return has nothing to discard.
  for (auto it = doc.root.begin(); it != doc.root.end(); ++it)
    if (it.key() != "objects" && it.key() != "comment") {
      error = "content/" + doc.path + ": / \"" + it.key() + "\": unknown scene key";
      return false;
    }
  for (const json& o : doc.root["objects"]) {
    GameObject* go = b.Build(o, nullptr, top, "");
    if (go) roots.push_back(go);
    if (!b.error.empty()) break;
  }
  if (b.error.empty()) b.ApplyPending();
  if (!b.error.empty()) {
    b.Discard(roots);
    roots.clear();
    error = b.error;
    return false;
  }
  return true;
}

void SceneLoader::Activate(const std::vector<GameObject*>& roots) {
  // Refs rather than pointers, so a root destroyed while an earlier one is refreshed is skipped.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (GameObject* go = r.get()) World::Refresh(go);
}

bool SceneLoader::LoadInto(const std::string& relativePath, Scene* scene, std::string& error) {
  SceneDoc doc;
  if (!Parse(relativePath, doc, error)) return false;
  std::vector<GameObject*> roots;
  if (!Build(doc, scene, roots, error)) return false;
  Activate(roots);
  return true;
}

GameObject* SceneLoader::BuildTemplate(const std::string& relativePath, std::string& error) {
  json doc;
  if (!Content::LoadJson(relativePath, doc, error)) return nullptr;
  std::map<std::string, json> prefabs;
  prefabs[relativePath] = doc;
  // The prefab itself opens the chain, so one that instances itself, directly or through others,
  // is reported as a cycle.
  std::vector<std::string> chain = {relativePath};
  if (!ParsePrefabs(doc, relativePath, prefabs, error, chain)) return nullptr;
  World::Suspend hold;
  Builder b(prefabs, World::activeScene());
  b.scopes.push_back(std::make_unique<Scope>());
  b.scopes.back()->file = relativePath;
  GameObject* go = b.Build(doc, nullptr, *b.scopes.back(), "");
  if (b.error.empty()) b.ApplyPending();
  if (!b.error.empty()) {
    if (go) World::DeleteTreeSilently(go);
    error = b.error;
    return nullptr;
  }
  World::MarkTemplate(go);
  return go;
}

// ------------------------------------------------------------------ copies

namespace {

// Builds the copy's shape: objects, components, poses, tags and layers, but no field values. `map`
// leads from each original part to its copy, for references, and `pairs` lists the components
// whose fields the caller copies. The name and active state of `dst` are the caller's to set.
void MirrorTree(GameObject* src, GameObject* dst, std::unordered_map<Object*, Object*>& map,
                std::vector<std::pair<Component*, Component*>>& pairs) {
  map[src] = dst;
  map[src->transform()] = dst->transform();
  dst->tag = src->tag;
  dst->layer = src->layer;
  dst->transform()->SetLocalPosition(src->transform()->localPosition());
  dst->transform()->SetLocalRotation(src->transform()->localRotation());
  dst->transform()->SetLocalScale(src->transform()->localScale());
  // Starts at 1 because component 0 is the Transform, which Create has made already and which is
  // mapped above.
  for (size_t i = 1; i < src->componentCount(); ++i) {
    Component* sc = src->componentAt(i);
    if (!sc->type().create) continue;
    Component* dc = dst->AddComponent(sc->type());
    if (auto* sb = dynamic_cast<Behaviour*>(sc)) static_cast<Behaviour*>(dc)->SetEnabled(sb->enabled());
    map[sc] = dc;
    pairs.emplace_back(sc, dc);
  }
  // Children are added in the original's order, so sibling indices match, which CopiedCounterpart
  // relies on.
  for (Transform* ch : src->transform()->children()) {
    GameObject* c = GameObject::Create(ch->gameObject()->name, dst->scene());
    c->transform()->SetParent(dst->transform(), false);
    c->SetActive(ch->gameObject()->activeSelf());
    MirrorTree(ch->gameObject(), c, map, pairs);
  }
}

}  // namespace

// Finds the part of `copy` that matches component `c` of `original`, by position alone. `c` must
// lie in the original's tree, or the climb runs past the top, and neither tree may have been
// rearranged since the copy.
Component* CopiedCounterpart(GameObject* original, GameObject* copy, Component* c) {
  // Same position in the same tree shape.
  std::vector<int> route;
  // Collected from the bottom up and replayed backwards: for child 0 of child 2 the route is {0,
  // 2}, and the walk goes to child 2, then 0.
  for (Transform* t = c->transform(); t != original->transform(); t = t->parent()) route.push_back(t->GetSiblingIndex());
  GameObject* at = copy;
  for (auto it = route.rbegin(); it != route.rend(); ++it) at = at->transform()->GetChild(*it)->gameObject();
  GameObject* src = c->gameObject();
  for (size_t i = 0; i < src->componentCount(); ++i)
    if (src->componentAt(i) == c && i < at->componentCount()) return at->componentAt(i);
  return nullptr;
}

namespace {
// keepLocal: the copy takes the original's local pose under `parent` instead of a world pose.
GameObject* Copy(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent,
                 bool keepLocal) {
  if (!original) {
    Debug::LogError("Instantiate: the object to copy is missing");
    return nullptr;
  }
  GameObject* copy = nullptr;
  {
    World::Suspend hold;
    Scene* scene = parent ? parent->gameObject()->scene() : World::activeScene();
    copy = GameObject::Create(original->name + "(Clone)", scene);
    copy->SetActive(original->activeSelf());
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    MirrorTree(original, copy, map, pairs);
    // Parented only after mirroring, so copying an object under itself does not walk into the new
    // copy.
    if (parent) copy->transform()->SetParent(parent, false);
    // The world pose is set after parenting, which would otherwise shift it. With `keepLocal` the
    // local pose from MirrorTree stands.
    if (!keepLocal) copy->transform()->SetPositionAndRotation(position, rotation);
    // Field values go across directly; references into the copied tree land on the copy's parts.
    FieldCopier copier;
    // The lambda captures nothing and gets the map through the void pointer. References to objects
    // outside the copied tree, and null, are not in the map and pass through unchanged.
    auto remap = [](void* m, Object* o) -> Object* {
      auto& objects = *static_cast<std::unordered_map<Object*, Object*>*>(m);
      auto it = objects.find(o);
      return it != objects.end() ? it->second : o;
    };
    for (auto& [src, dst] : pairs) copier.Copy(*src, *dst, remap, &map);
  }
  World::Refresh(copy);
  return copy;
}

}  // namespace

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return Copy(original, position, rotation, parent, false);
}

GameObject* Instantiate(GameObject* original) {
  // A null original goes to Copy for the error message, before its transform would be read below.
  if (!original) return Copy(nullptr, Vector3(0), Quat::identity(), nullptr, false);
  return Copy(original, original->transform()->position(), original->transform()->rotation(), nullptr, false);
}

// With the original at local (1, 0, 0) and an unrotated, unscaled parent at (10, 0, 0),
// `worldPositionStays` false puts the copy at world (11, 0, 0); true leaves it at the original's
// world position.
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return Copy(nullptr, Vector3(0), Quat::identity(), nullptr, false);
  if (worldPositionStays)
    return Copy(original, original->transform()->position(), original->transform()->rotation(), parent, false);
  return Copy(original, Vector3(0), Quat::identity(), parent, true);
}

}  // namespace engine
