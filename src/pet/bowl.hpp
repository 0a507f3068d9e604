// The pet's bowl and what fills it, and its lounger. The bought bowl is carried to its place in the
// kitchen (BowlPlacer) and stays there as a BowlItemSpawned; the player pours water from a filled
// bottle into it and puts dry food or a caught bird into it. Each morning it is empty again.
#pragma once
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/executer_observer.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/pipe/pipe.hpp"
#include "localization/text_key.hpp"
#include "pet/cat_points.hpp"

namespace np {
class AudioSource;
}

namespace nightpaw {

class BowlItemSpawned;
class BowlPlacer;
class DayCycle;
class FoodInBowl;

// Food the player gives the pet.
class CatFoodItem : public PickUpTaskerItem {
 public:
  TextKey NotActiveMessage;
  bool InActiveItem = false;
  TypesFood TypeFoodItem = TypesFood::DryFood;

  bool ItemIsActive() const { return InActiveItem; }
  TypesFood TypeFood() const { return TypeFoodItem; }
  const TextKey& NotActiveItemMessage() const { return NotActiveMessage; }
  // The bowl took this food.
  virtual void FoodGiven() {}
};

// A bag of dry food; never used up.
class DryCatFoodItem : public CatFoodItem {
 protected:
  void Start() override;
};

// A bird the player caught. With `_daySpawn` set it is only in the house on that day.
class BirdCatFoodItem : public CatFoodItem {
 public:
  np::Ref<DayCycle> _daysManager;
  int _daySpawn = -1;
  void FoodGiven() override { BirdInBowl(); }
  void BirdInBowl();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNextDay();
};

// The bottle as the pet's water: usable while it holds water. The tap fills it (Fill), the bowl
// empties it.
class WaterCatFoodItem : public CatFoodItem {
 public:
  np::Event<> ContainerEmpty;
  np::Event<> ContainerFully;
  TextKey NameFullyBottle;
  TextKey NameEmptyBottle;
  bool _startFull = false;

  bool IsFullyContainer() const { return InActiveItem; }
  void Fill();
  void Empty();
  void FoodGiven() override { Empty(); }

 protected:
  void Awake() override;

 private:
  void ShowWater(bool full);
};

// A tap that fills the water bottle held in the hand (while its tasks, the water being on, hold).
class TapWaterFiller : public RequireInteractiveItem {
 public:
  np::AssetRef<np::AudioClip> _audioClipFill;
  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void UseItem() override { UnBlock(); }
  std::string CheckDoneTasks(bool isGetAllTask) override;

 private:
  std::string _refusal;
};

// One side of the bowl: its eat half or its water half.
class BowlContainer : public np::Component {
 public:
  np::Event<> FullyContainer;
  bool IsFullyBowlContainer() const { return _isFully; }
  FoodInBowl* GetFoodInBowl() const { return _currentInBowl.Get(); }
  void Fill(FoodInBowl& content);
  void Clear();

 private:
  bool _isFully = false;
  np::Ref<FoodInBowl> _currentInBowl;
};
class BowlEatContainer : public BowlContainer {};
class BowlWaterContainer : public BowlContainer {};

// What is seen in a container while it is full: a child of the bowl, hidden while empty.
class FoodInBowl : public np::Component {
 public:
  static constexpr int PLACE_TAKEN = 1;
  static constexpr int PLACE_FREE = -1;
  np::AssetRef<np::AudioClip> BowlTakeAudio;
  np::Ref<nightpaw::BowlContainer> BowlContainer;
  bool IsFully = false;

  TypesFood TypeFoodInBowl() const { return _typeFood; }
  // The placed bowl was given this food: fills the container when it is this content's kind.
  virtual void OnFoodCommon(CatFoodItem* food);
  virtual bool CheckFood(CatFoodItem* food);
  // Fills the container with this content, as a matching food would.
  void FillWith();
  // The pet ate it (or the night took it): the container is empty again.
  virtual void EatFood();
  void SetBowl(BowlItemSpawned* bowl) { _bowl = bowl; }

