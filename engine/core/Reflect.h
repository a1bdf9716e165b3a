#pragma once
/// One declaration of a component's authored fields drives loading, saving, cloning, the
/// inspector and traces:
///
///   class PlayerMovement : public engine::Behaviour {
///     COMPONENT(PlayerMovement, engine::Behaviour)
///   public:
///     float walkSpeed = 3;  ///< m/s
///     FIELDS(walkSpeed)
///   };
///
/// Records embedded in components use RECORD_FIELDS; the defaults are the member initialisers.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Asset;
class EventListBase;

#define BR_CONCAT_(a, b) a##b
#define BR_CONCAT(a, b) BR_CONCAT_(a, b)

// ---- for-each over macro arguments (up to 256) ----
#define BR_PARENS ()
#define BR_EXPAND(...) BR_EXPAND4(BR_EXPAND4(BR_EXPAND4(BR_EXPAND4(__VA_ARGS__))))
#define BR_EXPAND4(...) BR_EXPAND3(BR_EXPAND3(BR_EXPAND3(BR_EXPAND3(__VA_ARGS__))))
#define BR_EXPAND3(...) BR_EXPAND2(BR_EXPAND2(BR_EXPAND2(BR_EXPAND2(__VA_ARGS__))))
#define BR_EXPAND2(...) BR_EXPAND1(BR_EXPAND1(BR_EXPAND1(BR_EXPAND1(__VA_ARGS__))))
#define BR_EXPAND1(...) __VA_ARGS__
#define BR_FOR_EACH(macro, ...) __VA_OPT__(BR_EXPAND(BR_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define BR_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(BR_FOR_EACH_AGAIN BR_PARENS(macro, __VA_ARGS__))
#define BR_FOR_EACH_AGAIN() BR_FOR_EACH_HELPER

#define BR_VISIT_FIELD(x) br_visitor_.Field(#x, x);
#define BR_ENUM_ENTRY(x) ::engine::EnumName{#x, int(br_enum_::x)},

/// Names the values of an enum so content may write them by name ("imageType": "Filled");
/// numbers stay valid. Put it next to the enum, in the enum's namespace:
///   enum class Mood { Calm = 0, Angry = 1 };
///   ENUM_NAMES(Mood, Calm, Angry)
#define ENUM_NAMES(E, ...)                                                                          \
  [[maybe_unused]] inline const ::engine::EnumName* BrEnumNames(E*) {                              \
    using br_enum_ = E;                                                                            \
    static const ::engine::EnumName names[] = {BR_FOR_EACH(BR_ENUM_ENTRY, __VA_ARGS__)::engine::EnumName{nullptr, 0}}; \
    return names;                                                                                  \
  }

/// Declares the authored fields of a component or asset (after COMPONENT / ASSET).
#define FIELDS(...)                                      \
public:                                                  \
  void VisitFields(::engine::FieldVisitor& br_visitor_) override { \
    Super::VisitFields(br_visitor_);                              \
    BR_FOR_EACH(BR_VISIT_FIELD, __VA_ARGS__)             \
  }

/// Declares the fields of a plain record embedded in a component.
#define RECORD_FIELDS(...)                      \
  void VisitFields(::engine::FieldVisitor& br_visitor_) { \
    BR_FOR_EACH(BR_VISIT_FIELD, __VA_ARGS__)    \
  }

/// What a reference field may point at.
struct RefType {
  const char* name;                 // "GameObject" or the component type's name
  bool isGameObject;                // field holds a scene object
  bool (*accepts)(Object*);         // the object is of the field's type
};

template <class T>
class Ref;

/// One named value of an enum, for content that writes enum fields by name.
struct EnumName {
  const char* name;  // nullptr ends a table
  int value;
};

/// Access to an enum field as an integer (and its value names, when the enum declares them).
struct EnumAccess {
  virtual ~EnumAccess() = default;
  virtual int Get() const = 0;
  virtual void Set(int v) = 0;
  /// The enum's ENUM_NAMES table, or nullptr.
  virtual const EnumName* Names() const { return nullptr; }
};

/// Access to an asset field (a shared pointer to some Asset type).
struct AssetAccess {
  virtual ~AssetAccess() = default;
  virtual std::shared_ptr<Asset> Get() const = 0;
  /// False when the asset is not of the field's type.
  virtual bool Set(std::shared_ptr<Asset> a) = 0;
  virtual const char* TypeName() const = 0;
};

struct ArrayAccess {
  virtual ~ArrayAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(size_t i, FieldVisitor& v, const char* name) = 0;
};

struct StructAccess {
  virtual ~StructAccess() = default;
  virtual void Visit(FieldVisitor& v) = 0;
};

