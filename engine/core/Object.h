#pragma once
/// Base of everything a scene holds (objects and components), and `Ref<T>`: a weak handle
/// passed by value whose bool is "still exists". A destroyed object stays reachable until the
/// end of the frame it was destroyed in; from then on every handle to it tests false.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique for the run; never reused.
  uint32_t GetInstanceID() const { return instanceId_; }
  /// True once Destroy was called for it (it still exists until the end of the frame).
  bool IsDestroying() const { return destroying_; }

  // Slot of the handle table; used by Ref.
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

protected:
  friend class World;
  bool destroying_ = false;

private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  uint32_t instanceId_ = 0;
};

/// One entry of the handle table.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

/// The handle table: a slot per living object, with a generation that changes when it dies.
class ObjectTable {
public:
  static bool Alive(uint32_t slot, uint32_t generation) {
    return slot < slots_.size() && slots_[slot].generation == generation && slots_[slot].object;
  }
  static size_t LiveCount() { return live_; }

private:
  friend class Object;
  static inline std::vector<ObjectSlot> slots_{ObjectSlot{}};  // slot 0 is never used
  static inline std::vector<uint32_t> free_;
  static inline size_t live_ = 0;
  static inline uint32_t nextInstance_ = 1;
};

/// Untyped part of a handle.
class RefBase {
public:
  RefBase() = default;
  explicit RefBase(Object* o) { Reset(o); }
  void Reset(Object* o) {
    ptr_ = o;
    slot_ = o ? o->slot() : 0;
    gen_ = o ? o->generation() : 0;
  }
  bool alive() const { return ptr_ && ObjectTable::Alive(slot_, gen_); }
  Object* object() const { return alive() ? ptr_ : nullptr; }
  /// Same target (both may be gone).
  bool SameAs(const RefBase& o) const { return slot_ == o.slot_ && gen_ == o.gen_ && ptr_ == o.ptr_; }

protected:
  Object* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(static_cast<Object*>(const_cast<std::remove_const_t<T>*>(p))) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : RefBase(static_cast<T*>(o.get())) {}

  /// The target, or nullptr when it no longer exists.
  T* get() const { return alive() ? static_cast<T*>(ptr_) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return !alive(); }
};

/// Handle to a derived type, empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
  return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace engine
