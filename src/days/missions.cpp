/*
 * Carries a mission from a used item to the scenery and opens the way to the underground. The
 * activator calls LaunchMission() on the controller, which creates the portal and raises
 * MissionChosen; distributors pass that value to a component beside them and remove themselves.
 * The portal's trigger later reports the player, who is then relocated. Most subscriptions here
 * serve a single occasion, so the handlers detach before they act, and distributors must be
 * subscribed before the launch because the announcement is made once.
 */
#include "days/missions.hpp"

#include "days/triggers.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/pick_up_item.hpp"
#include "player/brain_player.hpp"
#include "player/fps_controller_player.hpp"
#include "session/game_controller.hpp"

namespace nightpaw {

void MissionActivatorByPickedItem::Awake() {
  _pickUpItem = GetComponent<PickUpItem>();
  if (auto* item = _pickUpItem.Get())
    item->EndUseItemInHand.Subscribe(this, &MissionActivatorByPickedItem::OnEndUseItemInHand);
  else
    np::Log::Error("MissionActivatorByPickedItem on \"", gameObject().name(), "\": no pick-up item on its object");
}

void MissionActivatorByPickedItem::OnEndUseItemInHand(bool) {
  // The subscription is kept when the item was not used, so picking it up again and using it can
  // still launch the mission.
  PickUpItem* item = _pickUpItem.Get();
  // A drop or a trip to the backpack also ends the stay in the hand; only a use offers the item.
  if (!item || !item->HasUsed) return;
  item->EndUseItemInHand.Unsubscribe(this, &MissionActivatorByPickedItem::OnEndUseItemInHand);
  CallMissionController();
}

void MissionActivatorByPickedItem::CallMissionController() {
  // Without a controller the call does nothing. The controller itself refuses a second launch, so
  // two activators may share one.
  if (auto* controller = _missionLaunchController.Get()) controller->LaunchMission(_typeOfMission);
}

void MissionTypeDistributor::Awake() {
  if (auto* controller = _missionLaunchController.Get())
    controller->MissionChosen.Subscribe(this, &MissionTypeDistributor::OnMissionChosen);
}

void MissionTypeDistributor::OnMissionChosen(Missions::ListOfMissions mission) {
  if (auto* controller = _missionLaunchController.Get())
    controller->MissionChosen.Unsubscribe(this, &MissionTypeDistributor::OnMissionChosen);
  // The receiver is looked up by interface when the mission arrives, so any component on this
  // object that implements IMissionTypeDepender will do.
  if (auto* depender = GetComponent<IMissionTypeDepender>())
    depender->ApplyMission(mission);
  else
    np::Log::Error("MissionTypeDistributor on \"", gameObject().name(), "\": nothing on its object takes the mission");
  // Only this component goes, even when no receiver was found; the object and its dressing stay.
  np::Destroy(this);
}

void MissionAltarItem::TakingAwayUseItem() {
  // The base class takes the item first; the placing sound is an addition and is skipped when the
  // audio source or the clip is absent.
  TakingAwayItem::TakingAwayUseItem();
  if (auto* audio = EffectsAudio())
    if (auto clip = _audioClipSetPlace.Get()) audio->PlayOneShot(clip);
}

void UndergroundPortalController::LaunchMission(Missions::ListOfMissions mission) {
  if (_hasMissionRun) return;  // the first altar decides
  // Set before anything is created or raised, so a launch made from inside a MissionChosen
  // listener is already refused.
  _hasMissionRun = true;
  // The portal becomes a child of this object. An empty template gives null, and the null trigger
  // that follows is logged below.
  np::GameObject* portal = _particleSystemPortal ? np::Instantiate(_particleSystemPortal, &transform()) : nullptr;
  _teleportTrigger = portal ? portal->GetComponentInChildren<PlayerTeleportatorTrigger>() : nullptr;
  if (!_teleportTrigger)
    np::Log::Error("UndergroundPortalController on \"", gameObject().name(), "\": the portal template \"",
                   _particleSystemPortal.path, "\" has no PlayerTeleportatorTrigger");
  // Announced even when the portal has no trigger: the scenery still gets its mission, but there
  // is no teleport to wait for.
  MissionChosen.Raise(mission);
  if (auto* trigger = _teleportTrigger.Get()) trigger->RunAction.Subscribe(this, &UndergroundPortalController::OnPlayerInPortal);
}

void UndergroundPortalController::OnDestroy() {
  // The trigger belongs to the created portal and may already be gone, so it is looked up again
  // before detaching.
  if (auto* trigger = _teleportTrigger.Get()) trigger->RunAction.Unsubscribe(this, &UndergroundPortalController::OnPlayerInPortal);
}

void UndergroundPortalController::OnPlayerInPortal() {
  PlayerTeleportatorTrigger* trigger = _teleportTrigger.Get();
  if (!trigger) return;
  // Detaching first makes the move happen once, however often the player crosses the volume.
  trigger->RunAction.Unsubscribe(this, &UndergroundPortalController::OnPlayerInPortal);
  // Played through the game controller's audio source rather than one on the portal. A missing
  // controller, source or clip costs only the sound, not the move.
  if (auto* controller = _gameController.Get())
    if (auto* audio = controller->GetAudio())
      if (auto clip = _teleportingSound.Get()) audio->PlayOneShot(clip);
  if (auto* foot = _footPlayer.Get()) foot->SetNewStepsSound(_audioClipsNewSteps, _stepsSoundVolume);
  // The player comes from the trigger that noticed them. The controller passes itself along
  // because, as an IDreamChanger, it supplies the wake-up animation name.
  if (auto* brain = trigger->BrainPlayer())
    brain->SetNewPlayerLocation(_portingPoint.Get(), this, _newPlayerSpawnPoint.Get());
}

}  // namespace nightpaw

