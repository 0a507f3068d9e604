// Deliveries: the area where bought parcels arrive, each category's parcel spot, the parcel that
// unpacks an offer's contents (or announces what is coming when they are not in the house yet),
// and the energy boxes stacked one box height apart.
#pragma once
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/types.hpp"
#include "engine/scene/field_types.hpp"
#include "items/containers/boxes.hpp"
#include "items/core/executer_observer.hpp"

namespace nightpaw {

class ClearnerTrigger;
class EyesPlayer;
class PromptInfoGenerator;
class PurchasePC;
class PurchaseSpawnPoint;

// A parcel holding a bought offer.
class ShopParcel : public ClosedBox, public IProductParcel {
 public:
  // Fills the parcel with the offer's contents and announcement.
  void PackPurchase(PurchasePC& offer, EyesPlayer* eyes, nightpaw::GameController* hub, PromptInfoGenerator* announcer);
  const std::vector<np::TemplateRef>& Contents() const { return _contents; }
  const std::vector<np::Ref<Item>>& Delivered() const { return _delivered; }

  Item* GetItem() override;
  void ExecuteAction() override;
  // A delivered thing that does not go to the hand (the pet's carrier) takes the parcel's place
  // on the floor, and no emptied package is left around it.
  void NotPicableItemAction() override;
  void EndUsedItem() override;

 private:
  std::vector<np::TemplateRef> _contents;
  std::string _announceKey;
  std::vector<np::Ref<Item>> _delivered;
  np::Ref<PromptInfoGenerator> _announcer;
  bool _replacedByItem = false;
};

// The parcels of the bowl and of the dry food: delivered and unpacked as any parcel, each its own
// kind of box.
class BowlPackItem : public ShopParcel {};
class CatFoodPackItem : public ShopParcel {};

// The delivery area by the front door.
class StorePlace : public np::Component {
 public:
  np::Event<> RemoveEmptyBox;
  np::Ref<EyesPlayer> _eyesPlayer;
  np::Ref<nightpaw::GameController> _gameController;
  np::Ref<ClearnerTrigger> _exitTrigger;          // leaving the area on day 1 clears emptied parcels
  np::Ref<PromptInfoGenerator> _announcer;        // says what an unpacked parcel held
  np::TemplateRef _boxPrefab;                     // the parcel when a category's spot is gone
  np::Ref<PurchaseSpawnPoint> _purchaseSpawnPoint;  // the area's stand-alone spot for such a parcel

  EyesPlayer* GetEyesPlayer() const { return _eyesPlayer.Get(); }
  nightpaw::GameController* GameController() const { return _gameController.Get(); }
  PromptInfoGenerator* Announcer() const { return _announcer.Get(); }
  // A parcel at the stand-alone spot, or at `position` without one, when the category's own spot
  // is gone.
  ShopParcel* CreatePackAt(PurchasePC& offer, np::Vec3 position);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnExit() { RemoveEmptyBox.Raise(); }
  bool _isSigned = false;
};

// Where a category's parcel appears.
class BoxSpawnPoint : public np::Component {
 public:
  np::Event<ShopParcel*> BoxCreate;
  np::Ref<nightpaw::StorePlace> _storePlace;
  np::TemplateRef _boxPrefab;

  ShopParcel* Box() const { return _box.Get(); }
  bool BoxIsEmpty() const { return _box && _box->IsEmptyBox(); }
  virtual ShopParcel* CreatePack(PurchasePC& offer, nightpaw::StorePlace* storePlace);
  // The category's product is owned without delivery: the spot is not needed.
  void Free();

 protected:
  void OnDestroy() override;
  // Follows the area's RemoveEmptyBox (once, whatever area it was before).
  void SubscribeStore(nightpaw::StorePlace* storePlace);

 private:
  void OnRemoveEmptyBox();
  np::Ref<ShopParcel> _box;
  np::Ref<nightpaw::StorePlace> _subscribedStore;
};

// A stand-alone parcel spot: its delivery area is fixed in configuration (found among its parents
// when not set) and it raises BoxPurchaseSpawn once the parcel is filled. The delivery area sends
// a purchase here when the category's own spot is gone.
class PurchaseSpawnPoint : public BoxSpawnPoint {
 public:
  np::Event<ShopParcel*> BoxPurchaseSpawn;
  np::Ref<nightpaw::StorePlace> StorePlace;

  ShopParcel* CreatePack(PurchasePC& offer);
  // The given area is ignored: this spot always delivers to its own.
  ShopParcel* CreatePack(PurchasePC& offer, nightpaw::StorePlace* storePlace) override;

 protected:
  void Awake() override;
};

class BowlBoxSpawnPoint : public BoxSpawnPoint {};
class CatFoodBoxSpawnPoint : public BoxSpawnPoint {};
class CatToyBoxSpawnPoint : public BoxSpawnPoint {};

// Energy boxes: the offer's paper box itself, stacked at the spot one box height apart. A box
// emptied of its items frees its level, and the next box takes the lowest free level.
class EnergylBoxSpawnPoint : public BoxSpawnPoint {
 public:
  float _heightBox = 0;  // measured from the first box when 0
  int _countBoxes = 0;

  ShopParcel* CreatePack(PurchasePC& offer, nightpaw::StorePlace* storePlace) override;
  const std::vector<np::Ref<PapperBoxItem>>& Levels() const { return _levels; }

 protected:
  void OnDestroy() override;

 private:
  void OnBoxEmpty(PapperBoxItem& box);
  std::vector<np::Ref<PapperBoxItem>> _levels;
};

}  // namespace nightpaw
