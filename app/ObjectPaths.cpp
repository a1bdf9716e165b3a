#include "app/ObjectPaths.h"

#include "engine/content/JsonFields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace app {

using namespace engine;

namespace {
/// "x", "y", "z", "w" (and "r", "g", "b", "a" of a colour) as an index into a vector's array.
int VectorComponentIndex(const std::string& name) {
  static const char* kNames[] = {"x", "y", "z", "w", "r", "g", "b", "a"};
  for (int i = 0; i < 8; ++i)
    if (name == kNames[i]) return i % 4;
  return -1;
}
}  // namespace

GameObject* FindByPath(const std::string& path) {
  std::string_view p = path;  // views: a scripted tap looks its object up without copying
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  size_t slash = p.find('/');
  std::string_view first = p.substr(0, slash);
  for (auto& go : World::objects()) {
    if (go->isTemplate() || go->IsDestroying() || go->transform()->parent() || go->name != first) continue;
    if (slash == std::string::npos) return go.get();
    if (Transform* t = go->transform()->Find(p.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

Component* FindComponent(const std::string& path, const std::string& type, std::string& error) {
  GameObject* go = FindByPath(path);
  if (!go) {
    error = "no object at " + path;
    return nullptr;
  }
  Component* c = go->GetComponent(type);
  if (!c) error = "no " + type + " on " + path;
  return c;
}

nlohmann::ordered_json EvaluateWatch(const std::string& expr) {
  size_t colon = expr.find(':');
  if (colon == std::string::npos) {
    GameObject* go = FindByPath(expr);
    if (!go) return nullptr;
    return go->activeInHierarchy();
  }
  std::string path = expr.substr(0, colon), rest = expr.substr(colon + 1);
  size_t dot = rest.find('.');
  if (dot == std::string::npos) return nullptr;
  std::string err;
  Component* c = FindComponent(path, rest.substr(0, dot), err);
  if (!c) return nullptr;
  std::string field = rest.substr(dot + 1), sub;
  if (size_t d = field.find('.'); d != std::string::npos) {
    sub = field.substr(d + 1);
    field = field.substr(0, d);
  }
  nlohmann::json v;
  if (auto* t = dynamic_cast<Transform*>(c); t && field == "position") {
    // World space, which the declared fields (local ones) do not give.
    Vector3 p = t->position();
    v = nlohmann::json{FloatJson(p.x), FloatJson(p.y), FloatJson(p.z)};
  } else {
    JsonWriter w(JsonWriter::Mode::Describe);
    w.only = field;
    c->VisitFields(w);
    auto it = w.result.find(field);
    if (it == w.result.end()) return nullptr;
    v = *it;
  }
  while (!sub.empty()) {
    size_t d = sub.find('.');
    std::string part = sub.substr(0, d);
    nlohmann::json next;
    if (v.is_object() && v.contains(part)) {
      next = v[part];
    } else if (int i = VectorComponentIndex(part); v.is_array() && i >= 0 && size_t(i) < v.size()) {
      next = v[size_t(i)];
    } else {
      return nullptr;
    }
    v = next;
    sub = d == std::string::npos ? "" : sub.substr(d + 1);
  }
  // A string field may hold bytes that are not UTF-8 (a stored name): they read as U+FFFD.
  return nlohmann::ordered_json::parse(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace app
