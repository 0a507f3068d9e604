/*
 * Shows one piece of information per day by following a chain of events that depends on the day
 * number. PrepareToday() picks the text and subscribes to the first link; the handlers drop the
 * day's listeners, then either subscribe to the next link or call Show(). NextDay restarts the
 * cycle with the done state cleared. Once the current day reaches the total, the whole object is
 * destroyed instead.
 */
#include "days/info_tasker.hpp"

#include "days/door_followers.hpp"
#include "days/triggers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "items/core/item.hpp"
#include "items/doors/door.hpp"
#include "pet/cat_pet.hpp"
#include "player/day_cycle.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void InfoTasker::Start() {
  DayCycle* days = _daysManager.Get();
  // The last day has no information of its own: with TotalDays() at 4, day 3 is still prepared and
  // day 4 removes the object.
  if (days && GameSessionData::CurrentDay >= days->TotalDays()) {
    np::Destroy(&gameObject());
    return;
  }
  if (days) days->NextDay.Subscribe(this, &InfoTasker::OnNextDay);
  PrepareToday();
}

void InfoTasker::OnDestroy() {
  UnsubscribeAll();
  if (auto* days = _daysManager.Get()) days->NextDay.Unsubscribe(this, &InfoTasker::OnNextDay);
}

// Drops the listeners of every day, whichever of them are active, but leaves NextDay alone, since
// that one has to last across days.
void InfoTasker::UnsubscribeAll() {
  if (auto* cat = _catPet.Get()) cat->CatEndDay.Unsubscribe(this, &InfoTasker::OnCatEndDay);
  if (auto* trigger = _dayTwoStorageRoomTrigger.Get()) trigger->RunAction.Unsubscribe(this, &InfoTasker::OnStorageRoom);
  if (auto* door = _doorCraftRoom.Get()) door->RotateDoorEnd.Unsubscribe(this, &InfoTasker::OnCraftDoorTurned);
  if (auto* footer = _doorFooterFollower.Get()) footer->TriggerSpawned.Unsubscribe(this, &InfoTasker::OnNeedSleepSpawned);
  if (auto* trigger = _disposableRunActionTrigger.Get()) trigger->RunAction.Unsubscribe(this, &InfoTasker::OnNeedSleepRun);
}

void InfoTasker::PrepareToday() {
  _dayState = false;
  const int index = GameSessionData::CurrentDay - 1;
  // Days count from 1 and the list from 0, so day 1 reads entry 0. A day beyond the list leaves
  // the key empty rather than reading out of range.
  _currentInfo = index >= 0 && index < static_cast<int>(_keyInfo.size()) ? _keyInfo[static_cast<size_t>(index)].key : std::string();
  switch (GameSessionData::CurrentDay) {
    case 1:
    case 2:
      // Without a pet in the house nothing would ever end its day: the information is shown now.
      if (!_catPet) {
        Show();
        return;
      }
      // On day 2 the pet's end of day and the storage room are both listened to. Whichever comes
      // first cancels the other through UnsubscribeAll().
      _catPet->CatEndDay.Subscribe(this, &InfoTasker::OnCatEndDay);
      if (GameSessionData::CurrentDay == 2)
        if (auto* trigger = _dayTwoStorageRoomTrigger.Get()) trigger->RunAction.Subscribe(this, &InfoTasker::OnStorageRoom);
      return;
    case 3:
      if (auto* footer = _doorFooterFollower.Get()) footer->TriggerSpawned.Subscribe(this, &InfoTasker::OnNeedSleepSpawned);
      return;
    default:
      return;
  }
}

void InfoTasker::OnNeedSleepSpawned(DisposableRunActionTrigger& trigger) {
  UnsubscribeAll();
  // The trigger is created during play, so it is remembered here; UnsubscribeAll() needs the
  // reference to detach from it later.
  _disposableRunActionTrigger = &trigger;
  trigger.RunAction.Subscribe(this, &InfoTasker::OnNeedSleepRun);
}

void InfoTasker::OnNeedSleepRun() {
  UnsubscribeAll();
  // Reset only after UnsubscribeAll(), which still needs the reference.
  _disposableRunActionTrigger.Reset();
  Show();
}

void InfoTasker::OnCatEndDay() {
  UnsubscribeAll();
  Show();
}

void InfoTasker::OnStorageRoom() {
  UnsubscribeAll();
  if (auto* door = _doorCraftRoom.Get())
    door->RotateDoorEnd.Subscribe(this, &InfoTasker::OnCraftDoorTurned);
  else
    Show();
}

void InfoTasker::OnCraftDoorTurned() {
  UnsubscribeAll();
  Show();
}

void InfoTasker::Show() {
  // Set before the generator is looked up, so the condition holds even when there is nothing to
  // display the message.
  _dayState = true;
  if (auto* info = _promptInfoGenerator.Get()) info->ShowMessageForPlayer(_currentInfo);
}

// Reads CurrentDay afresh, so the counter must already hold the new day when NextDay is raised.
// Listeners left over from an unfinished day are dropped first.
void InfoTasker::OnNextDay() {
  UnsubscribeAll();
  DayCycle* days = _daysManager.Get();
  if (days && GameSessionData::CurrentDay >= days->TotalDays()) {
    days->NextDay.Unsubscribe(this, &InfoTasker::OnNextDay);
    np::Destroy(&gameObject());
    return;
  }
  PrepareToday();
}

}  // namespace nightpaw

using namespace nightpaw;

NP_REGISTER(InfoTasker, Component) {
  type.Field("_keyInfo", &InfoTasker::_keyInfo)
      .Field("_daysManager", &InfoTasker::_daysManager)
      .Field("_catPet", &InfoTasker::_catPet)
      .Field("_dayTwoStorageRoomTrigger", &InfoTasker::_dayTwoStorageRoomTrigger)
      .Field("_doorCraftRoom", &InfoTasker::_doorCraftRoom)
      .Field("_promptInfoGenerator", &InfoTasker::_promptInfoGenerator)
      .Field("_doorFooterFollower", &InfoTasker::_doorFooterFollower);
}
