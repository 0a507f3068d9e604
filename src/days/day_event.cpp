/*
 * Shows or hides a day's object by comparing its number with the session's current day, and flags
 * a smaller number for removal, which DaysManager carries out later.
 */
#include "days/day_event.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "session/game_session_data.hpp"

namespace nightpaw {

void DayEvent::Awake() { CheckSelf(); }

void DayEvent::CheckSelf() {
  if (_dayNum == GameSessionData::CurrentDay) {
    gameObject().SetActive(true);
    ChangeState(StateDay::DayActive);
  } else {
    gameObject().SetActive(false);
  }
  // With the current day at 3, day 2 is hidden and flagged, while day 4 is hidden but kept for
  // later.
  if (_dayNum < GameSessionData::CurrentDay) _removeFlag = true;
}

void DayEvent::Remove() {
  ChangeState(StateDay::DayRemove);
  gameObject().SetActive(false);
  np::Destroy(gameObject());
}

void DayEvent::ChangeState(StateDay state) {
  _currentState = state;
  DayChangeState.Raise(state);
}

bool DayEvent::IsDoneForUse() {
  for (auto& ref : _taskers) {
    TaskAdapter* adapter = ref.Get();
    Tasker* tasker = adapter ? adapter->GetTasker() : nullptr;
    // Empty references and adapters without a tasker are passed over, so an empty list counts as
    // done.
    if (tasker && !tasker->IsDoneForUse()) return false;
  }
  return true;
}

}  // namespace nightpaw

using nightpaw::DayEvent;
NP_REGISTER(DayEvent, Component) {
  type.Field("_dayNum", &DayEvent::_dayNum)
      .Field("_taskers", &DayEvent::_taskers)
      .Field("_taskKeyPrompt", &DayEvent::_taskKeyPrompt);
}