namespace detail {
template <class T, class = void>
struct HasVisitFields : std::false_type {};
template <class T>
struct HasVisitFields<T, std::void_t<decltype(std::declval<T&>().VisitFields(std::declval<FieldVisitor&>()))>>
    : std::true_type {};
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(BrEnumNames(static_cast<T*>(nullptr)))>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};
}  // namespace detail

template <class T>
const RefType& RefTypeOf();

/// Walks the fields of one component, asset or record.
class FieldVisitor {
public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vector2& v) = 0;
  virtual void Visit(const char* name, Vector3& v) = 0;
  virtual void Visit(const char* name, Vector4& v) = 0;
  virtual void Visit(const char* name, Quaternion& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  virtual void VisitEnum(const char* name, EnumAccess& e) = 0;
  virtual void VisitRef(const char* name, RefBase& ref, const RefType& type) = 0;
  virtual void VisitAsset(const char* name, AssetAccess& a) = 0;
  virtual void VisitArray(const char* name, ArrayAccess& a) = 0;
  virtual void VisitStruct(const char* name, StructAccess& s) = 0;
  virtual void VisitEvent(const char* name, EventListBase& e) = 0;

  template <class T>
  void Field(const char* name, T& value);
};

/// A visitor that ignores every field: derive from it to read just the fields you look for.
class NullFieldVisitor : public FieldVisitor {
public:
  void Visit(const char*, bool&) override {}
  void Visit(const char*, int&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, std::string&) override {}
  void Visit(const char*, Vector2&) override {}
  void Visit(const char*, Vector3&) override {}
  void Visit(const char*, Vector4&) override {}
  void Visit(const char*, Quaternion&) override {}
  void Visit(const char*, Color&) override {}
  void VisitEnum(const char*, EnumAccess&) override {}
  void VisitRef(const char*, RefBase&, const RefType&) override {}
  void VisitAsset(const char*, AssetAccess&) override {}
  void VisitArray(const char*, ArrayAccess&) override {}
  void VisitStruct(const char*, StructAccess&) override {}
  void VisitEvent(const char*, EventListBase&) override {}
};

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>) {
    Visit(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    struct A final : EnumAccess {
      T& r;
      explicit A(T& x) : r(x) {}
      int Get() const override { return int(r); }
      void Set(int v) override { r = T(v); }
      const EnumName* Names() const override {
        if constexpr (detail::HasEnumNames<T>::value) return BrEnumNames(static_cast<T*>(nullptr));
        else return nullptr;
      }
    } a(value);
    VisitEnum(name, a);
  } else if constexpr (detail::IsRef<T>::value) {
    VisitRef(name, value, RefTypeOf<typename detail::IsRef<T>::Target>());
  } else if constexpr (detail::IsSharedPtr<T>::value) {
    using U = typename detail::IsSharedPtr<T>::Target;
    struct A final : AssetAccess {
      std::shared_ptr<U>& r;
      explicit A(std::shared_ptr<U>& x) : r(x) {}
      std::shared_ptr<Asset> Get() const override { return r; }
      bool Set(std::shared_ptr<Asset> a) override {
        if (!a) {
          r.reset();
          return true;
        }
        auto t = std::dynamic_pointer_cast<U>(a);
        if (!t) return false;
        r = std::move(t);
        return true;
      }
      const char* TypeName() const override { return U::AssetTypeName(); }
    } a(value);
    VisitAsset(name, a);
  } else if constexpr (detail::IsVector<T>::value) {
    struct A final : ArrayAccess {
      T& r;
      explicit A(T& x) : r(x) {}
      size_t Size() const override { return r.size(); }
      void Resize(size_t n) override { r.resize(n); }
      void VisitElement(size_t i, FieldVisitor& v, const char* n) override {
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
          bool b = r[i];
          v.Field(n, b);
          r[i] = b;
        } else {
          v.Field(n, r[i]);
        }
      }
    } a(value);
    VisitArray(name, a);
  } else if constexpr (std::is_base_of_v<EventListBase, T>) {
    VisitEvent(name, value);
  } else if constexpr (detail::HasVisitFields<T>::value) {
    struct A final : StructAccess {
      T& r;
      explicit A(T& x) : r(x) {}
      void Visit(FieldVisitor& v) override { r.VisitFields(v); }
    } a(value);
    VisitStruct(name, a);
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be declared in FIELDS");
  }
}

template <class T>
const RefType& RefTypeOf() {
  static const RefType t{T::StaticTypeName(), std::is_same_v<T, GameObject>,
                         [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
  return t;
}

}  // namespace engine
