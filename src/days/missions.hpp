// The two missions that choose the Halloween or the Christmas dressing of the underground ending:
// an activator launches one, the launch controller (the portal) announces it, and distributors
// hand it to the things dressed by it.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item_interfaces.hpp"

namespace nightpaw {

class PickUpItem;

struct Missions {
  using ListOfMissions = MissionType;  // the items' mission type: one list for the whole game
};

class MissionLaunchController : public np::Component {
 public:
  np::Event<Missions::ListOfMissions> MissionChosen;

  virtual void LaunchMission(Missions::ListOfMissions mission) = 0;
  bool HasMissionRun() const { return _hasMissionRun; }

 protected:
  bool _hasMissionRun = false;
};

class IMissionActivator {
 public:
  virtual ~IMissionActivator() = default;
  virtual Missions::ListOfMissions TypeOfMission() const = 0;
  virtual void CallMissionController() = 0;
};

// Launches its mission when its pick-up item ends its stay in the hand.
class MissionActivatorByPickedItem : public np::Component, public IMissionActivator {
 public:
  Missions::ListOfMissions _typeOfMission = Missions::ListOfMissions::Halloween;
  np::Ref<MissionLaunchController> _missionLaunchController;

  Missions::ListOfMissions TypeOfMission() const override { return _typeOfMission; }
  void CallMissionController() override;

 protected:
  void Awake() override;

 private:
  void OnEndUseItemInHand(bool);
  np::Ref<PickUpItem> _pickUpItem;
};

// Hands the chosen mission to the depender on its own object, once, then goes.
class MissionTypeDistributor : public np::Component {
 public:
  np::Ref<MissionLaunchController> _missionLaunchController;

 protected:
  void Awake() override;

 private:
  void OnMissionChosen(Missions::ListOfMissions mission);
};

}  // namespace nightpaw

