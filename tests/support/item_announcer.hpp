// An item observer that a test drives by hand: it announces an item as a bought or restored thing
// coming into the house.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "items/core/executer_observer.hpp"
#include "items/core/item.hpp"

namespace nightpaw::test {

class Announcer : public np::Component, public IItemSpawnAnnouncer {
 public:
  Item* SpawnedItem() const override { return last.Get(); }
  void Announce(Item& item) {
    last = &item;
    ItemSpawnedInScene.Raise(item, false);
  }
  np::Ref<Item> last;
};

}  // namespace nightpaw::test
