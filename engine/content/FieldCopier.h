#pragma once
/// Copies the authored fields of one component onto another of the same type, value by value
/// (no text in between): what Instantiate uses, so spawning a copy costs the copy and nothing else.
/// References to objects inside the copied tree are redirected to their counterparts by `remap`;
/// references outside it, and assets, are shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

class Asset;
class Component;
class EventListBase;

class FieldCopier {
public:
  using Remap = Object* (*)(void* context, Object* source);
  /// `dst` must be of `src`'s type. `remap` may return its argument (a reference left as it is).
  void Copy(Component& src, Component& dst, Remap remap, void* context);

  /// One recorded field value, in visiting order.
  struct Slot {
    enum class Kind : uint8_t { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Col, Enum, Ref, Asset, Array, Event };
    Kind kind{};
    union {
      bool b;
      int i;
      float f;
      float v[4];  // a vector's or colour's components, a quaternion's (x, y, z, w)
      size_t size;
      Object* object;
      const EventListBase* event;
    };
    std::shared_ptr<Asset> asset;
    std::string text;
  };

private:
  std::vector<Slot> tape_;
};

}  // namespace engine
