// InfoTasker: a condition of the day that holds once the day's information has been shown to the
// player (at the end of the pet's day, or on day 2 after the storage room when the pet has not
// got that far; on day 3 when the player walks into the trigger the slammed bedroom door leaves). Its task key is empty, so it never names itself in a prompt.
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
class PromptInfoGenerator;
class TriggerEventer;

// Something whose end of turning the information waits for (the craft-room door).
class IRotateEndEventer {
 public:
  virtual ~IRotateEndEventer() = default;
  np::Event<> RotateEnd;
};

class InfoTasker : public np::Component, public Tasker {
 public:
  std::vector<TextKey> _keyInfo;  // one per day, index = day - 1
  np::Ref<DayCycle> _daysManager;
  np::Ref<CatPet> _catPet;
  np::Ref<TriggerEventer> _dayTwoStorageRoomTrigger;
  np::Ref<IRotateEndEventer> _doorCraftRoom;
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
  IRotateEndEventer* CraftDoor() const;

  std::string _currentInfo;
  bool _dayState = false;
  np::Ref<DisposableRunActionTrigger> _disposableRunActionTrigger;
};

}  // namespace nightpaw
