// The crystals of the underground: rocks broken with the pick axe give up the crystal parts, the
// parts set on their pedestals start the ritual that grows the blue crystal, and the blue crystal
// set on its pedestal opens the grid door.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/breaking/breaking.hpp"
#include "items/core/pick_up_item.hpp"

namespace np {
class ParticleSystem;
}

namespace nightpaw {

class GameController;
class HandPlayer;
class ObjectMover;
class RunActionTrigger;

// A crystal that a pedestal takes: blocked until its moment; its highlight is the first particle
// effect among its children.
class CrystalItem : public MovedPickUpTaskItem {
 public:
  void LateAwake() override { Block(); }
  void PlayHighlight();
};

// A crystal part hidden in a rock: inactive until the rock breaks.
class CrysralPartItem : public CrystalItem {
 public:
  void LateAwake() override;
  // The rock is broken: the part drops out of it, free to be taken.
  void ShowCrystal();
};

// Grows out of the ritual stone when every part is on its pedestal, and can be taken once grown.
class BlueCrystalItem : public CrystalItem {
 public:
  np::Ref<nightpaw::GameController> _gameController;

  void GrowCrystal();
  ObjectMover* Mover();
  bool IsGrowing() const { return _growing; }

 protected:
  void OnDestroy() override;

 private:
  void OnGrown();
  np::Ref<ObjectMover> _mover;
  bool _growing = false;
};

// A crystal rock broken with the pick axe; when its lives run out it shows its part.
class DistractibleCrystalItem : public DestructbleItem {
 public:
  np::Ref<CrysralPartItem> _crysralPartItem;
  void Destructed() override;
};

// A pedestal for any crystal part held in the hand.
class PartCrystalPedestalTaker : public TakingAwayItem {
 public:
  np::Event<PartCrystalPedestalTaker&> CrystalOnPlace;
  np::Ref<np::ParticleSystem> _particleSystemEffect;
  np::Ref<np::ParticleSystem> _particleSystemRayEffect;
  np::Ref<CrysralPartItem> _crysralPartItem;  // the part it holds
  np::Ref<HandPlayer> _handPlayer;

  bool TryUseItemHandPlayer(HandPlayer* hand) override;
  nightpaw::MovedPickUpTaskItem* GetMovedPickUpTaskItem() override { return _crysralPartItem.Get(); }
  void TakingAwayUseItem() override;
  void CastBlueRay();
  void StopToCastBlueRay();
};

// The ritual: armed by its trigger, it counts the parts set on the pedestals; with all of them in
// place the pedestals cast their rays and the blue crystal grows.
class CrystalRitualController : public np::Component {
 public:
  np::Ref<BlueCrystalItem> _blueCrystalItem;
  std::vector<np::Ref<PartCrystalPedestalTaker>> _partCrystalPedestalTakers;
  np::Ref<RunActionTrigger> _disposableRunActionTrigger;
  int _amountCrystalsOnPlace = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRunAction();
  void OnCrystalOnPlace(PartCrystalPedestalTaker& pedestal);
  void TryGrow();
  void OnGrowthEnded();
  bool _armed = false;
  bool _growing = false;
};

// The blue crystal's pedestal: placing the crystal opens the grid door.
class CrystalPedestalTaker : public TakingAwayItem {
 public:
  np::Ref<ObjectMover> _automaticGridDoor;

  ObjectMover* AutomaticGridDoor() const { return _automaticGridDoor.Get(); }
  void TakingAwayUseItem() override;
  virtual void OnMovingEnded();
  virtual void ObserveAutomaticDoor();

 protected:
  void OnDestroy() override;
  bool _doorSubscribed = false;
};

}  // namespace nightpaw
