// The two missions that choose the Halloween or the Christmas dressing of the underground ending:
// an activator launches one, the launch controller (the portal) announces it, and distributors
// hand it to the things dressed by it. The first altar to receive its offering decides.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/item_interfaces.hpp"
#include "items/core/pick_up_item.hpp"
#include "player/dream_player.hpp"

namespace nightpaw {

class FootPlayer;
class GameController;
class PlayerTeleportatorTrigger;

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

// Launches its mission when its pick-up item ends its stay in the hand by being used (set on its
// altar); dropped, thrown or stored in the backpack it stays armed.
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

// An offering that an altar takes out of the hand (the pumpkin, the star).
class MissionItem : public MovedPickUpTaskItem {};

// An altar of the cellar room: takes its offering (its first task's item) and keeps it.
class MissionAltarItem : public TakingAwayItem {
 public:
  np::AssetRef<np::AudioClip> _audioClipSetPlace;
  void TakingAwayUseItem() override;
};

// The portal of the cellar room. Launched once, by the first mission: the portal's effect appears
// with its teleport trigger, the mission is announced, and the player who walks in is moved to the
// underground with new footsteps, a new respawn point and the underground wake-up.
class UndergroundPortalController : public MissionLaunchController, public IDreamChanger {
 public:
  np::TemplateRef _particleSystemPortal;  // holds the PlayerTeleportatorTrigger
  np::Ref<np::GameObject> _portingPoint;
  np::Ref<nightpaw::GameController> _gameController;
  np::AssetRef<np::AudioClip> _teleportingSound;
  np::Ref<np::GameObject> _newPlayerSpawnPoint;
  std::vector<np::AssetRef<np::AudioClip>> _audioClipsNewSteps;
  np::Ref<FootPlayer> _footPlayer;
  float _stepsSoundVolume = 0.07f;
  std::string _wakeUpTriggerAnimationName = DreamPlayer::TriggerTypicalDayUnderground;

  void LaunchMission(Missions::ListOfMissions mission) override;
  std::string GetWakeUpTriggerAnimationName() override { return _wakeUpTriggerAnimationName; }
  PlayerTeleportatorTrigger* TeleportTrigger() const { return _teleportTrigger.Get(); }

 protected:
  void OnDestroy() override;

 private:
  void OnPlayerInPortal();
  np::Ref<PlayerTeleportatorTrigger> _teleportTrigger;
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

