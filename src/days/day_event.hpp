// One day of the game: a scene object whose children exist only on that day, with the day's task
// conditions. The game scene holds every day at once; only the current one is active.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"
#include "items/core/tasker.hpp"
#include "items/core/day_number.hpp"
#include "localization/text_key.hpp"

namespace nightpaw {

enum class StateDay { DayActive = 0, DayRemove = 1 };

class DayEvent : public np::Component, public Tasker, public IDayNumber {
 public:
  np::Event<StateDay> DayChangeState;

  int _dayNum = 1;
  std::vector<np::Ref<TaskAdapter>> _taskers;  // what makes the day done
  TextKey _taskKeyPrompt;                      // what is still to do today

  int DayNum() const override { return _dayNum; }
  const std::string& TaskKeyPrompt() const { return _taskKeyPrompt.key; }
  bool RemoveFlag() const { return _removeFlag; }
  StateDay CurrentState() const { return _currentState; }

  // Activates the day when it is today, deactivates it otherwise, and marks a past day for removal.
  void CheckSelf();
  // The day is over: tells its followers, then deactivates and destroys the day's object.
  void Remove();
  void ChangeState(StateDay state);

  // True when every task adapter's tasker is done (asked in order, stopping at the first that is not).
  bool IsDoneForUse() override;
  std::string GetTask() override { return _taskKeyPrompt.key; }

 protected:
  void Awake() override;

 private:
  bool _removeFlag = false;
  StateDay _currentState = StateDay::DayActive;
};

}  // namespace nightpaw

NP_ENUM(nightpaw::StateDay, DayActive, DayRemove)