 protected:
  void Awake() override;
  virtual TypesFood InitTypeFood() const = 0;

 private:
  np::Ref<BowlItemSpawned> _bowl;
  TypesFood _typeFood = TypesFood::DryFood;
};
class DryFoodInBowl : public FoodInBowl {
 protected:
  TypesFood InitTypeFood() const override { return TypesFood::DryFood; }
};
class BirdInBowl : public FoodInBowl {
 protected:
  TypesFood InitTypeFood() const override { return TypesFood::BirdFood; }
};
class WaterInBowl : public FoodInBowl {
 protected:
  TypesFood InitTypeFood() const override { return TypesFood::Water; }
};

// The bowl as the player carries it.
class BowlItem : public MovedPickUpTaskItem {
 public:
  np::Event<BowlItemSpawned*> BowlItemSpawnedActive;
  np::Ref<nightpaw::BowlPlacer> _bowlPlacer;
  TextKey _taskStringDefault{"task_cat_food"};
  TextKey _taskStringFull{"task_bowl_full"};

  // Turns the bowl into the placed bowl of `placer`; answers it.
  BowlItemSpawned* SetPlacer(BowlPlacer& placer);
  void ActivatePlaceFunctionally() override { CanPickUp = false; }
};

// The bowl in its place. Water comes from the bottle filled at the kitchen tap, poured in.
class BowlItemSpawned : public RequireInteractiveItem, public IWaterReceiver {
 public:
  np::Event<CatFoodItem*> FoodCommon;
  TextKey _taskStringDefault;
  TextKey _taskStringFull;
  np::Ref<BowlPlacer> _bowlPlacer;
  int _statePlace = 0;  // full containers, 0..2

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  void UseItem() override;
  std::string CheckDoneTasks(bool) override { return _currentTask; }
  np::AudioSource* GetAudioSource();
  BowlEatContainer* EatContainer() const;
  BowlWaterContainer* WaterContainer() const;
  void ContainerFilled();
  void ContainerEmptied();

  bool CanTakeWater() override;
  void TakeWater() override;

 private:
  FoodInBowl* WaterContent() const;
  std::string _currentTask;
  np::Ref<np::AudioSource> _audioSource;
};

// The marked place of the bowl in the kitchen.
class BowlPlacer : public TakingAwayItem, public IExecuterObserver {
 public:
  np::Event<> BowlSpawed;
  np::Ref<BowlItem> _itemPurchace;

  BowlItemSpawned* GetInventory() const { return _inventoryItem.Get(); }
  // The shop's delivery: unpacked from a box (the place now asks for the bowl) or recreated at
  // scene start on a later day (placed at once).
  void ProductInHome(Item* item, bool fromBox);
  void ActivateItem();
  void TakingAwayUseItem() override;

  void SuccessSpawnedProduct(IProductParcel&) override {}
  void RestoreSpawnedProduct() override {}
  void ProductInHome(Item& item, bool isFromBox) override { ProductInHome(&item, isFromBox); }

 protected:
  void Start() override;

 private:
  np::Ref<BowlItemSpawned> _inventoryItem;
};

// The lounger and its place in the bedroom.
class CatLoungerItem : public MovedPickUpTaskItem {};

class CatLoungerPlacer : public TakingAwayItem, public IExecuterObserver {
 public:
  np::Event<CatLoungerItem*> LoungerSpawned;
  np::Ref<CatLoungerItem> _itemPurchace;

  // The lounger while it stands in its place, else none.
  CatLoungerItem* GetInventory() const;
  void ProductInHome(Item* item, bool fromBox);
  void ActivateItem();
  void TakingAwayUseItem() override;

  void SuccessSpawnedProduct(IProductParcel&) override {}
  void RestoreSpawnedProduct() override {}
  void ProductInHome(Item& item, bool isFromBox) override { ProductInHome(&item, isFromBox); }

 protected:
  void Start() override;

 private:
  np::Ref<CatLoungerItem> _inventoryItem;
};

}  // namespace nightpaw
