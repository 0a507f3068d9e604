// InfoTasker: a condition of the day that holds once the day's information has been shown to the
// player (at the end of the pet's day; on day 2, once the player has walked into the storage room
// before that, at the end of the craft-room door's next turn, the way out of the room; on day 3
// when the player walks into the trigger the slammed bedroom door leaves). Its task key is empty,
// so it never names itself in a prompt.
#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "items/core/tasker.hpp"
#include "localization/text_key.hpp"

namespace nightpaw {

class CatPet;
class DayCycle;
class DisposableRunActionTrigger;
class DoorFooterFollower;
class DoorRotation;
class PromptInfoGenerator;
class TriggerEventer;

class InfoTasker : public np::Component, public Tasker {
 public:
  std::vector<TextKey> _keyInfo;  // one per day, index = day - 1
  np::Ref<DayCycle> _daysManager;
  np::Ref<CatPet> _catPet;
  np::Ref<TriggerEventer> _dayTwoStorageRoomTrigger;
  np::Ref<DoorRotation> _doorCraftRoom;  // day 2: its turn after the storage room shows the information
  np::Ref<PromptInfoGenerator> _promptInfoGenerator;
  np::Ref<DoorFooterFollower> _doorFooterFollower;  // day 3: the slammed door's "need sleep" trigger

  bool IsDoneForUse() override { return _dayState; }
  std::string GetTask() override { return {}; }
  const std::string& CurrentInfo() const { return _currentInfo; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void PrepareToday();
  void Show();
  void OnNextDay();
  void OnCatEndDay();
  void OnStorageRoom();
  void OnCraftDoorTurned();
  void OnNeedSleepSpawned(DisposableRunActionTrigger& trigger);
  void OnNeedSleepRun();
  void UnsubscribeAll();

  std::string _currentInfo;
  bool _dayState = false;
  np::Ref<DisposableRunActionTrigger> _disposableRunActionTrigger;
};

}  // namespace nightpaw