using nightpaw::MissionActivatorByPickedItem;
using nightpaw::MissionAltarItem;
using nightpaw::MissionItem;
using nightpaw::UndergroundPortalController;
using nightpaw::MissionLaunchController;
using nightpaw::MissionTypeDistributor;
// Registered as abstract because LaunchMission() is pure virtual; scene data names a concrete
// controller such as the portal.
NP_REGISTER_ABSTRACT(MissionLaunchController, Component) {}
NP_REGISTER(MissionActivatorByPickedItem, Component) {
  type.Field("_typeOfMission", &MissionActivatorByPickedItem::_typeOfMission)
      .Field("_missionLaunchController", &MissionActivatorByPickedItem::_missionLaunchController);
  // Makes the launch callable by name as well. That route skips the HasUsed check made in
  // OnEndUseItemInHand().
  type.Operation("CallMissionController", &MissionActivatorByPickedItem::CallMissionController);
}
NP_REGISTER(MissionItem, MovedPickUpTaskItem) {}
NP_REGISTER(MissionAltarItem, TakingAwayItem) { type.Field("_audioClipSetPlace", &MissionAltarItem::_audioClipSetPlace); }
NP_REGISTER(UndergroundPortalController, MissionLaunchController) {
  type.Field("_particleSystemPortal", &UndergroundPortalController::_particleSystemPortal)
      .Field("_portingPoint", &UndergroundPortalController::_portingPoint)
      .Field("_gameController", &UndergroundPortalController::_gameController)
      .Field("_teleportingSound", &UndergroundPortalController::_teleportingSound)
      .Field("_newPlayerSpawnPoint", &UndergroundPortalController::_newPlayerSpawnPoint)
      .Field("_audioClipsNewSteps", &UndergroundPortalController::_audioClipsNewSteps)
      .Field("_footPlayer", &UndergroundPortalController::_footPlayer)
      .Field("_stepsSoundVolume", &UndergroundPortalController::_stepsSoundVolume)
      .Field("_wakeUpTriggerAnimationName", &UndergroundPortalController::_wakeUpTriggerAnimationName);
}
NP_REGISTER(MissionTypeDistributor, Component) {
  type.Field("_missionLaunchController", &MissionTypeDistributor::_missionLaunchController);
}
