/*
 * Builds scene objects, attaches their components, delivers messages by operation name and
 * searches the world for objects. Create registers the new object with World, and changes to its
 * active state or behaviours are reported there too. The searches scan World::objects() in order
 * and skip objects being destroyed, which stay listed until the destruction queue is flushed.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {
  // The transform is always component 0. `comps_` owns it, and `transform_` is a shortcut to the
  // same object.
  transform_ = new Transform();
  transform_->gameObject_ = this;
  comps_.emplace_back(transform_);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string n) { return Create(std::move(n), nullptr); }

GameObject* GameObject::Create(std::string n, Scene* scene) {
  auto* go = new GameObject(std::move(n));
  World::Register(go, scene ? scene : World::activeScene());
  return go;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Only the object's own flag changes here; `activeInHierarchy_`, which messages and searches
  // test, also depends on the parents.
  activeSelf_ = on;
  World::OnHierarchyChanged(this);
}

void GameObject::Attach(Component* c) {
  // The owner is set and the component listed before World sees the behaviour, since Behaviour's
  // methods read the owner.
  c->gameObject_ = this;
  comps_.emplace_back(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) World::RefreshBehaviour(b);
}

Component* GameObject::AddComponent(const ComponentType& type) {
  // Abstract types and those without a default constructor have no factory, so the result is null.
  if (!type.create) return nullptr;
  Component* c = type.create();
  Attach(c);
  return c;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (auto& c : comps_)
    for (const ComponentType* t = &c->type(); t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

int GameObject::SendMessage(std::string_view op, const Value& arg) const {
  if (!activeInHierarchy_) return 0;
  int n = 0;
  // By index: a receiver may add components while it runs.
  for (size_t i = 0; i < comps_.size(); ++i) {
    // The size is read again on each pass, so a component added by a receiver gets the message
    // too.
    Component* c = comps_[i].get();
    if (const Operation* o = c->type().FindOperation(op)) {
      o->call(c, arg);
      ++n;
    }
  }
  return n;
}

int GameObject::BroadcastMessage(std::string_view op, const Value& arg) const {
  int n = SendMessage(op, arg);
  // A copy, so a receiver that changes the child list does not disturb this loop.
  std::vector<Transform*> kids = transform_->children();
  for (Transform* t : kids) n += t->gameObject()->BroadcastMessage(op, arg);
  return n;
}

// A path with several parts starts at a root object, with or without the leading slash:
// "/Root/Arm" becomes first "Root" and rest "Arm". If one matching root has no active "Arm", the
// next root of that name is tried. A single name matches at any depth, unless a leading slash
// limits it to roots.
GameObject* GameObject::Find(std::string_view path) {
  bool rooted = !path.empty() && path.front() == '/';
  if (rooted) path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = path.substr(0, slash), rest = path.substr(slash + 1);
    for (auto& go : World::objects()) {
      if (go->transform()->parent() || go->template_ || go->IsDestroying() || go->name != first) continue;
      Transform* t = go->transform()->Find(rest);
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (auto& go : World::objects())
    if (go->activeInHierarchy_ && !go->IsDestroying() && go->name == path &&
        (!rooted || !go->transform()->parent()))
      return go.get();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  for (auto& go : World::objects())
    if (go->activeInHierarchy_ && !go->IsDestroying() && go->tag == t) return go.get();
  return nullptr;
}

// Appends to `out` without clearing it.
void GameObject::FindGameObjectsWithTag(std::string_view t, std::vector<GameObject*>& out) {
  for (auto& go : World::objects())
    if (go->activeInHierarchy_ && !go->IsDestroying() && go->tag == t) out.push_back(go.get());
}

std::string GameObject::path() const {
  std::string p = name;
  // Walks upwards and puts each parent in front: "Hand", "Arm/Hand", "Root/Arm/Hand". Names need
  // not be unique, so a path may fit several objects.
  for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

}  // namespace engine
