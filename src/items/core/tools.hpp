// The striking tools' power, the main specimens of tools that can be crafted, the place for a
// purchased product, and the notes (with the daily note that tells the day's tasks).
#pragma once
#include <string>
#include <vector>

#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"

namespace nightpaw {

class DayCycle;
class TextManager;

// How hard a striking tool hits, with the sound of the hit.
class PowerForItem : public np::Component {
 public:
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _audioForPowerWhenUsed;
  int _power = 1;

  void PlaySoundApply();
  // Plays the hit and answers the power.
  int ApplyPower();
};

// A tool with a power: its PowerForItem is on its own object (looked up once).
class PowerTool {
 public:
  PowerForItem* FindPower(np::Component& self);

 private:
  np::Ref<PowerForItem> _power;
  bool _lookedUp = false;
};

class AxeItem : public PickUpTaskerItem, public IHavingPower, private PowerTool {
 public:
  PowerForItem* GetPowerForItem() override { return FindPower(*this); }
};
// The pick axe also swings at each hit: towards its start turned by `_angleHit` about its local Z
// and back, at `_speedHit` degrees per second; out of the hand it stops and stands as it started.
class PickAxeItem : public PickUpTaskerItem, public IHavingPower, private PowerTool {
 public:
  float _angleHit = 60;
  float _speedHit = 480;

  PowerForItem* GetPowerForItem() override { return FindPower(*this); }
  void ShowUseEffect();
  bool IsSwinging() const { return _swinging; }
  void Update() override;

 private:
  np::Routine Swing();
  np::Quat _defaultState{1, 0, 0, 0};
  np::Quat _hitState{1, 0, 0, 0};
  bool _isInitHitRotation = false;
  bool _swinging = false;
  np::RoutineHandle _swing;
};

// Main specimens: a task naming one is also met by a crafted copy in the hand.
class MainAxeItem : public MainPickUpItem, public IHavingPower, private PowerTool {
 public:
  PowerForItem* GetPowerForItem() override { return FindPower(*this); }
};
class MainBigHammerItem : public MainPickUpItem {};
class MainBombItem : public MainPickUpItem {};
class MainPickLockItem : public MainPickUpItem {};
class MainScrewdriverItem : public MainPickUpItem {};
class MainStickWireItem : public MainPickUpItem {};

// A place for a purchased product (bowl, lounger); the concrete placers say what happens then.
class ItemPlacer : public TakingAwayItem, public IExecuterObserver {
 public:
  np::AssetRef<np::AudioClip> _audioClipSetPlace;

  // Without tasks there is nothing to place: the use is refused.
  bool TryUseItem() override;
  void UseItem() override;
  void TakingAwayUseItem() override;

  void SuccessSpawnedProduct(IProductParcel& closedBox) override;
  void RestoreSpawnedProduct() override;
  void ProductInHome(Item& item, bool isFromBox) override = 0;
  virtual void ActivateItem() = 0;

 protected:
  // The box collider and the first child's particle effect that mark the place.
  void RemovePlaceMarker();
};

class NoteItem;  // items/doors/code_safe.hpp: a note read in the note panel

// The daily note: the note on its object tells the tasks of the day.
class TaskInformer : public np::Component {
 public:
  std::vector<TextKey> _keyTasks;  // one per day, index = day - 1
  np::Ref<DayCycle> _daysManager;
  np::Ref<nightpaw::TextManager> _textManager;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNextDay();
  void WriteToday();
  np::Ref<NoteItem> _noteItem;
  bool _subscribed = false;
};

}  // namespace nightpaw
