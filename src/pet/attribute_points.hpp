// Places that a bought pet thing moves to for one day: the thing is announced by its observer,
// and on the night before the point's day (or at once, on that day) it is carried there.
#pragma once
#include "engine/core/component.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/day_number.hpp"
#include "items/core/executer_observer.hpp"

namespace nightpaw {

class DayCycle;
class Item;

class CatAttributePoint : public np::Component {
 public:
  np::Ref<DayCycle> _dayManager;
  np::Ref<IDayNumber> _dayEvent;  // the day the point belongs to
  np::Ref<IItemSpawnAnnouncer> _itemObserver;

  bool IsActivePoint() const { return _isActive; }
  Item* CatItem() const { return _CatItem.Get(); }
  // Deactivates and destroys the point's scene object.
  virtual void Remove();

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual void BeforeAwake() {}
  virtual void WaitNextDay() {}
  virtual void InitItem(Item& item) = 0;
  virtual void OtherActionForActivatePoint() {}

 private:
  void OnItemSpawned(Item& item, bool fromBox);
  void OnEndDay();
  void Activate();
  int PointDay() const;
  np::Ref<Item> _CatItem;
  bool _isActive = false;
  bool _listening = false;
  bool _endDaySigned = false;
};

// The dry-food bag is knocked over here: the bag lies at the point with its food spilled beside it.
class DryFoodOnFloorPoint : public CatAttributePoint {
 public:
  np::TemplateRef _dryFoodOnFloor;  // the spilled food (a DryFoodOnFloor)
  np::Ref<np::GameObject> _spawnPointDryFoodOnFloor;

  np::GameObject* SpilledFood() const { return _spilled.Get(); }

 protected:
  void InitItem(Item& item) override { _bag = &item; }
  void OtherActionForActivatePoint() override;

 private:
  np::Ref<Item> _bag;
  np::Ref<np::GameObject> _spilled;
};

// Spilled dry food on the floor; only to be seen.
class DryFoodOnFloor : public np::Component {};

}  // namespace nightpaw
