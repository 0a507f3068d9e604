// Products of an earlier day re-created at their place (restore generators), and the item
// observer that announces a product appearing in the house, restored or unpacked, with the data
// hand-over built on it.
#pragma once
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/executer_observer.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

class Item;

// The shop's restore rule, as far as a generator waits for it.
class IPurchaseRestore {
 public:
  virtual ~IPurchaseRestore() = default;
  np::Event<bool> SelfLiquidation;
};

class GeneratorRestorePrefab : public np::Component {
 public:
  np::Event<Item&> GeneratedItem;
  np::Event<> GeneratorBeforeRemove;

  // A copy of `item` as a child of the generator, announced, then LateCreate().
  virtual void CreateRestore(const np::TemplateRef& item);
  virtual void LateCreate() { Delete(); }
  virtual void Delete();
  // Waits for the rule's SelfLiquidation, then removes the generator.
  void RemoveGenerator(IPurchaseRestore& purchaseRestore);

  Item* CreatedItem() const { return _createdItem.Get(); }

 protected:
  void OnDestroy() override;

 private:
  void OnSelfLiquidation(bool);
  np::Ref<IPurchaseRestore> _purchaseRestore;
  np::Ref<Item> _createdItem;
  bool _deleted = false;
};

// The bowl and the lounger are restored in their place.
class BowlGenerator : public GeneratorRestorePrefab {
 public:
  void LateCreate() override;
};
class CatLoungerGenerator : public BowlGenerator {};
class CatFoodGenerator : public GeneratorRestorePrefab {};
class CatToyGenerator : public GeneratorRestorePrefab {};

class ItemObserver : public np::Component, public IItemSpawnAnnouncer {
 public:
  np::Ref<IProductCategory> _categoryPurchares;

  Item* SpawnedItem() const override { return _spawnedItem.Get(); }

  IExecuterObserver* ExecuterObserver() const { return _executerObserver.Get(); }
  virtual void InitExecuterObserver();

 protected:
  void Awake() override;

 private:
  void OnGeneratedItem(Item& item);
  void OnProductSpawned(IProductParcel* parcel);
  void OnUnpack(Item& item);
  IProductCategory* Category() const { return dynamic_cast<IProductCategory*>(_categoryPurchares.Get()); }

  np::Ref<GeneratorRestorePrefab> _generatorRestorePrefab;
  np::Ref<IExecuterObserver> _executerObserver;
  np::Ref<IProductParcel> _closedBox;
  np::Ref<Item> _spawnedItem;
};

// Hands the scene's data to the first item the observer announces, then goes.
class DataDistributer : public np::Component {
 public:
  np::Ref<ItemObserver> _itemObserver;
  PackData _packData;

 protected:
  void Awake() override;

 private:
  void OnItemSpawned(Item& item, bool fromBox);
};

}  // namespace nightpaw
