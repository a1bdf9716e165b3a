/*
 * Converts the stored variant to a plain type by switching on its index, which follows the order
 * of Value::Storage: 1 bool, 2 int, 3 float, 4 string, 5 object.
 */
#include "engine/core/Value.h"

#include <cmath>

namespace engine {

bool Value::AsBool() const {
  switch (v_.index()) {
    case 1: return std::get<bool>(v_);
    case 2: return std::get<int>(v_) != 0;
    case 3: return std::get<float>(v_) != 0.0f;
    case 5: return std::get<Object*>(v_) != nullptr;
    // Empty values and strings land here, so even the text "true" gives false.
    default: return false;
  }
}
int Value::AsInt() const {
  switch (v_.index()) {
    case 1: return std::get<bool>(v_) ? 1 : 0;
    case 2: return std::get<int>(v_);
    // Truncates toward zero: 2.9f gives 2, -2.9f gives -2.
    case 3: return int(std::get<float>(v_));
    default: return 0;
  }
}
float Value::AsFloat() const {
  switch (v_.index()) {
    case 1: return std::get<bool>(v_) ? 1.0f : 0.0f;
    case 2: return float(std::get<int>(v_));
    case 3: return std::get<float>(v_);
    default: return 0.0f;
  }
}
std::string Value::AsString() const {
  switch (v_.index()) {
    case 4: return std::get<std::string>(v_);
    case 1: return std::get<bool>(v_) ? "true" : "false";
    case 2: return std::to_string(std::get<int>(v_));
    default: return "";
  }
}

}  // namespace engine
