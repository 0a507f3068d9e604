#include "days/missions.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "items/core/pick_up_item.hpp"

namespace nightpaw {

void MissionActivatorByPickedItem::Awake() {
  _pickUpItem = GetComponent<PickUpItem>();
  if (auto* item = _pickUpItem.Get())
    item->EndUseItemInHand.Subscribe(this, &MissionActivatorByPickedItem::OnEndUseItemInHand);
  else
    np::Log::Error("MissionActivatorByPickedItem on \"", gameObject().name(), "\": no pick-up item on its object");
}

void MissionActivatorByPickedItem::OnEndUseItemInHand(bool) {
  if (auto* item = _pickUpItem.Get())
    item->EndUseItemInHand.Unsubscribe(this, &MissionActivatorByPickedItem::OnEndUseItemInHand);
  CallMissionController();
}

void MissionActivatorByPickedItem::CallMissionController() {
  if (auto* controller = _missionLaunchController.Get()) controller->LaunchMission(_typeOfMission);
}

void MissionTypeDistributor::Awake() {
  if (auto* controller = _missionLaunchController.Get())
    controller->MissionChosen.Subscribe(this, &MissionTypeDistributor::OnMissionChosen);
}

void MissionTypeDistributor::OnMissionChosen(Missions::ListOfMissions mission) {
  if (auto* controller = _missionLaunchController.Get())
    controller->MissionChosen.Unsubscribe(this, &MissionTypeDistributor::OnMissionChosen);
  if (auto* depender = GetComponent<IMissionTypeDepender>())
    depender->ApplyMission(mission);
  else
    np::Log::Error("MissionTypeDistributor on \"", gameObject().name(), "\": nothing on its object takes the mission");
  np::Destroy(this);
}

}  // namespace nightpaw

using nightpaw::MissionActivatorByPickedItem;
using nightpaw::MissionLaunchController;
using nightpaw::MissionTypeDistributor;
NP_REGISTER_ABSTRACT(MissionLaunchController, Component) {}
NP_REGISTER(MissionActivatorByPickedItem, Component) {
  type.Field("_typeOfMission", &MissionActivatorByPickedItem::_typeOfMission)
      .Field("_missionLaunchController", &MissionActivatorByPickedItem::_missionLaunchController);
  type.Operation("CallMissionController", &MissionActivatorByPickedItem::CallMissionController);
}
NP_REGISTER(MissionTypeDistributor, Component) {
  type.Field("_missionLaunchController", &MissionTypeDistributor::_missionLaunchController);
}
