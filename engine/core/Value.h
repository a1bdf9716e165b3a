#pragma once
/// The one optional argument of by-name messages, delayed calls, animation events and authored
/// listeners: nothing, a bool, an int, a float, a string or an object.
#include <string>
#include <variant>

#include "engine/core/Object.h"

namespace engine {

class Value {
public:
  using Storage = std::variant<std::monostate, bool, int, float, std::string, Object*>;
  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(v) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(float(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(Object* v) : v_(v) {}

  bool empty() const { return v_.index() == 0; }
  bool isBool() const { return v_.index() == 1; }
  bool isInt() const { return v_.index() == 2; }
  bool isFloat() const { return v_.index() == 3; }
  bool isString() const { return v_.index() == 4; }
  bool isObject() const { return v_.index() == 5; }

  /// Conversions: numbers convert to each other and to bool; anything else gives the default.
  bool AsBool() const;
  int AsInt() const;
  float AsFloat() const;
  std::string AsString() const;
  Object* AsObject() const { return isObject() ? std::get<Object*>(v_) : nullptr; }

  const Storage& storage() const { return v_; }
  bool operator==(const Value& o) const { return v_ == o.v_; }

private:
  Storage v_;
};

namespace detail {
template <class A>
A FromValue(const Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return v.AsBool();
  else if constexpr (std::is_same_v<D, int>) return v.AsInt();
  else if constexpr (std::is_enum_v<D>) return D(v.AsInt());
  else if constexpr (std::is_same_v<D, float>) return v.AsFloat();
  else if constexpr (std::is_same_v<D, std::string>) return v.AsString();
  else if constexpr (std::is_pointer_v<D>) return dynamic_cast<D>(v.AsObject());
  else static_assert(sizeof(D) == 0, "unsupported message argument type");
}
template <class A>
Value ToValue(const A& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_enum_v<D>) return Value(int(a));
  else if constexpr (std::is_pointer_v<D> && std::is_convertible_v<D, Object*>) return Value(static_cast<Object*>(a));
  else if constexpr (std::is_constructible_v<Value, const D&> && !std::is_pointer_v<D>) return Value(a);
  else return Value();  // not expressible as a message argument
}
}  // namespace detail

}  // namespace engine
