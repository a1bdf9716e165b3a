/*
 * Gives each object a handle-table slot at construction and releases it at destruction, which is
 * how a Ref notices that its target has gone.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() {
  instanceId_ = ObjectTable::nextInstance_++;
  if (!ObjectTable::free_.empty()) {
    slot_ = ObjectTable::free_.back();
    ObjectTable::free_.pop_back();
  } else {
    slot_ = uint32_t(ObjectTable::slots_.size());
    ObjectTable::slots_.push_back({});
  }
  ObjectTable::slots_[slot_].object = this;
  generation_ = ObjectTable::slots_[slot_].generation;
  ++ObjectTable::live_;
}

Object::~Object() {
  auto& s = ObjectTable::slots_[slot_];
  s.object = nullptr;
  // A Ref holding generation 1 fails once this becomes 2, even after a new object reuses the slot.
  ++s.generation;
  ObjectTable::free_.push_back(slot_);
  --ObjectTable::live_;
}

}  // namespace engine
