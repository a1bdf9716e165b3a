/*
 * Runs the listeners authored in content by resolving each target to a scene object and calling
 * the named operation on one of its components. A listener that cannot be resolved is passed over
 * and the rest still run.
 */
#include "engine/core/EventList.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void EventListBase::InvokeAuthored(const Value& eventArg) const {
  for (const AuthoredListener& l : authored_) {
    Object* target = l.target.object();
    if (!target) {
      Debug::LogWarning("Event listener target is missing (operation " + l.operation + ")");
      continue;
    }
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (!go) {
      // A component target stands for its whole object, so the call may land on a sibling.
      if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
    }
    if (!go) continue;
    const Value& arg = l.argument.empty() ? eventArg : l.argument;
    bool called = false;
    for (size_t i = 0; i < go->componentCount(); ++i) {
      Component* c = go->componentAt(i);
      const ComponentType& t = c->type();
      if (!l.component.empty()) {
        bool match = false;
        // Base names count too: a listener naming "Behaviour" accepts a component of any class
        // derived from it.
        for (const ComponentType* b = &t; b; b = b->base) match |= b->name == l.component;
        if (!match) continue;
      }
      if (const Operation* op = t.FindOperation(l.operation)) {
        op->call(c, arg);
        called = true;
        // One listener calls one component at most, unlike SendMessage, which calls every match.
        break;
      }
    }
    if (!called)
      Debug::LogWarning("Event listener: no operation " + l.component + "." + l.operation + " on '" + go->name + "'");
  }
}

}  // namespace engine
