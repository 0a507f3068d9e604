/*
 * Keeps the slot table behind weak handles: construction claims a slot, destruction releases it,
 * and Resolve answers an object only while the generations match.
 */
#include "engine/core/object.hpp"

#include <vector>

namespace np {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a zero id means none
  std::vector<uint32_t> freeSlots;
  int nextInstanceId = 1;
};
Table& TheTable() {
  static Table t;
  return t;
}
}  // namespace

namespace detail {
Object* Resolve(ObjectId id) {
  auto& t = TheTable();
  if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace detail

Object::Object() {
  auto& t = TheTable();
  uint32_t slot;
  // A reused slot keeps the generation its last release gave it.
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[slot].object = this;
  id_ = {slot, t.slots[slot].generation};
  instanceId_ = t.nextInstanceId++;
}

Object::~Object() {
  auto& t = TheTable();
  Slot& s = t.slots[id_.slot];
  s.object = nullptr;
  // Makes older ids stale: {5, 1} no longer matches slot 5 at generation 2, even after a new
  // object takes the slot.
  ++s.generation;
  t.freeSlots.push_back(id_.slot);
}

}  // namespace np
