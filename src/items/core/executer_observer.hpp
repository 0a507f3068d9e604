// How a purchased product reaches its place: the shop category announces the delivery, the
// parcel unpacks the product, the product place is told each step.
#pragma once
#include "engine/core/event.hpp"

namespace nightpaw {

class Item;

// A delivered parcel.
class IProductParcel {
 public:
  virtual ~IProductParcel() = default;
  np::Event<Item&> Unpack;
};

// A shop category with a place in the house: raises ProductSpawned with the parcel delivered, or
// with none when the product was restored instead.
class IProductCategory {
 public:
  virtual ~IProductCategory() = default;
  np::Event<IProductParcel*> ProductSpawned;
};

// The product place.
class IExecuterObserver {
 public:
  virtual ~IExecuterObserver() = default;
  virtual void SuccessSpawnedProduct(IProductParcel& closedBox) = 0;
  virtual void RestoreSpawnedProduct() = 0;
  virtual void ProductInHome(Item& item, bool isFromBox) = 0;
};

// Tells whoever waits for a product that it has come into the house: re-created at scene start
// (fromBox false) or unpacked from its parcel (fromBox true). Late listeners read the last one.
class IItemSpawnAnnouncer {
 public:
  virtual ~IItemSpawnAnnouncer() = default;
  np::Event<Item&, bool> ItemSpawnedInScene;
  virtual Item* SpawnedItem() const = 0;
};

}  // namespace nightpaw
