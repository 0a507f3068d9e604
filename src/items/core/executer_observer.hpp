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

// Announces a bought product as it appears in the house: unpacked from its parcel (fromBox) or
// re-created on a later day.
class IProductAnnouncer {
 public:
  virtual ~IProductAnnouncer() = default;
  np::Event<Item&, bool> ItemSpawnedInScene;
  // The product announced last, for a listener that wakes after the announcement (the pet is still
  // in its carrier while the player unpacks its toy).
  virtual Item* AnnouncedItem() const = 0;
};

// The product place.
class IExecuterObserver {
 public:
  virtual ~IExecuterObserver() = default;
  virtual void SuccessSpawnedProduct(IProductParcel& closedBox) = 0;
  virtual void RestoreSpawnedProduct() = 0;
  virtual void ProductInHome(Item& item, bool isFromBox) = 0;
};

}  // namespace nightpaw
