#pragma once
/// Event lists: listeners added by code and listeners authored in content (a target object, a
/// component type, an operation and its argument). Adding or removing listeners while the list
/// is being invoked is safe: added ones are called from the next invoke, removed ones never again.
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

/// A listener authored in content.
struct AuthoredListener {
  RefBase target;          // scene object (or component) the call goes to
  std::string component;   // component type on the target object; empty: the object's first with the operation
  std::string operation;   // by-name operation
  Value argument;          // fixed argument; empty: pass the event's own argument, if it has one
};

/// Untyped part: the authored listeners, shared by every EventList.
class EventListBase {
public:
  std::vector<AuthoredListener>& authored() { return authored_; }
  const std::vector<AuthoredListener>& authored() const { return authored_; }
  void AddAuthored(AuthoredListener l) { authored_.push_back(std::move(l)); }

protected:
  /// Calls every authored listener; logs a warning for a missing target or operation.
  void InvokeAuthored(const Value& eventArg) const;

private:
  std::vector<AuthoredListener> authored_;
};

/// Token returned by AddListener, for RemoveListener.
struct ListenerId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
};

namespace detail {
/// Identity of a member-function listener, so `Remove(this, &T::Op)` finds what `Add` added.
struct ListenerKey {
  const void* object = nullptr;
  unsigned char method[2 * sizeof(void*)] = {};
  bool operator==(const ListenerKey& o) const {
    return object == o.object && std::memcmp(method, o.method, sizeof method) == 0;
  }
  template <class C, class M>
  static ListenerKey Of(C* obj, M m) {
    ListenerKey k;
    k.object = obj;
    static_assert(sizeof(M) <= sizeof k.method);
    std::memcpy(k.method, &m, sizeof(M));
    return k;
  }
};

/// The listener list shared by EventList and StaticEvent.
template <class... Args>
class Listeners {
public:
  using Fn = std::function<void(Args...)>;

  ListenerId Add(Fn fn, ListenerKey key = {}) {
    ListenerId id{nextId_++};
    items_.push_back({std::move(fn), key, id.value});
    return id;
  }
  template <class C>
  ListenerId Add(C* obj, void (C::*m)(Args...)) {
    if constexpr (std::is_base_of_v<Object, C>) {
      // A scene object that ends without removing itself (a world reset) is never called.
      return Add([obj, m, alive = RefBase(obj)](Args... a) {
        if (alive.alive()) (obj->*m)(a...);
      }, ListenerKey::Of(obj, m));
    } else {
      return Add([obj, m](Args... a) { (obj->*m)(a...); }, ListenerKey::Of(obj, m));
    }
  }
  void Remove(ListenerId id) {
    for (auto& it : items_)
      if (it.id == id.value) it.id = 0;
    Sweep();
  }
  template <class C>
  void Remove(C* obj, void (C::*m)(Args...)) {
    ListenerKey k = ListenerKey::Of(obj, m);
    for (auto& it : items_)
      if (it.id && it.key.object && it.key == k) {
        it.id = 0;
        break;
      }
    Sweep();
  }
  void Clear() {
    for (auto& it : items_) it.id = 0;
    Sweep();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& it : items_) n += it.id != 0;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    size_t n = items_.size();  // listeners added during this invoke wait for the next one
    for (size_t i = 0; i < n; ++i) {
      if (items_[i].id == 0) continue;
      items_[i].fn(args...);  // a deque: appends never move the running listener
    }
    --depth_;
    Sweep();
  }

private:
  struct Item {
    Fn fn;
    ListenerKey key;
    uint32_t id;
  };
  void Sweep() {
    if (depth_ == 0) std::erase_if(items_, [](const Item& i) { return i.id == 0; });
  }
  std::deque<Item> items_;
  uint32_t nextId_ = 1;
  int depth_ = 0;
};
}  // namespace detail

/// An event list with zero or one argument: code listeners plus authored listeners.
template <class... Args>
class EventList : public EventListBase {
  static_assert(sizeof...(Args) <= 1, "event lists carry zero or one argument");

public:
  ListenerId AddListener(std::function<void(Args...)> fn) { return code_.Add(std::move(fn)); }
  template <class C>
  ListenerId AddListener(C* obj, void (C::*m)(Args...)) {
    return code_.Add(obj, m);
  }
  void RemoveListener(ListenerId id) { code_.Remove(id); }
  template <class C>
  void RemoveListener(C* obj, void (C::*m)(Args...)) {
    code_.Remove(obj, m);
  }
  /// Removes the code listeners (authored ones stay, as they belong to content).
  void RemoveAllListeners() { code_.Clear(); }
  size_t ListenerCount() const { return code_.Count() + authored().size(); }

  /// Calls the authored listeners, then the code listeners, in the order they were added.
  void Invoke(Args... args) {
    if constexpr (sizeof...(Args) == 1) {
      InvokeAuthored(detail::ToValue(args...));
    } else {
      InvokeAuthored(Value());
    }
    code_.Invoke(args...);
  }

private:
  detail::Listeners<Args...> code_;
};

/// A global event that outlives scenes; listeners remove themselves (e.g. in OnDisable).
template <class... Args>
class StaticEvent {
public:
  ListenerId AddListener(std::function<void(Args...)> fn) { return list_.Add(std::move(fn)); }
  template <class C>
  ListenerId AddListener(C* obj, void (C::*m)(Args...)) {
    return list_.Add(obj, m);
  }
  void RemoveListener(ListenerId id) { list_.Remove(id); }
  template <class C>
  void RemoveListener(C* obj, void (C::*m)(Args...)) {
    list_.Remove(obj, m);
  }
  void Clear() { list_.Clear(); }
  size_t ListenerCount() const { return list_.Count(); }
  /// True when at least one listener is registered.
  explicit operator bool() const { return list_.Count() > 0; }
  void Invoke(Args... args) { list_.Invoke(args...); }

private:
  detail::Listeners<Args...> list_;
};

}  // namespace engine
